// The asset build: every generator adds the files it makes to one AssetOutput, which the
// "sbtool assets build" command then writes as the archive and the loose files of the data
// folder. Generators must be deterministic: the same bytes on every run.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

struct AssetOutput {
    // Entries of smash.ndx/smash.wad, keyed by the name the game asks for (any case; the
    // archive stores it upper-cased).
    std::map<std::string, Bytes> archiveEntries;
    // Files beside the archive, keyed by their path relative to the data folder with '/'
    // separators ("newgfx/t1.jpg", "Names.CFG").
    std::map<std::string, Bytes> looseFiles;

    void addArchiveEntry(const std::string& name, Bytes bytes) { archiveEntries[name] = std::move(bytes); }
    void addLooseFile(const std::string& path, Bytes bytes) { looseFiles[path] = std::move(bytes); }
};

// The generators, one per area of the data.
void makeArtAssets(AssetOutput& out);      // palettes (all but splash.pal), font, sprites, panels
void makePictureAssets(AssetOutput& out);  // planet and title JPEGs, splash.pal, window and lobby pictures
void makeAudioAssets(AssetOutput& out);    // sound samples and music modules
void makeTextAssets(AssetOutput& out);     // default.wep, Names.CFG, phrases.cfg, death.cfg, sb.cfg
// "sbtool assets preview OUTDIR": PNG contact sheets of the generated art; returns the exit status.
int runAssetPreview(const std::string& outDir);
