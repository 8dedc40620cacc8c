// A whole headless match of four computer players over three rounds, played by the real `sb`:
// frames simulated per second of wall time (goal: at least 100 times real time, 5000 frames a
// second at 20 ms a frame) and the program's peak memory (goal: under 150 MB).
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

extern char** environ;

namespace {

constexpr double realFramesPerSecond = 50.0;

// Runs one match with its output in a scratch file; the frames from its summary line and the
// peak resident memory in kilobytes, or false when the match did not end well.
bool playMatch(uint32_t seed, long* frames, long* peakKb)
{
    const std::string output = "/tmp/bench_botmatch_" + std::to_string(getpid()) + ".out";
    const std::string seedText = std::to_string(seed);
    const char* args[] = {SB_EXE, "--headless", "--players", "killer,smart,average,dumb",
                          "--seed", seedText.c_str(), "--rounds", "3", nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    setenv("SKYBURNS_DATA", SB_DATA_DIR, 1);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, SB_EXE, &actions, nullptr, const_cast<char**>(args), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return false;
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return false;
    *peakKb = usage.ru_maxrss;
    std::ifstream in(output);
    std::remove(output.c_str());
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("match: ", 0) != 0)
            continue;
        // "match: R rounds, T turns, S shots, F frames, W ms"
        const size_t framesAt = line.find(" frames");
        const size_t start = line.rfind(", ", framesAt);
        *frames = std::strtol(line.c_str() + start + 2, nullptr, 10);
        return *frames > 0;
    }
    return false;
}

void headlessBotMatch(benchmark::State& state)
{
    // The matches keep their settings and records in a folder of their own, never a player's.
    char settingsFolder[] = "/tmp/bench_botmatch_XXXXXX";
    if (mkdtemp(settingsFolder) == nullptr) {
        state.SkipWithError("no scratch folder for the matches' settings");
        return;
    }
    setenv("SKYBURNS_CONFIG", settingsFolder, 1);
    struct RemoveFolder {
        const char* path;
        ~RemoveFolder() { std::filesystem::remove_all(path); }
    } removeFolder{settingsFolder};
    uint32_t seed = 1;
    long totalFrames = 0;
    long peakKb = 0;
    for (auto _ : state) {
        long frames = 0;
        long peak = 0;
        if (!playMatch(seed++, &frames, &peak)) {
            state.SkipWithError("the match did not end with its summary");
            return;
        }
        totalFrames += frames;
        peakKb = std::max(peakKb, peak);
    }
    state.counters["frames_per_s"] = benchmark::Counter(static_cast<double>(totalFrames),
                                                        benchmark::Counter::kIsRate);
    state.counters["times_real_time"] = benchmark::Counter(
        static_cast<double>(totalFrames) / realFramesPerSecond, benchmark::Counter::kIsRate);
    state.counters["peak_MB"] = static_cast<double>(peakKb) / 1024.0;
}

} // namespace

BENCHMARK(headlessBotMatch)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(3);

BENCHMARK_MAIN();
