// "sbtool assets build|preview": generates the whole data folder from assets/ and the
// generators. The folder is assembled beside its destination and swapped in only when every
// file was written, so a failed run never leaves a data folder that looks complete.
#include "tools/assets/assets.h"
#include "tools/commands.h"
#include "tools/wadfile.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Prints the usage text: to stdout for an explicit --help or -h (exit 0), and to stderr when the
// arguments are wrong (exit 2).
void printAssetsUsage(FILE* to)
{
    std::fprintf(to,
                 "usage: sbtool assets build OUTDIR    generate the whole data folder into OUTDIR\n"
                 "       sbtool assets preview OUTDIR  write PNG contact sheets of the art into OUTDIR\n");
}

// Generated paths come from our own code, but a slip must never write outside the folder.
bool isSafeRelativePath(const std::string& path)
{
    // Absolute paths, backslashes and empty names are rejected before the path is split into
    // components.
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string::npos)
        return false;
    // Iterating an fs::path yields each component, so "art/../x" fails on ".." and "a/./b" fails
    // on ".", wherever they appear.
    for (const fs::path& part : fs::path(path)) {
        if (part == ".." || part == ".")
            return false;
    }
    return true;
}

// A loose file, with the folders its path names.
bool writeLooseFile(const fs::path& path, const Bytes& bytes, std::string* error)
{
    // A failure to create the folders is not reported here; it shows up as the write failing just
    // below, which gives the single error message.
    std::error_code ignored;
    fs::create_directories(path.parent_path(), ignored);
    if (writeFileBytes(path.string(), bytes))
        return true;
    *error = "cannot write " + path.string();
    return false;
}

bool writeDataFolder(const AssetOutput& out, const fs::path& folder, std::string* error)
{
    // Stops at the first unsafe name or failed write without cleaning up; the caller removes the
    // whole staging folder.
    for (const auto& [path, bytes] : out.looseFiles) {
        if (!isSafeRelativePath(path)) {
            *error = "refusing the generated file name '" + path + "'";
            return false;
        }
        if (!writeLooseFile(folder / path, bytes, error))
            return false;
    }
    // The archive is written last, as smash.ndx and smash.wad; mayReplace later recognises a data
    // folder by these two names.
    return writeArchive(out.archiveEntries, (folder / "smash.ndx").string(),
                        (folder / "smash.wad").string(), error);
}

// Only a folder we made before (or an empty one) may be replaced: OUTDIR might be mistyped.
bool mayReplace(const fs::path& folder, std::string* error)
{
    std::error_code ec;
    if (!fs::exists(folder, ec))
        return true;
    if (!fs::is_directory(folder, ec)) {
        *error = folder.string() + " exists and is not a folder";
        return false;
    }
    // A folder holding either archive file counts as earlier output: a folder with only smash.wad
    // may be replaced, but a folder of unrelated files may not.
    if (fs::is_empty(folder, ec) || fs::exists(folder / "smash.ndx", ec) || fs::exists(folder / "smash.wad", ec))
        return true;
    *error = folder.string() + " is not empty and holds no data folder; not replacing it";
    return false;
}

bool swapIn(const fs::path& staged, const fs::path& folder, std::string* error)
{
    std::error_code ec;
    // For a folder "out/data", the old copy goes to "out/data.old"; a leftover from an earlier run
    // is removed first so the rename below can succeed.
    fs::path old = folder;
    old += ".old";
    fs::remove_all(old, ec);
    bool hadOld = fs::exists(folder, ec);
    if (hadOld) {
        // The old folder is moved aside rather than deleted, so it can be put back if the new
        // folder cannot be moved in.
        fs::rename(folder, old, ec);
        if (ec) {
            *error = "cannot move the old " + folder.string() + " aside: " + ec.message();
            return false;
        }
    }
    fs::rename(staged, folder, ec);
    if (ec) {
        *error = "cannot move the new data into " + folder.string() + ": " + ec.message();
        // Puts the previous folder back; this rename's own error is not reported, because the
        // message above already describes the failure.
        if (hadOld)
            fs::rename(old, folder, ec);
        return false;
    }
    // The previous data is deleted only once the new folder sits in its place.
    fs::remove_all(old, ec);
    return true;
}

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// mayReplace runs before any generator, so a mistyped OUTDIR fails at once instead of after the
// slow generators.
int buildAssets(const fs::path& folder)
{
    std::string error;
    if (!mayReplace(folder, &error)) {
        std::fprintf(stderr, "sbtool assets: %s\n", error.c_str());
        return 1;
    }

    Clock::time_point start = Clock::now();
    AssetOutput out;
    // The summary line reads seconds by index 0..3, which must match the order of this array.
    struct Generator {
        const char* name;
        void (*make)(AssetOutput&);
        double seconds;
    } generators[] = {
        // The texts read hand-written sources: a slip there fails before the slow generators run.
        {"texts", makeTextAssets, 0},
        {"art", makeArtAssets, 0},
        {"pictures", makePictureAssets, 0},
        {"audio", makeAudioAssets, 0},
    };
    for (Generator& generator : generators) {
        Clock::time_point generatorStart = Clock::now();
        try {
            // Every generator appends to the same AssetOutput; an exception stops the run before
            // anything is written to disk.
            generator.make(out);
        } catch (const std::exception& failure) {
            std::fprintf(stderr, "sbtool assets: %s: %s\n", generator.name, failure.what());
            return 1;
        }
        generator.seconds = secondsSince(generatorStart);
    }

    fs::path staged = folder;
    staged += ".building";
    std::error_code ec;
    // Removes a staging folder left by a failed run so its stale files cannot end up in the new
    // data.
    fs::remove_all(staged, ec);
    if (!fs::create_directories(staged, ec)) {
        std::fprintf(stderr, "sbtool assets: cannot create %s: %s\n", staged.c_str(), ec.message().c_str());
        return 1;
    }
    // Short-circuit: swapIn runs only when every file was written; in either failure the staging
    // folder is removed and the destination is left as it was.
    if (!writeDataFolder(out, staged, &error) || !swapIn(staged, folder, &error)) {
        fs::remove_all(staged, ec);
        std::fprintf(stderr, "sbtool assets: %s\n", error.c_str());
        return 1;
    }

    // Sums the payload sizes of the entries, not the size of the written wad file.
    std::size_t archiveBytes = 0;
    for (const auto& entry : out.archiveEntries)
        archiveBytes += entry.second.size();
    std::printf("sbtool assets: %zu archive entries (%zu bytes), %zu loose files in %s, %.2f s "
                "(texts %.2f, art %.2f, pictures %.2f, audio %.2f)\n",
                out.archiveEntries.size(), archiveBytes, out.looseFiles.size(), folder.c_str(),
                secondsSince(start), generators[0].seconds, generators[1].seconds, generators[2].seconds,
                generators[3].seconds);
    return 0;
}

} // namespace

int runAssetsCommand(int argc, char** argv)
{
    // argv starts at the action here, so "--help" must be the only argument.
    if (argc == 1 && (std::strcmp(argv[0], "--help") == 0 || std::strcmp(argv[0], "-h") == 0)) {
        printAssetsUsage(stdout);
        return 0;
    }
    // Exit code 2 is for usage errors; build failures return 1.
    if (argc != 2 || argv[1][0] == '\0') {
        printAssetsUsage(stderr);
        return 2;
    }
    // "out/data/" keeps its trailing separator after normalising and has no filename, so its
    // parent "out/data" is used; the ".old" and ".building" suffixes then attach to the folder's
    // name.
    fs::path folder = fs::path(argv[1]).lexically_normal();
    if (folder.has_filename() == false)
        folder = folder.parent_path();
    if (std::strcmp(argv[0], "build") == 0)
        return buildAssets(folder);
    if (std::strcmp(argv[0], "preview") == 0)
        return runAssetPreview(folder.string());
    std::fprintf(stderr, "sbtool assets: unknown action '%s'\n", argv[0]);
    printAssetsUsage(stderr);
    return 2;
}
