/*
 * Makes one scratch tree per process for the fuzz targets to write their inputs into, and writes
 * those files. On first call, scratchFolder creates a unique temporary folder with data/newgfx and
 * config inside it. It points SKYBURNS_DATA and SKYBURNS_CONFIG there, calls resetPaths, and
 * registers removal of the tree at exit. writeScratchFile replaces a file's bytes,
 * writeOneEntryArchive writes a matching index and data file, and nextPiece splits an input at the
 * marker.
 */
#include "fuzz/fuzzfiles.h"

#include "game/sound/archive.h"
#include "platform/paths.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <unistd.h>

namespace {

void removeScratch()
{
    std::error_code ignored;
    std::filesystem::remove_all(scratchFolder(), ignored);
}

std::string makeScratch()
{
    std::string pattern = std::filesystem::temp_directory_path().string() + "/sb-fuzz-XXXXXX";
    // mkdtemp fills in the XXXXXX in place, so pattern becomes the folder's real name; failure
    // aborts because no target can run without it.
    if (!mkdtemp(pattern.data())) {
        std::perror("cannot make a scratch folder");
        std::abort();
    }
    std::filesystem::create_directories(pattern + "/data/newgfx");
    std::filesystem::create_directories(pattern + "/config");
    setenv("SKYBURNS_DATA", (pattern + "/data").c_str(), 1);
    setenv("SKYBURNS_CONFIG", (pattern + "/config").c_str(), 1);
    resetPaths();
    return pattern;
}

} // namespace

const std::string& scratchFolder()
{
    // Never destroyed: the removal at exit still needs the name.
    static const std::string* folder = [] {
        auto* made = new std::string(makeScratch());
        std::atexit(removeScratch);
        return made;
    }();
    return *folder;
}

std::string scratchDataFolder()
{
    return scratchFolder() + "/data";
}

std::string scratchSettingsFolder()
{
    return scratchFolder() + "/config";
}

void writeScratchFile(const std::string& path, const uint8_t* data, size_t size)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        std::perror(path.c_str());
        std::abort();
    }
    // Size 0 skips the write and leaves an empty file; a short write aborts rather than let a
    // target read a truncated input.
    if (size > 0 && std::fwrite(data, 1, size, file) != size)
        std::abort();
    std::fclose(file);
}

void writeScratchFile(const std::string& path, std::string_view text)
{
    writeScratchFile(path, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

void writeOneEntryArchive(const char* name, const uint8_t* data, size_t size)
{
    ArchiveEntry entry{};
    // The index holds names upper-cased, as sbtool packs them.
    for (size_t i = 0; i < sizeof entry.name && name[i]; ++i)
        entry.name[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[i])));
    entry.offset = 0;
    // Offset 0 points at the start of smash.wad, which holds just these bytes.
    entry.size = static_cast<int32_t>(size);
    writeScratchFile(scratchDataFolder() + "/smash.ndx", reinterpret_cast<const uint8_t*>(&entry),
                     sizeof entry);
    writeScratchFile(scratchDataFolder() + "/smash.wad", data, size);
}

std::string_view nextPiece(std::string_view* rest)
{
    const size_t at = rest->find(pieceMarker);
    std::string_view piece = rest->substr(0, at);
    // With no marker, the whole rest becomes the piece and rest is left empty; "a\n##\nb" gives
    // the piece "a" and leaves "b".
    rest->remove_prefix(at == std::string_view::npos ? rest->size() : at + pieceMarker.size());
    return piece;
}
