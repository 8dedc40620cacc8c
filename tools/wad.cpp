// sbtool wad: pack a folder into a resource archive, list an index, extract an archive.
#include "tools/commands.h"
#include "tools/wadfile.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char* wadUsage =
    "usage: sbtool wad pack DIR OUT.ndx OUT.wad\n"
    "       sbtool wad list FILE.ndx\n"
    "       sbtool wad extract FILE.ndx FILE.wad DIR\n";

// A name as it may be shown on a terminal: anything unprintable as \xNN.
std::string printableName(const std::string& name)
{
    std::string shown;
    for (unsigned char c : name) {
        if (c >= 32 && c < 127 && c != '\\') {
            shown += static_cast<char>(c);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            shown += escaped;
        }
    }
    return shown;
}

int packArchive(const std::string& folder, const std::string& ndxPath, const std::string& wadPath)
{
    std::error_code failure;
    fs::directory_iterator listing(folder, failure);
    if (failure) {
        std::fprintf(stderr, "sbtool wad pack: cannot read the folder %s: %s\n", folder.c_str(),
                     failure.message().c_str());
        return 1;
    }
    std::map<std::string, std::vector<uint8_t>> entries;
    for (const fs::directory_entry& item : listing) {
        const std::string path = item.path().string();
        if (!item.is_regular_file()) {
            std::fprintf(stderr, "sbtool wad pack: skipping %s, which is not a file\n", path.c_str());
            continue;
        }
        std::vector<uint8_t> bytes;
        if (!readFileBytes(path, &bytes)) {
            std::fprintf(stderr, "sbtool wad pack: cannot read %s\n", path.c_str());
            return 1;
        }
        entries[item.path().filename().string()] = std::move(bytes);
    }
    std::string error;
    if (!writeArchive(entries, ndxPath, wadPath, &error)) {
        std::fprintf(stderr, "sbtool wad pack: %s; nothing was written\n", error.c_str());
        return 1;
    }
    std::printf("packed %zu entries into %s and %s\n", entries.size(), ndxPath.c_str(),
                wadPath.c_str());
    return 0;
}

// An index that is not a whole number of entries still works in the game, which ignores the
// rest; the tools do the same but say so, since such an index was not written by `wad pack`.
bool readIndex(const char* command, const std::string& ndxPath, std::vector<ArchiveEntry>* entries)
{
    size_t leftover = 0;
    std::string error;
    if (!readArchiveIndex(ndxPath, entries, &leftover, &error)) {
        std::fprintf(stderr, "sbtool wad %s: %s\n", command, error.c_str());
        return false;
    }
    if (leftover != 0) {
        std::fprintf(stderr,
                     "sbtool wad %s: warning: %s ends with %zu bytes that are not a whole "
                     "%zu-byte entry; they are ignored, as the game ignores them\n",
                     command, ndxPath.c_str(), leftover, sizeof(ArchiveEntry));
    }
    return true;
}

int listArchive(const std::string& ndxPath)
{
    std::vector<ArchiveEntry> entries;
    if (!readIndex("list", ndxPath, &entries))
        return 1;
    std::printf("%-16s %10s %10s\n", "NAME", "OFFSET", "SIZE");
    for (const ArchiveEntry& entry : entries) {
        std::printf("%-16s %10d %10d\n", printableName(archiveEntryName(entry)).c_str(),
                    entry.offset, entry.size);
    }
    std::printf("%zu entries\n", entries.size());
    return 0;
}

// Why an entry must not be written into the output folder, or an empty text when it is safe.
// The index may come from anywhere: a name could climb out of the folder, and an offset or size
// could point outside the data file.
std::string extractRefusal(const ArchiveEntry& entry, int64_t wadSize)
{
    if (!std::memchr(entry.name, 0, sizeof entry.name))
        return "its name is not terminated";
    std::string name = archiveEntryName(entry);
    if (name.empty() || name == "." || name == "..")
        return "its name is not a file name";
    for (unsigned char c : name) {
        if (c < 32 || c == 127 || c == '/' || c == '\\')
            return "its name holds a path separator or a control character";
    }
    if (entry.offset < 0 || entry.size < 0)
        return "its offset or size is negative";
    if (int64_t(entry.offset) + int64_t(entry.size) > wadSize)
        return "it reaches past the end of the data file";
    return {};
}

int extractArchive(const std::string& ndxPath, const std::string& wadPath, const std::string& folder)
{
    std::vector<ArchiveEntry> entries;
    if (!readIndex("extract", ndxPath, &entries))
        return 1;
    std::vector<uint8_t> wad;
    if (!readFileBytes(wadPath, &wad)) {
        std::fprintf(stderr, "sbtool wad extract: cannot read %s\n", wadPath.c_str());
        return 1;
    }
    std::error_code failure;
    fs::create_directories(folder, failure);
    if (failure) {
        std::fprintf(stderr, "sbtool wad extract: cannot create %s: %s\n", folder.c_str(),
                     failure.message().c_str());
        return 1;
    }

    int skipped = 0;
    int written = 0;
    std::set<std::string> seen;
    for (const ArchiveEntry& entry : entries) {
        std::string shown = printableName(archiveEntryName(entry));
        std::string refusal = extractRefusal(entry, int64_t(wad.size()));
        // The game reads the first of two equal names; the later one is unreachable.
        if (refusal.empty() && !seen.insert(archiveEntryName(entry)).second)
            refusal = "an earlier entry has the same name";
        if (!refusal.empty()) {
            std::fprintf(stderr, "sbtool wad extract: skipping entry '%s': %s\n", shown.c_str(),
                         refusal.c_str());
            ++skipped;
            continue;
        }
        std::string path = (fs::path(folder) / archiveEntryName(entry)).string();
        if (!writeFileBytes(path, wad.data() + entry.offset, size_t(entry.size))) {
            std::fprintf(stderr, "sbtool wad extract: cannot write %s\n", path.c_str());
            return 1;
        }
        ++written;
    }
    std::printf("extracted %d entries into %s", written, folder.c_str());
    if (skipped)
        std::printf(", skipped %d", skipped);
    std::printf("\n");
    return skipped ? 1 : 0;
}

} // namespace

int runWadCommand(int argc, char** argv)
{
    const std::string action = argc > 0 ? argv[0] : "";
    if (action == "pack" && argc == 4)
        return packArchive(argv[1], argv[2], argv[3]);
    if (action == "list" && argc == 2)
        return listArchive(argv[1]);
    if (action == "extract" && argc == 4)
        return extractArchive(argv[1], argv[2], argv[3]);
    std::fputs(wadUsage, stderr);
    return 2;
}
