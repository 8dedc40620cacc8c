// The generated sounds and music: effects are full-range but never clip, the looped effects meet
// themselves without a click, and every module is well formed, lasts at least a minute before
// it repeats, and plays through the mixer's module player.
#include "common/generateddata.h"
#include "game/sound/archive.h"
#include "platform/paths.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char* const effectNames[] = {
    "EXPLO.WAV",   "SHOT.WAV",    "SHOT2.WAV",   "VOLTS.WAV",  "BOING.WAV",   "INVERT.WAV",
    "RICHOCH.WAV", "ABSORB2.WAV", "POP.WAV",     "FIRE.WAV",   "REPEL.WAV",   "SPLIT.WAV",
    "DIRT.WAV",    "GENESIS.WAV", "CLICK.WAV",   "SHIPBOU.WAV", "PANEL.WAV",  "MCLICK.WAV",
    "IGNITE.WAV",  "FADEOUT.WAV", "SHRINK.WAV",  "COIN.WAV",   "CHATBEEP.WAV", "STRIKE.WAV",
};
const char* const moduleNames[] = {"SKYBURNC.MOD", "SKYBURNA.MOD", "SKYBURND.MOD", "SKYBURNE.MOD", "SKYBURNB.MOD"};

using Bytes = std::vector<uint8_t>;

int bigWord(const Bytes& bytes, size_t at)
{
    return bytes[at] << 8 | bytes[at + 1];
}

// The 16-bit mono samples of a WAVE file's data chunk; empty when the file is not one.
std::vector<int> wavSamples(const Bytes& wav)
{
    std::vector<int> samples;
    if (wav.size() < 12 || std::memcmp(wav.data(), "RIFF", 4) != 0 || std::memcmp(wav.data() + 8, "WAVE", 4) != 0)
        return samples;
    bool sixteenBitMono = false;
    for (size_t at = 12; at + 8 <= wav.size();) {
        const size_t size = static_cast<uint32_t>(littleInt32(wav, at + 4));
        if (size > wav.size() - at - 8)
            break;
        if (std::memcmp(wav.data() + at, "fmt ", 4) == 0 && size >= 16)
            sixteenBitMono = wav[at + 10] == 1 && wav[at + 22] == 16;
        if (std::memcmp(wav.data() + at, "data", 4) == 0 && sixteenBitMono) {
            for (size_t i = 0; i + 1 < size; i += 2)
                samples.push_back(static_cast<int16_t>(wav[at + 8 + i] | wav[at + 9 + i] << 8));
        }
        at += 8 + size + size % 2;
    }
    return samples;
}

// What a ProTracker module's header and patterns say about it.
struct ModuleFacts {
    bool wellFormed = false;
    double seconds = 0;  // once through the order list
    std::string problem;
};

ModuleFacts readModule(const Bytes& mod)
{
    ModuleFacts facts;
    if (mod.size() < 1084 || std::memcmp(mod.data() + 1080, "M.K.", 4) != 0) {
        facts.problem = "no M.K. header";
        return facts;
    }
    const int orders = mod[950];
    int patterns = 0;
    for (int i = 0; i < 128; ++i)
        patterns = std::max(patterns, mod[952 + i] + 1);
    size_t sampleBytes = 0;
    for (int s = 0; s < 31; ++s) {
        const size_t header = 20 + 30 * static_cast<size_t>(s);
        const int length = bigWord(mod, header + 22);
        const int loopStart = bigWord(mod, header + 26);
        const int loopLength = bigWord(mod, header + 28);
        if (mod[header + 25] > 64 || (loopLength > 1 && loopStart + loopLength > length)) {
            facts.problem = "sample " + std::to_string(s + 1) + " has a bad volume or loop";
            return facts;
        }
        sampleBytes += 2 * static_cast<size_t>(length);
    }
    const size_t patternBytes = static_cast<size_t>(patterns) * 64 * 4 * 4;
    if (orders < 1 || orders > 128 || mod.size() != 1084 + patternBytes + sampleBytes) {
        facts.problem = "the order list, patterns and samples do not add up to the file";
        return facts;
    }
    // A row lasts speed ticks of 2.5 / tempo seconds; Fxx sets speed below 32, tempo above.
    int speed = 6;
    int tempo = 125;
    for (int order = 0; order < orders; ++order) {
        const size_t pattern = 1084 + static_cast<size_t>(mod[952 + order]) * 1024;
        for (int row = 0; row < 64; ++row) {
            for (int channel = 0; channel < 4; ++channel) {
                const size_t cell = pattern + static_cast<size_t>(row * 16 + channel * 4);
                const int period = (mod[cell] & 0x0f) << 8 | mod[cell + 1];
                if (period != 0 && (period < 113 || period > 856)) {
                    facts.problem = "a note outside the three octaves";
                    return facts;
                }
                if ((mod[cell + 2] & 0x0f) == 0xf && mod[cell + 3] != 0)
                    (mod[cell + 3] < 32 ? speed : tempo) = mod[cell + 3];
            }
            facts.seconds += speed * 2.5 / tempo;
        }
    }
    facts.wellFormed = true;
    return facts;
}

class AudioAssets : public GeneratedDataTest {};

TEST_F(AudioAssets, EffectsAreLoudButNeverClip)
{
    for (const char* name : effectNames) {
        const std::vector<int> samples = wavSamples(entryBytes(name));
        ASSERT_GT(samples.size(), 1000u) << name << " is missing, not 16-bit mono or too short";
        int peak = 0;
        for (int value : samples)
            peak = std::max(peak, std::abs(value));
        EXPECT_LT(peak, 32000) << name << " reaches full scale";
        EXPECT_GT(peak, 26000) << name << " is not normalised";
    }
}

// A looped sound replays its first sample right after its last: that step must be no larger
// than the sound's ordinary steps, or the loop clicks.
TEST_F(AudioAssets, LoopedEffectsMeetThemselvesWithoutAClick)
{
    for (const char* name : {"FIRE.WAV", "CLICK.WAV"}) {
        const std::vector<int> samples = wavSamples(entryBytes(name));
        ASSERT_GT(samples.size(), 1000u) << name;
        double stepSum = 0;
        for (size_t i = 1; i < samples.size(); ++i)
            stepSum += std::abs(samples[i] - samples[i - 1]);
        const double typicalStep = stepSum / static_cast<double>(samples.size() - 1);
        const int seam = std::abs(samples.front() - samples.back());
        EXPECT_LE(seam, 4 * typicalStep + 64) << name << " jumps by " << seam << " at its loop point";
    }
}

TEST_F(AudioAssets, ModulesAreWellFormedAndLastAMinute)
{
    std::vector<Bytes> modules;
    for (const char* name : moduleNames) {
        modules.push_back(entryBytes(name));
        const ModuleFacts facts = readModule(modules.back());
        EXPECT_TRUE(facts.wellFormed) << name << ": " << facts.problem;
        EXPECT_GE(facts.seconds, 60.0) << name;
    }
    // Three different round themes: a round must not sound like the last one by chance.
    EXPECT_NE(modules[1], modules[2]);
    EXPECT_NE(modules[1], modules[3]);
    EXPECT_NE(modules[2], modules[3]);
}

TEST_F(AudioAssets, ModulesPlayThroughTheMixer)
{
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
    ASSERT_EQ(Mix_OpenAudio(22050, AUDIO_S16SYS, 2, 1024), 0) << Mix_GetError();
    for (const char* name : moduleNames) {
        Bytes bytes = entryBytes(name);
        Mix_Music* music = Mix_LoadMUS_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
        ASSERT_NE(music, nullptr) << name << ": " << Mix_GetError();
        EXPECT_EQ(Mix_GetMusicType(music), MUS_MOD) << name;
        EXPECT_EQ(Mix_PlayMusic(music, -1), 0) << name << ": " << Mix_GetError();
        Mix_HaltMusic();
        Mix_FreeMusic(music);
    }
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

} // namespace
