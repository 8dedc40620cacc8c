// The generated data folder holds every file the game and the lobby ask for, under the name they
// ask for, and each one parses as its reader expects. The names are collected here in one table
// from everything that loads data: start-up, panels, sprites, sounds, music, pictures, texts.
#include "common/generateddata.h"
#include "common/testenv.h"
#include "game/sound/archive.h"
#include "platform/paths.h"

#include <QImage>
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Joins the parts without padding: numbered("ball", 3, ".SHP") gives "ball3.SHP", and
// numbered("newgfx/t", 109, ".jpg") gives "newgfx/t109.jpg".
std::string numbered(const std::string& prefix, int number, const std::string& suffix)
{
    return prefix + std::to_string(number) + suffix;
}

// Shape entries, with the size a reader depends on where one is fixed (0: any).
struct ShapeName {
    std::string name;
    // Required width in pixels. Entries given by name alone keep 0, which skips the width check.
    int width = 0;
    int height = 0;
};

std::vector<ShapeName> shapeNames()
{
    // Only three entries pin a size. deffont.shp must be 95 * 8 = 760 wide with any height,
    // tizing.SHP must be 320 by 240, and planmask.shp must be 512 by 512.
    std::vector<ShapeName> names = {
        {"deffont.shp", 95 * 8, 0}, {"spanel.shp"},    {"infopan.shp"},  {"angle.SHP"},
        {"click.shp"},              {"cursor.shp"},    {"SPOWBAR.SHP"},  {"ANGLEME.SHP"},
        {"ANGHIDE.SHP"},            {"DEFHOT.SHP"},    {"DEFDEP.SHP"},   {"WEPHOT.SHP"},
        {"WEPDEP.SHP"},             {"ANGHOT.SHP"},    {"ANGDEP.SHP"},   {"POWHOT.SHP"},
        {"POWDEP.SHP"},             {"LAUHOT.SHP"},    {"LAUDEP.SHP"},   {"FIRHOT.SHP"},
        {"FIRDEP.SHP"},             {"tizing.SHP", 320, 240},            {"planmask.shp", 512, 512},
        {"walker.SHP"},             {"digger.SHP"},    {"bullet.SHP"},
    };
    // Explosions keep every second frame of 60: files 1, 3, ... 59, two digits after "00".
    for (const char* set : {"lexp", "mexp", "sexp", "nexp", "texp"}) {
        // Trace: file 1 gives "lexp0001.SHP", file 9 gives "lexp0009.SHP", file 11 gives
        // "lexp0011.SHP" and file 59 gives "lexp0059.SHP". That makes thirty names per set and 150
        // in all.
        for (int file = 1; file <= 59; file += 2)
            names.push_back({std::string(set) + (file < 10 ? "000" : "00") + std::to_string(file) + ".SHP"});
    }
    for (int frame = 1; frame <= 30; ++frame)
        names.push_back({std::string(frame < 10 ? "smok000" : "smok00") + std::to_string(frame) + ".SHP"});
    // Seventy-two names come from six groups of twelve. For example, i = 13 is group 1, item 1,
    // giving "0skyb11.SHP", and i = 71 gives "0skyb511.SHP". The group is always a single digit,
    // so no two values of i share a name.
    for (int i = 0; i < 72; ++i)
        names.push_back({"0skyb" + std::to_string(i / 12) + std::to_string(i % 12) + ".SHP"});
    // Counts start from 0 with no padding, so "square" yields "square0.SHP" to "square23.SHP". The
    // eight sets add 105 names.
    const struct {
        const char* prefix;
        int count;
    } numberedSets[] = {{"ball", 12},  {"square", 24}, {"disc", 15},  {"smoke", 6},
                        {"health", 12}, {"gold", 12},  {"arrow", 12}, {"brrow", 12}};
    for (const auto& set : numberedSets) {
        for (int i = 0; i < set.count; ++i)
            names.push_back({numbered(set.prefix, i, ".SHP")});
    }
    // Frames are padded to two digits, as in "saucer01.SHP" to "saucer30.SHP" or "8sh07.SHP". Ten
    // styles give 300 names.
    for (const char* style : {"saucer", "cube", "spider", "blob", "bat", "wheel", "gear", "top", "8sh", "9sh"}) {
        for (int frame = 1; frame <= 30; ++frame)
            names.push_back({std::string(style) + (frame < 10 ? "0" : "") + std::to_string(frame) + ".SHP"});
    }
    return names;
}

const std::vector<std::string> paletteNames = {"combined.pal", "menu.pal", "planet.pal", "splash.pal",
                                               "tizing.pal"};

const std::vector<std::string> sampleNames = {
    "EXPLO.WAV",  "SHOT.WAV",   "VOLTS.WAV",   "SHOT2.WAV",  "IGNITE.WAV",  "POP.WAV",
    "DIRT.WAV",   "RICHOCH.WAV", "SPLIT.WAV",  "FIRE.WAV",   "BOING.WAV",   "INVERT.WAV",
    "REPEL.WAV",  "ABSORB2.WAV", "GENESIS.WAV", "CLICK.WAV", "SHIPBOU.WAV", "PANEL.WAV",
    "MCLICK.WAV", "COIN.WAV",   "SHRINK.WAV",  "FADEOUT.WAV", "CHATBEEP.WAV", "STRIKE.WAV",
};

const std::vector<std::string> moduleNames = {"SKYBURNA.MOD", "SKYBURNB.MOD", "SKYBURNC.MOD", "SKYBURND.MOD",
                                              "SKYBURNE.MOD"};

class DataCompleteness : public GeneratedDataTest {};

TEST_F(DataCompleteness, EveryShapeIsStoredWithItsSize)
{
    std::vector<std::string> missing;
    for (const ShapeName& shape : shapeNames()) {
        std::vector<uint8_t> bytes = entryBytes(shape.name);
        // Missing entries are gathered instead of asserted, so one run reports how many are absent
        // instead of stopping at the first.
        if (bytes.empty()) {
            missing.push_back(shape.name);
            continue;
        }
        // Each shape starts with two little-endian 32-bit values, width then height, so eight
        // bytes is the least a shape can hold.
        ASSERT_GE(bytes.size(), 8u) << shape.name;
        int32_t width = littleInt32(bytes, 0);
        int32_t height = littleInt32(bytes, 4);
        EXPECT_GT(width, 0) << shape.name;
        EXPECT_GT(height, 0) << shape.name;
        // The body is one byte per pixel with nothing after it, so tizing.SHP must be 8 + 320 *
        // 240 = 76808 bytes. The product is taken in 64 bits so that large header values cannot
        // overflow it.
        EXPECT_EQ(bytes.size(), 8u + static_cast<uint64_t>(width) * static_cast<uint64_t>(height)) << shape.name;
        if (shape.width != 0) {
            EXPECT_EQ(width, shape.width) << shape.name;
        }
        if (shape.height != 0) {
            EXPECT_EQ(height, shape.height) << shape.name;
        }
    }
    // Google Test builds the streamed message only when the expectation fails, so front() is
    // reached only when the list holds names.
    EXPECT_TRUE(missing.empty()) << missing.size() << " shapes missing, first: " << missing.front();
}

TEST_F(DataCompleteness, ExplosionSizesGrowFromTinyToMassive)
{
    // Frame 0's width is the explosion's size in the damage formula.
    int previous = 0;
    // The names run from tiny to massive. Because previous starts at 0, the first width only has
    // to be positive, and each later one must be strictly wider than the one before.
    for (const char* name : {"texp0001.SHP", "sexp0001.SHP", "nexp0001.SHP", "lexp0001.SHP", "mexp0001.SHP"}) {
        std::vector<uint8_t> bytes = entryBytes(name);
        ASSERT_GE(bytes.size(), 8u) << name;
        int width = littleInt32(bytes, 0);
        EXPECT_GT(width, previous) << name;
        previous = width;
    }
}

TEST_F(DataCompleteness, EveryPaletteHas768ValuesAfterItsHeader)
{
    for (const std::string& name : paletteNames) {
        std::vector<uint8_t> bytes = entryBytes(name);
        ASSERT_FALSE(bytes.empty()) << name << " missing";
        // The palette is text split on whitespace. The first three tokens are a header that is
        // left unchecked, and the remaining 768 are the values tested below.
        std::istringstream tokens(std::string(bytes.begin(), bytes.end()));
        std::vector<std::string> all;
        for (std::string token; tokens >> token;)
            all.push_back(token);
        ASSERT_EQ(all.size(), 3u + 768u) << name;
        for (size_t i = 3; i < all.size(); ++i) {
            ASSERT_LE(all[i].size(), 19u) << name;
            // Only digits are allowed, so signs, letters and decimal points fail here and stoi on
            // the next line sees a plain non-negative number.
            ASSERT_TRUE(std::all_of(all[i].begin(), all[i].end(), [](char c) { return c >= '0' && c <= '9'; })) << name << " token " << all[i];
            ASSERT_LE(std::stoi(all[i]), 255) << name;
        }
    }
}

// Opens the SDL audio subsystem and the mixer for one test and shuts both down when it goes out of
// scope. open is true only when both steps succeeded.
class AudioDevice {
public:
    AudioDevice()
    {
        // Opens at 22050 Hz with signed 16-bit samples in the machine's byte order, two channels
        // and a 1024-sample buffer. The && skips Mix_OpenAudio when SDL_Init fails.
        open = SDL_Init(SDL_INIT_AUDIO) == 0 && Mix_OpenAudio(22050, AUDIO_S16SYS, 2, 1024) == 0;
        if (open)
            Mix_Init(MIX_INIT_MOD);
    }
    ~AudioDevice()
    {
        // The mixer is closed only if it was opened, but Mix_Quit and the subsystem shutdown run
        // either way, which covers an SDL_Init that succeeded on its own.
        if (open)
            Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;
    bool open = false;
};

// The sound layer hands the mixer smash.wad positioned at the entry's offset.
SDL_RWops* wadAt(int32_t offset)
{
    // Each call opens its own handle on smash.wad. The mixer loaders below receive it with freesrc
    // 1 and close it themselves.
    SDL_RWops* wad = SDL_RWFromFile(dataPath("smash.wad").c_str(), "rb");
    // SDL_RWseek returns the new position, so any other result, including -1 on error, closes the
    // handle and returns nullptr, which the caller's ASSERT_NE reports.
    if (wad && SDL_RWseek(wad, offset, RW_SEEK_SET) != offset) {
        SDL_RWclose(wad);
        return nullptr;
    }
    return wad;
}

TEST_F(DataCompleteness, EverySampleAndModuleLoadsThroughTheMixer)
{
    AudioDevice audio;
    ASSERT_TRUE(audio.open) << Mix_GetError();
    for (const std::string& name : sampleNames) {
        int32_t offset = archiveOffset(name.c_str());
        // archiveFind gives the entry's size, and 0 or less means the name is absent.
        ASSERT_GT(archiveFind(name.c_str()), 0) << name << " missing";
        SDL_RWops* wad = wadAt(offset);
        ASSERT_NE(wad, nullptr) << name;
        // With freesrc 1 the mixer closes the handle from wadAt whether loading succeeds or not,
        // so no SDL_RWclose follows.
        Mix_Chunk* chunk = Mix_LoadWAV_RW(wad, 1);
        EXPECT_NE(chunk, nullptr) << name << ": " << Mix_GetError();
        if (chunk) {
            EXPECT_GT(chunk->alen, 0u) << name;
            Mix_FreeChunk(chunk);
        }
    }
    for (const std::string& name : moduleNames) {
        int32_t offset = archiveOffset(name.c_str());
        ASSERT_GT(archiveFind(name.c_str()), 0) << name << " missing";
        SDL_RWops* wad = wadAt(offset);
        ASSERT_NE(wad, nullptr) << name;
        // MUS_MOD makes the mixer read the entry as a tracker module instead of guessing the type
        // from its bytes.
        Mix_Music* music = Mix_LoadMUSType_RW(wad, MUS_MOD, 1);
        EXPECT_NE(music, nullptr) << name << ": " << Mix_GetError();
        if (music)
            Mix_FreeMusic(music);
    }
}

TEST_F(DataCompleteness, WeaponFileHasTheTableSize)
{
    EXPECT_EQ(entryBytes("default.wep").size(), 12032u);
}

// Uses plain TEST without the archive fixture, because these pictures are separate files read from
// disk through dataPath.
TEST(DataCompletenessPictures, PlanetSurfacesAndTitleAreColourJpegsOfTheirSize)
{
    std::vector<std::pair<std::string, int>> pictures;
    for (int n = 1; n <= 109; ++n)
        pictures.push_back({numbered("newgfx/t", n, ".jpg"), 512});
    pictures.push_back({"newgfx/splash.jpg", 640});
    for (const auto& [name, width] : pictures) {
        DecodedJpeg info = decodeJpegFile(dataPath(name));
        ASSERT_FALSE(info.rgb.empty()) << name << " missing or not a JPEG";
        EXPECT_TRUE(info.colour) << name;
        EXPECT_EQ(info.width, width) << name;
        // The height follows from the width: 640 means the title, 480 high, and any other width
        // means a square planet.
        EXPECT_EQ(info.height, width == 640 ? 480 : 512) << name;
    }
}

TEST(DataCompletenessPictures, WindowAndLobbyPicturesLoad)
{
    const struct {
        const char* name;
        int width;
        int height;
    } pictures[] = {{"mainwin.bmp", 320, 240}, {"about1.bmp", 320, 240}, {"about2.bmp", 200, 320},
                    {"ingame.bmp", 0, 0}};
    for (const auto& picture : pictures) {
        QImage image(QString::fromStdString(dataPath(picture.name)));
        ASSERT_FALSE(image.isNull()) << picture.name << " missing or unreadable";
        // ingame.bmp is listed with size 0, so it only has to load.
        if (picture.width != 0) {
            EXPECT_EQ(image.width(), picture.width) << picture.name;
            EXPECT_EQ(image.height(), picture.height) << picture.name;
        }
    }
    // Loaded a second time to check that QImage reads it as an 8-bit indexed image.
    QImage window(QString::fromStdString(dataPath("mainwin.bmp")));
    EXPECT_EQ(window.format(), QImage::Format_Indexed8) << "the main window picture keeps its own 256 colours";
}

} // namespace
