// sbtool tournament: runs the matches as separate sb processes, a few at a time, shows the
// progress, and prints the tables of tools/tournamentreport.cpp.
#include "tools/commands.h"
#include "tools/tournament.h"
#include "tools/wadfile.h"

#include "game/sound/archive.h"
#include "game/weapons/weapontable.h"
#include "platform/headless.h"
#include "platform/paths.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// How long run sleeps when a pass over the running matches finds none finished.
constexpr auto pollInterval = std::chrono::milliseconds(20);

// Written only by noteInterrupt, on SIGINT or SIGTERM; run reads it between its steps.
volatile std::sig_atomic_t interrupted = 0;

void noteInterrupt(int)
{
    interrupted = 1;
}

// A pid of -1 marks a match that could not be started and is already tallied; collect just drops
// it.
struct RunningMatch {
    pid_t pid;
    uint32_t seed;
    Clock::time_point started;
};

// Finds sbtool's own folder through the Linux /proc/self/exe link; if that fails, "." is used, and
// the game is then looked for in the current directory.
std::string programFolder()
{
    std::error_code error;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string(".") : self.parent_path().string();
}

// A file that is missing or cannot be read gives the same empty text as an empty file.
std::string readText(const std::string& path)
{
    std::vector<uint8_t> bytes;
    if (!readFileBytes(path, &bytes))
        return "";
    return std::string(bytes.begin(), bytes.end());
}

// The names and prices the weapon list shows, from the file the matches play with.
bool loadWeapons(const TournamentOptions& options, std::vector<TournamentWeapon>* weapons,
                 std::string* error)
{
    // A given file is read from disk into seat 0. Without one, the archive is opened only long
    // enough to read the default list into seat 0.
    if (!options.weaponFile.empty()) {
        if (!loadWeaponFileFromDisk(0, options.weaponFile, error))
            return false;
    } else {
        std::string missing;
        if (!openArchive(&missing)) {
            *error = missing + " is missing in the data folder " + dataFolder();
            return false;
        }
        loadWeaponFile(0);
        closeArchive();
    }
    weapons->clear();
    // One entry per weapon index, in list order: the list name, the price, and a flag that is true
    // when the weapon does no harm or when it digs.
    for (int32_t index = 0; index < weaponCount; ++index) {
        const WeaponEntry& entry = *weaponEntry(0, index);
        weapons->push_back(TournamentWeapon{weaponListName(0, index), entry.price,
                                            !weaponHarms(entry) || weaponDigs(entry)});
    }
    return true;
}

// Keeps up to options.jobs game processes running, starting seeds 1 to options.matches in order,
// polling for the ones that have ended and adding each outcome to the tally. Each match keeps its
// files in folder, named by its seed.
class Tournament {
public:
    Tournament(const TournamentOptions& options, std::string sbPath, std::string folder)
        : options(options), sbPath(std::move(sbPath)), folder(std::move(folder))
    {
    }

    // False when interrupted.
    bool run(TournamentTally* tally)
    {
        started = Clock::now();
        showProgress(0);
        uint32_t nextSeed = 1;
        int32_t done = 0;
        while (done < options.matches) {
            // New matches start until jobs are running or every seed has been started; an
            // interrupt stops any more from starting.
            while (!interrupted && running.size() < static_cast<size_t>(options.jobs)
                   && nextSeed <= static_cast<uint32_t>(options.matches))
                start(nextSeed++, tally);
            if (interrupted) {
                // Matches that were still running are stopped and left out of the tally.
                stopAll();
                return false;
            }
            const size_t before = running.size();
            collect(tally);
            // Failed starts are erased in collect as well, so they count toward done here and the
            // loop still reaches options.matches.
            const int32_t finishedNow = static_cast<int32_t>(before - running.size());
            if (finishedNow == 0) {
                std::this_thread::sleep_for(pollInterval);
                continue;
            }
            done += finishedNow;
            showProgress(done);
        }
        return true;
    }

private:
    // Seed 7 with kind "stats", for example, gives folder + "/7.stats".
    std::string file(uint32_t seed, const char* kind) const
    {
        return folder + "/" + std::to_string(seed) + "." + kind;
    }

    void start(uint32_t seed, TournamentTally* tally)
    {
        const std::string configFolder = file(seed, "config");
        std::vector<std::string> args = {sbPath, "--headless", "--players", options.players,
                                         "--seed", std::to_string(seed), "--stats",
                                         file(seed, "stats")};
        // A rounds value of 0 means --rounds is not passed on to the game at all.
        if (options.rounds) {
            args.push_back("--rounds");
            args.push_back(std::to_string(options.rounds));
        }
        if (!options.weaponFile.empty()) {
            args.push_back("--wep");
            args.push_back(options.weaponFile);
        }
        // Each match keeps its settings apart: the user's own stay untouched and no two
        // matches write one file at once.
        std::vector<std::string> environment;
        // 16 is the length of "SKYBURNS_CONFIG="; any inherited value is dropped, so each child
        // sees only its own per-seed config folder.
        for (char** entry = environ; *entry; ++entry) {
            if (std::strncmp(*entry, "SKYBURNS_CONFIG=", 16) != 0)
                environment.push_back(*entry);
        }
        environment.push_back("SKYBURNS_CONFIG=" + configFolder);

        // These pointers point into args and environment, which stay alive until posix_spawn has
        // returned.
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (std::string& entry : environment)
            envp.push_back(entry.data());
        envp.push_back(nullptr);

        const std::string outputPath = file(seed, "out");
        const std::string errorPath = file(seed, "err");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Standard input comes from /dev/null, and standard output and error go to the seed's .out
        // and .err files, emptied first.
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, outputPath.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, errorPath.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        pid_t pid = 0;
        const int failed = posix_spawn(&pid, sbPath.c_str(), &actions, nullptr, argv.data(),
                                       envp.data());
        posix_spawn_file_actions_destroy(&actions);
        // posix_spawn returns an error number rather than setting errno, hence strerror(failed).
        if (failed) {
            MatchOutcome outcome;
            outcome.seed = seed;
            outcome.failure = std::string("could not be started: ") + std::strerror(failed);
            addMatchOutcome(outcome, tally);
            // On a terminal, "\r\033[K" returns to the line start and erases the progress line, so
            // the message does not run into it.
            std::fprintf(stderr, "%sseed %u: %s\n", tty ? "\r\033[K" : "", seed,
                         outcome.failure.c_str());
            // Counted as done at once, so the progress still reaches the end.
            running.push_back(RunningMatch{-1, seed, Clock::now()});
            return;
        }
        running.push_back(RunningMatch{pid, seed, Clock::now()});
    }

    // Takes every match that has ended (or is stopped at the time limit) off the list.
    void collect(TournamentTally* tally)
    {
        // A match still running after timeLimitSeconds is killed with SIGKILL, waited for until it
        // ends, and marked as timed out.
        const auto limit = std::chrono::seconds(options.timeLimitSeconds);
        for (size_t i = 0; i < running.size();) {
            RunningMatch match = running[i];
            if (match.pid < 0) {
                running.erase(running.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
            ProcessEnd end;
            int status = 0;
            pid_t ended = waitpid(match.pid, &status, WNOHANG);
            if (ended == 0 && Clock::now() - match.started > limit) {
                kill(match.pid, SIGKILL);
                ended = waitpid(match.pid, &status, 0);
                end.timedOut = true;
            }
            // A match still running, or a wait broken off by a signal, is checked again on the
            // next pass; any other wait failure goes on with code -1.
            if (ended == 0 || (ended < 0 && errno == EINTR)) {
                ++i;
                continue;
            }
            end.signalled = ended > 0 && WIFSIGNALED(status);
            // code is the signal number for a match ended by a signal, the exit status otherwise,
            // and -1 when waitpid failed.
            end.code = ended < 0 ? -1 : end.signalled ? WTERMSIG(status) : WEXITSTATUS(status);
            MatchOutcome outcome;
            outcome.seed = match.seed;
            readMatchOutcome(end, options.timeLimitSeconds, readText(file(match.seed, "out")),
                             readText(file(match.seed, "err")), readText(file(match.seed, "stats")),
                             static_cast<int32_t>(options.seats.size()), &outcome);
            addMatchOutcome(outcome, tally);
            if (!outcome.failure.empty())
                std::fprintf(stderr, "%sseed %u: %s\n", tty ? "\r\033[K" : "", match.seed,
                             outcome.failure.c_str());
            // i is not increased here, because the next entry moves down into slot i.
            running.erase(running.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }

    // Sends SIGTERM to each match that was started and waits for it to end; failed starts have no
    // process and are skipped.
    void stopAll()
    {
        for (const RunningMatch& match : running) {
            if (match.pid > 0) {
                kill(match.pid, SIGTERM);
                waitpid(match.pid, nullptr, 0);
            }
        }
        running.clear();
    }

    void showProgress(int32_t done)
    {
        std::string text = "tournament: " + std::to_string(done) + " of "
                           + std::to_string(options.matches) + " matches done";
        // The estimate is elapsed time per finished match times the matches left, rounded: 30 s
        // for 10 of 40 gives 90 s, shown as "1 min 30 s left".
        if (done > 0 && done < options.matches) {
            const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
            const auto left = static_cast<long>(seconds / done * (options.matches - done) + 0.5);
            text += ", about " + (left >= 60 ? std::to_string(left / 60) + " min " : std::string())
                    + std::to_string(left % 60) + " s left";
        }
        // On a terminal the line is rewritten in place; in a log every step stays.
        std::fprintf(stderr, "%s%s%s", tty ? "\r\033[K" : "", text.c_str(),
                     tty && done < options.matches ? "" : "\n");
        // On a terminal no newline follows until the last count, so the next call overwrites the
        // line; otherwise each count gets its own line.
        std::fflush(stderr);
    }

    const TournamentOptions& options;
    std::string sbPath;
    std::string folder;
    std::vector<RunningMatch> running;
    Clock::time_point started;
    // Standard error is checked once, when the object is made.
    bool tty = isatty(2) != 0;
};

} // namespace

int runTournamentCommand(int argc, char** argv)
{
    if (argc == 1 && (std::strcmp(argv[0], "--help") == 0 || std::strcmp(argv[0], "-h") == 0)) {
        std::fputs(tournamentUsage, stdout);
        return 0;
    }
    TournamentOptions options;
    std::string error;
    // hardware_concurrency can return 0 when the count is unknown; the value goes to
    // parseTournamentOptions as it is.
    const auto cores = static_cast<int32_t>(std::thread::hardware_concurrency());
    if (!parseTournamentOptions(argc, argv, cores, &options, &error)) {
        std::fprintf(stderr, "sbtool tournament: %s\n%s", error.c_str(), tournamentUsage);
        return 2;
    }
    setHeadlessMode(true);
    std::vector<TournamentWeapon> weapons;
    if (!loadWeapons(options, &weapons, &error)) {
        std::fprintf(stderr, "sbtool tournament: %s\n", error.c_str());
        // Missing default data gives status 1, while an unusable --wep file is an argument error
        // with status 2.
        return options.weaponFile.empty() ? 1 : 2;
    }
    // The game is expected as "sb" in the same folder as sbtool.
    const std::string sbPath = programFolder() + "/sb";
    if (access(sbPath.c_str(), X_OK) != 0) {
        std::fprintf(stderr, "sbtool tournament: cannot run the game at %s: %s\n", sbPath.c_str(),
                     std::strerror(errno));
        return 1;
    }
    if (!options.weaponFile.empty()) {
        std::error_code ignored;
        // Every match receives this full path in its --wep argument.
        options.weaponFile = std::filesystem::absolute(options.weaponFile, ignored).string();
    }
    // TMPDIR is used when it is set and not empty, otherwise /tmp; mkdtemp replaces the XXXXXX in
    // place, so folderTemplate then names the folder it made.
    std::string folderTemplate = (std::getenv("TMPDIR") && *std::getenv("TMPDIR")
                                      ? std::string(std::getenv("TMPDIR"))
                                      : std::string("/tmp"))
                                 + "/sbtool-tournament-XXXXXX";
    if (!mkdtemp(folderTemplate.data())) {
        std::fprintf(stderr, "sbtool tournament: cannot make a scratch folder %s: %s\n",
                     folderTemplate.c_str(), std::strerror(errno));
        return 1;
    }

    // The handlers only set the flag, so run finishes its current step before it stops the
    // matches, and the scratch folder is still removed below.
    struct sigaction action = {};
    action.sa_handler = noteInterrupt;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);

    TournamentTally tally;
    Tournament tournament(options, sbPath, folderTemplate);
    const bool completed = tournament.run(&tally);
    std::error_code ignored;
    // The scratch folder and every match file in it are removed whether the run completed or was
    // interrupted.
    std::filesystem::remove_all(folderTemplate, ignored);
    if (!completed) {
        std::fprintf(stderr, "\nsbtool tournament: interrupted; the running matches were stopped\n");
        // An interrupted run returns 130 and prints no tables.
        return 130;
    }
    const std::string weaponFileName =
        options.weaponFile.empty() ? std::string("default.wep")
                                   : std::filesystem::path(options.weaponFile).filename().string();
    std::fputs(formatTournament(options, tally, weapons, weaponFileName).c_str(), stdout);
    // Status 1 when any match failed, even though the tables are still printed.
    return tally.failures.empty() ? 0 : 1;
}
