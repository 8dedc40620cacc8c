#include "tools/commands.h"

#include <cstdio>
#include <filesystem>

// Placeholder until the asset generators land: makes the data folder exist.
int runAssetsCommand(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: sbtool assets build OUTDIR\n");
        return 2;
    }
    std::filesystem::create_directories(argv[1]);
    std::FILE* index = std::fopen((std::filesystem::path(argv[1]) / "smash.ndx").c_str(), "wb");
    if (index)
        std::fclose(index);
    return 0;
}
