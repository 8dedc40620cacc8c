// The sound layer on the dummy audio driver, over a small archive of waves and one module made
// here: what each option and the window's activation let through, the voice rotation, looping,
// pausing, and entries that are missing or broken.
#include "game/sound/sound.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "common/testenv.h"
#include "game/base/matchdata.h"
#include "game/shell/wholegame.h"
#include "game/sound/archive.h"
#include "platform/headless.h"
#include "platform/paths.h"
#include "platform/screen.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Appends the low count bytes of value, least significant first, as RIFF and the module header
// need. For example, 22050 with count 4 gives 0x22 0x56 0x00 0x00.
void putLittle(Bytes* bytes, uint32_t value, int count)
{
    for (int i = 0; i < count; ++i)
        bytes->push_back(static_cast<unsigned char>(value >> (8 * i)));
}

// An 8-bit mono wave at 22050 Hz: a square wave of the given length, quiet unless a swing about
// the middle (128) is given.
Bytes waveFile(int milliseconds, int swing = 12)
{
    // Frames are one byte each: 4000 ms gives 88200 bytes and 40 ms gives 882.
    const uint32_t frames = 22050u * uint32_t(milliseconds) / 1000u;
    Bytes bytes = {'R', 'I', 'F', 'F'};
    // The RIFF size counts everything after this field: 36 header bytes up to the samples, plus
    // the frames.
    putLittle(&bytes, 36 + frames, 4);
    for (char c : std::string("WAVEfmt "))
        bytes.push_back(static_cast<unsigned char>(c));
    // Length of the fmt chunk that follows: 2+2+4+4+2+2 bytes.
    putLittle(&bytes, 16, 4);
    putLittle(&bytes, 1, 2);       // PCM
    putLittle(&bytes, 1, 2);       // mono
    putLittle(&bytes, 22050, 4);
    putLittle(&bytes, 22050, 4);   // bytes per second
    putLittle(&bytes, 1, 2);       // block
    putLittle(&bytes, 8, 2);       // bits
    for (char c : std::string("data"))
        bytes.push_back(static_cast<unsigned char>(c));
    putLittle(&bytes, frames, 4);
    for (uint32_t i = 0; i < frames; ++i)
        bytes.push_back(static_cast<unsigned char>((i / 25) % 2 ? 128 + swing : 128 - swing));
    return bytes;
}

// A four-channel module of one pattern that strikes its one looping instrument on the first row.
Bytes moduleFile()
{
    // Module lengths and loop fields count two-byte words, so 256 words are the 512 sample bytes
    // pushed at the end.
    constexpr int sampleWords = 256;
    // The header runs to the end of the four-byte tag at offset 1080, and the pattern data must
    // follow it directly.
    Bytes bytes(1084, 0);
    std::memcpy(bytes.data(), "test tune", 9);
    // The first of 31 instrument records starts after the 20-byte title. Within a record, bytes
    // 22, 25 and 28 hold the length, the volume and the loop length, with the lengths big-endian.
    unsigned char* instrument = bytes.data() + 20;
    instrument[22] = sampleWords >> 8;
    instrument[23] = sampleWords & 0xff;
    instrument[25] = 64;   // volume
    instrument[28] = sampleWords >> 8;   // the loop covers the whole instrument
    instrument[29] = sampleWords & 0xff;
    // Each later record lies 30 bytes further on. A loop length of one word marks these empty
    // instruments as not looping.
    for (int i = 1; i < 31; ++i)
        bytes[20 + 30 * size_t(i) + 29] = 1;   // empty instruments: loop length one word
    bytes[950] = 1;     // song length
    bytes[951] = 127;
    std::memcpy(bytes.data() + 1080, "M.K.", 4);
    // Pattern 0 is 64 rows of four channels, four bytes each, and only the first row's first
    // channel is set. The order table is left at zero, so the song's one position plays this
    // pattern.
    Bytes pattern(1024, 0);
    // Period 428 (0x1AC) goes into bytes 0 and 1. The instrument's low nibble sits in the top of
    // byte 2, so 0x10 selects instrument 1.
    const int period = 428;
    pattern[0] = period >> 8;
    pattern[1] = period & 0xff;
    pattern[2] = 0x10;   // instrument 1
    bytes.insert(bytes.end(), pattern.begin(), pattern.end());
    // The bytes are signed and alternate every 16 between +48 (0x30) and -48 (0xd0), a steady tone
    // for the loop to repeat.
    for (int i = 0; i < 2 * sampleWords; ++i)
        bytes.push_back((i / 16) % 2 ? 0x30 : 0xd0);
    return bytes;
}

// claimedSize lets an index record state more bytes than are written, as CUT.WAV does with 1 <<
// 30.
struct Entry {
    std::string name;
    Bytes bytes;
    int32_t claimedSize = -1;   // the size the index states; -1 for the real one
};

class Sound : public testing::Test {
protected:
    ScratchDir folder;
    std::string savedData;

    void SetUp() override
    {
        // The data folder variable is saved for TearDown and pointed at the scratch folder.
        // resetPaths follows the change, so the archive below is opened from there.
        if (const char* data = std::getenv("SKYBURNS_DATA"))
            savedData = data;
        setenv("SKYBURNS_DATA", folder.path().c_str(), 1);
        resetPaths();
        resetWholeGame();
        // EXPLO.WAV lies at offset 0 of the data file: an entry there is as good as any other.
        writeArchive({{"EXPLO.WAV", waveFile(4000)},
                      {"SHOT.WAV", waveFile(4000)},
                      {"POP.WAV", waveFile(40)},
                      {"SKYBURNA.MOD", moduleFile()},
                      {"SKYBURNB.MOD", moduleFile()},
                      {"BROKEN.WAV", Bytes(300, 'x')},
                      {"BROKEN.MOD", Bytes(300, 'x')},
                      {"CUT.WAV", waveFile(100), 1 << 30}});
    }

    void TearDown() override
    {
        resetWholeGame();
        closeArchive();
        setenv("SKYBURNS_DATA", savedData.c_str(), 1);
        resetPaths();
    }

    void writeArchive(const std::vector<Entry>& entries)
    {
        Bytes index;
        Bytes wad;
        for (const Entry& entry : entries) {
            // Each index record is 24 bytes: a name padded with zeros in the first 16, then the
            // offset and the size as 4-byte values in the host's byte order.
            unsigned char record[24] = {};
            std::memcpy(record, entry.name.data(), entry.name.size());
            // Entries lie back to back in the data file, so each offset is the amount written so
            // far, and EXPLO.WAV lands at 0.
            const uint32_t offset = uint32_t(wad.size());
            const uint32_t size = entry.claimedSize < 0 ? uint32_t(entry.bytes.size()) : uint32_t(entry.claimedSize);
            std::memcpy(record + 16, &offset, 4);
            std::memcpy(record + 20, &size, 4);
            index.insert(index.end(), record, record + 24);
            wad.insert(wad.end(), entry.bytes.begin(), entry.bytes.end());
        }
        writeWholeFile(folder.file("smash.ndx"), index);
        writeWholeFile(folder.file("smash.wad"), wad);
        std::string missing;
        // In a void helper, ASSERT returns only from the helper. The failure, with the missing
        // file's name, is still recorded on the test.
        ASSERT_TRUE(openArchive(&missing)) << missing;
    }

    // The round's order: device, modules, voices, then the effect voices once the field is up.
    static void openForRound()
    {
        openSound();
        loadMusic(0, "SKYBURNA.MOD");
        loadMusic(1, "SKYBURNB.MOD");
        // createVoices has to follow openVoices: EffectsWaitForTheEffectVoices shows plays
        // returning 0 until it runs.
        openVoices();
        createVoices();
    }

    static bool deviceIsOpen()
    {
        int frequency = 0;
        Uint16 format = 0;
        int channels = 0;
        // Mix_QuerySpec returns 0 when no device is open, so a nonzero result means open.
        return Mix_QuerySpec(&frequency, &format, &channels) != 0;
    }

    static int playingVoices()
    {
        int count = 0;
        // Counts every mixer channel, not only the effect voices, so a play that landed outside
        // them would show here too.
        for (int voice = 0; voice < voiceCount; ++voice)
            count += Mix_Playing(voice);
        return count;
    }
};

TEST_F(Sound, SoundOffOpensNothingAndEveryOperationStaysSilent)
{
    // With both options off, no device opens. Each call below must return its refusal value (a
    // null sample, 0 or -1) or do nothing.
    matchSettings.soundOn = 0;
    matchSettings.musicOn = 0;
    openForRound();
    EXPECT_FALSE(deviceIsOpen());
    Sample* shot = loadSample("SHOT.WAV");
    EXPECT_EQ(shot, nullptr);
    // A refused playSample gives 0 and a refused playSampleLooped gives -1. Accepted plays give 1
    // and a voice number respectively.
    EXPECT_EQ(playSample(shot), 0);
    EXPECT_EQ(playSampleLooped(shot), -1);
    playMusic(0);
    setMusicVolume(32);
    EXPECT_EQ(nowPlaying.musicSlot, -1);
    stopVoice(0);
    stopAllVoices();
    stopMusic();
    pauseAudio();
    resumeAudio();
    freeMusic(0);
    freeSample(shot);
    closeSound();
    EXPECT_FALSE(deviceIsOpen());
    // Closing leaves the option as the test set it.
    EXPECT_EQ(matchSettings.soundOn, 0);
}

TEST_F(Sound, ARoundPlaysItsMusicAndEffects)
{
    openForRound();
    ASSERT_TRUE(deviceIsOpen());
    // Mix_AllocateChannels(-1) reports the channel count without changing it.
    EXPECT_EQ(Mix_AllocateChannels(-1), voiceCount);
    playMusic(0);
    setMusicVolume(12);
    EXPECT_EQ(nowPlaying.musicSlot, 0);
    EXPECT_TRUE(Mix_PlayingMusic());

    Sample* explo = loadSample("EXPLO.WAV");
    ASSERT_NE(explo, nullptr);
    EXPECT_EQ(playSample(explo), 1);
    EXPECT_EQ(playingVoices(), 1);
    // At the default effects volume, voice 1 is set to the mixer's full volume.
    EXPECT_EQ(Mix_Volume(1, -1), MIX_MAX_VOLUME);   // the rotation starts after voice 0

    stopMusic();
    EXPECT_EQ(nowPlaying.musicSlot, -1);
    EXPECT_FALSE(Mix_PlayingMusic());
    // After stopMusic the other slot can start at once. closeSound then sets musicSlot back to -1.
    playMusic(1);
    EXPECT_EQ(nowPlaying.musicSlot, 1);
    freeSample(explo);
    closeSound();
    EXPECT_FALSE(deviceIsOpen());
    EXPECT_EQ(nowPlaying.musicSlot, -1);
}

TEST_F(Sound, EffectsWaitForTheEffectVoices)
{
    // Voices are opened but not yet created, so the same sample is refused with 0 until
    // createVoices runs.
    openSound();
    openVoices();
    Sample* shot = loadSample("SHOT.WAV");
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(playSample(shot), 0);
    createVoices();
    EXPECT_EQ(playSample(shot), 1);
    freeSample(shot);
}

TEST_F(Sound, TheNinthSampleInARowCutsOffTheFirst)
{
    openForRound();
    Sample* first = loadSample("EXPLO.WAV");
    Sample* other = loadSample("SHOT.WAV");
    ASSERT_TRUE(first && other);
    ASSERT_EQ(playSample(first), 1);
    int firstVoice = -1;
    // The first play's voice is found by scanning rather than assumed.
    for (int voice = 0; voice < effectVoiceCount; ++voice)
        if (Mix_Playing(voice))
            firstVoice = voice;
    ASSERT_NE(firstVoice, -1);
    // Seven more plays fill the remaining effect voices. SHOT.WAV and EXPLO.WAV last four seconds,
    // so none of them ends in the meantime.
    for (int i = 0; i < 7; ++i)
        ASSERT_EQ(playSample(other), 1);
    EXPECT_EQ(playingVoices(), effectVoiceCount);   // the other eight voices stay free
    // Mix_GetChunk shows which sample a voice holds. The ninth play takes over the first play's
    // voice, and the count of playing voices stays the same.
    EXPECT_EQ(Mix_GetChunk(firstVoice), first->chunk);
    ASSERT_EQ(playSample(other), 1);
    EXPECT_EQ(Mix_GetChunk(firstVoice), other->chunk);
    EXPECT_EQ(playingVoices(), effectVoiceCount);
    freeSample(first);
    freeSample(other);
}

TEST_F(Sound, MusicOffStillPlaysEffectsButLoadsNoModule)
{
    // Effects do not depend on musicOn: the device still opens and a sample plays.
    matchSettings.musicOn = 0;
    openForRound();
    playMusic(0);
    EXPECT_EQ(nowPlaying.musicSlot, -1);
    Sample* shot = loadSample("SHOT.WAV");
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(playSample(shot), 1);

    // Nothing was loaded while music was off, so switching it on has nothing to play.
    matchSettings.musicOn = 1;
    playMusic(0);
    EXPECT_EQ(nowPlaying.musicSlot, -1);
    EXPECT_FALSE(Mix_PlayingMusic());
    freeSample(shot);
}

TEST_F(Sound, AnInactiveWindowStartsNothing)
{
    openForRound();
    Sample* shot = loadSample("SHOT.WAV");
    ASSERT_NE(shot, nullptr);
    // appActive 0 marks an inactive window, and every start below is refused.
    appActive = 0;
    EXPECT_EQ(playSample(shot), 0);
    EXPECT_EQ(playSampleLooped(shot), -1);
    playMusic(0);
    EXPECT_EQ(playingVoices(), 0);
    EXPECT_EQ(nowPlaying.musicSlot, -1);
    EXPECT_FALSE(Mix_PlayingMusic());

    // Refused plays do not move the rotation on.
    appActive = 1;
    // The looped play gets voice 1, the first voice of the rotation.
    EXPECT_EQ(playSampleLooped(shot), 1);
    freeSample(shot);
}

TEST_F(Sound, LosingActivationSilencesEffectsAndPausesMusicUntilResumedOrReplaced)
{
    openForRound();
    playMusic(0);
    Sample* shot = loadSample("SHOT.WAV");
    ASSERT_NE(shot, nullptr);
    playSample(shot);
    playSampleLooped(shot);

    // Pausing leaves no effect voice playing, single or looped, but only pauses the music.
    // musicSlot stays 0, so resumeAudio can go on with the same piece.
    pauseAudio();
    EXPECT_EQ(playingVoices(), 0);
    EXPECT_TRUE(Mix_PausedMusic());
    EXPECT_EQ(nowPlaying.musicSlot, 0);
    resumeAudio();
    EXPECT_FALSE(Mix_PausedMusic());

    // A piece is paused, stopped and then replaced. The new piece plays unpaused, so a pause does
    // not carry over to the next piece.
    pauseAudio();
    stopMusic();
    playMusic(1);
    EXPECT_TRUE(Mix_PlayingMusic());
    EXPECT_FALSE(Mix_PausedMusic());
    freeSample(shot);
}

TEST_F(Sound, ALoopedSampleKeepsPlayingUntilItsVoiceStops)
{
    openForRound();
    Sample* once = loadSample("POP.WAV");
    Sample* looped = loadSample("POP.WAV");
    ASSERT_TRUE(once && looped);
    ASSERT_EQ(playSample(once), 1);
    // The single play took voice 1, so the looped one must take the next, voice 2.
    const int onceVoice = 1;
    const int loopVoice = playSampleLooped(looped);
    ASSERT_EQ(loopVoice, 2);
    SDL_Delay(400);   // ten times the wave's length
    EXPECT_FALSE(Mix_Playing(onceVoice));
    EXPECT_TRUE(Mix_Playing(loopVoice));

    // The voice numbers -1, effectVoiceCount and voiceCount are ignored, and the looped voice
    // plays on until its own number is stopped.
    for (int ignored : {-1, effectVoiceCount, voiceCount})
        stopVoice(ignored);
    EXPECT_TRUE(Mix_Playing(loopVoice));
    stopVoice(loopVoice);
    EXPECT_FALSE(Mix_Playing(loopVoice));
    freeSample(once);
    freeSample(looped);
}

TEST_F(Sound, MissingBrokenAndCutShortEntriesLoadNothing)
{
    openSound();
    openVoices();
    // A name missing from the index, bytes that are not a wave, and an entry claiming more bytes
    // than the data file holds all give a null sample.
    for (const char* name : {"NOPE.WAV", "BROKEN.WAV", "CUT.WAV"})
        EXPECT_EQ(loadSample(name), nullptr) << name;
    for (const char* name : {"NOPE.MOD", "BROKEN.MOD"}) {
        // Slot 2 is loaded with a missing and then a broken module, and playing it starts nothing.
        loadMusic(2, name);
        playMusic(2);
        EXPECT_EQ(nowPlaying.musicSlot, -1) << name;
    }
    // Slots 4 and -1 are refused both for loading and for playing, and no music starts.
    loadMusic(4, "SKYBURNA.MOD");
    loadMusic(-1, "SKYBURNA.MOD");
    playMusic(4);
    playMusic(-1);
    EXPECT_EQ(nowPlaying.musicSlot, -1);
}

TEST_F(Sound, VolumesMapOntoTheMixersScale)
{
    openForRound();
    const struct {
        int32_t gameVolume;
        int mixerVolume;
    } cases[] = {{0, 0}, {12, 24}, {16, 32}, {32, 64}, {64, MIX_MAX_VOLUME}, {500, MIX_MAX_VOLUME}, {-3, 0}};
    for (const auto& c : cases) {
        setMusicVolume(c.gameVolume);
        EXPECT_EQ(Mix_VolumeMusic(-1), c.mixerVolume) << c.gameVolume;
    }
}

TEST_F(Sound, ClosingFreesTheModulesAndLeavesSamplesSafeToFree)
{
    openForRound();
    playMusic(0);
    Sample* shot = loadSample("SHOT.WAV");
    ASSERT_NE(shot, nullptr);
    playSample(shot);
    // The close frees the loaded modules and empties their slots. Freeing a sample and a module
    // slot afterwards must still be harmless.
    closeSound();
    EXPECT_FALSE(deviceIsOpen());
    EXPECT_EQ(nowPlaying.musicSlot, -1);
    freeSample(shot);   // the round frees its samples around the close
    freeMusic(0);       // the title frees its module after the close

    // After reopening, slot 0 plays nothing until it is loaded again.
    openSound();
    openVoices();
    createVoices();
    playMusic(0);
    EXPECT_EQ(nowPlaying.musicSlot, -1);   // the slots were emptied
    loadMusic(0, "SKYBURNA.MOD");
    playMusic(0);
    EXPECT_EQ(nowPlaying.musicSlot, 0);
}

TEST_F(Sound, ReloadingAPlayingSlotStopsTheOldPieceFirst)
{
    openForRound();
    playMusic(0);
    // Loading into the slot that is playing stops the music and clears musicSlot. The new piece
    // starts only when it is played.
    loadMusic(0, "SKYBURNB.MOD");
    EXPECT_EQ(nowPlaying.musicSlot, -1);
    EXPECT_FALSE(Mix_PlayingMusic());
    playMusic(0);
    EXPECT_EQ(nowPlaying.musicSlot, 0);
}

TEST_F(Sound, WithoutAWorkingDeviceTheGameRunsSilent)
{
    const std::string savedDriver = std::getenv("SDL_AUDIODRIVER") ? std::getenv("SDL_AUDIODRIVER") : "";
    // A driver name that does not exist makes the device fail to open. The old value was saved
    // above so it can be restored.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    testing::internal::CaptureStderr();
    openSound();
    const std::string said = testing::internal::GetCapturedStderr();
    setenv("SDL_AUDIODRIVER", savedDriver.c_str(), 1);
    // rfind from position 0 matches only at the start, so this checks the prefix. The next check
    // requires the single newline to be the last character.
    EXPECT_EQ(said.rfind("sb: no sound device (", 0), 0u) << said;
    EXPECT_EQ(said.find('\n'), said.size() - 1) << "one line: " << said;
    EXPECT_FALSE(deviceIsOpen());
    // A failed open turns both options off, so later calls stay silent as they do with sound off.
    EXPECT_EQ(matchSettings.soundOn, 0);
    EXPECT_EQ(matchSettings.musicOn, 0);
}

TEST_F(Sound, HeadlessRunsOpenNoDeviceAndKeepTheOptions)
{
    // Headless mode is on only while the round opens. No device opens, yet unlike a failed device
    // both options stay at 1.
    setHeadlessMode(true);
    openForRound();
    setHeadlessMode(false);
    EXPECT_FALSE(deviceIsOpen());
    EXPECT_EQ(loadSample("SHOT.WAV"), nullptr);
    playMusic(0);
    EXPECT_EQ(nowPlaying.musicSlot, -1);
    EXPECT_EQ(matchSettings.soundOn, 1);
    EXPECT_EQ(matchSettings.musicOn, 1);
}

} // namespace

namespace {

// Runs the tests on the disk audio driver, which writes the mixed output to a file that the test
// reads back.
class SoundOnDisk : public Sound {
protected:
    void SetUp() override
    {
        Sound::SetUp();
        // The three driver variables are saved here and restored in TearDown, so later tests get
        // their earlier values back.
        for (const char* name : {"SDL_AUDIODRIVER", "SDL_DISKAUDIOFILE", "SDL_DISKAUDIODELAY"})
            saved.emplace_back(name, std::getenv(name) ? std::getenv(name) : "");
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", folder.file("mixed.raw").c_str(), 1);
        // A buffer a millisecond: the driver writes many times faster than it would play.
        setenv("SDL_DISKAUDIODELAY", "1", 1);
    }

    void TearDown() override
    {
        resetWholeGame();
        for (const auto& [name, value] : saved)
            setenv(name.c_str(), value.c_str(), 1);
        Sound::TearDown();
    }

    std::vector<std::pair<std::string, std::string>> saved;
};

TEST_F(SoundOnDisk, EightLoudVoicesOverTheMusicNeverClip)
{
    // A swing of 127 makes the loudest 8-bit wave, and three seconds outlasts the 150 ms wait.
    writeArchive({{"LOUD.WAV", waveFile(3000, 127)}, {"SKYBURNA.MOD", moduleFile()}});
    openSound();
    loadMusic(0, "SKYBURNA.MOD");
    openVoices();
    createVoices();
    // The null arguments are allowed; the return value alone tells whether the disk driver opened.
    ASSERT_TRUE(Mix_QuerySpec(nullptr, nullptr, nullptr) != 0) << "no disk audio driver";
    Sample* loud = loadSample("LOUD.WAV");
    ASSERT_NE(loud, nullptr);
    playMusic(0);
    setMusicVolume(32);
    // Every effect voice at once, all in step: the loudest moment the game can make.
    for (int voice = 0; voice < effectVoiceCount; ++voice)
        playSample(loud);
    // With a 1 ms buffer delay the driver writes far faster than real time, so 150 ms gives more
    // than the one second checked below.
    SDL_Delay(150);
    closeSound();
    freeSample(loud);

    const Bytes bytes = readWholeFile(folder.file("mixed.raw"));
    // The bound counts a second as 22050 four-byte frames, which is 16-bit stereo.
    ASSERT_GT(bytes.size(), 22050u * 4) << "at least a second of sound";
    size_t clipped = 0;
    int peak = 0;
    // Each little-endian byte pair is one signed 16-bit sample, and a value at either limit counts
    // as clipped.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const int value = int16_t(uint16_t(bytes[i] | bytes[i + 1] << 8));
        clipped += value >= 32767 || value <= -32768;
        peak = std::max(peak, std::abs(value));
    }
    EXPECT_EQ(clipped, 0u);
    EXPECT_GT(peak, 32767 / 2) << "turned down, not silenced";
}

TEST_F(SoundOnDisk, VoicesPlayAtTheEffectsVolumeWhileThereIsRoom)
{
    writeArchive({{"LOUD.WAV", waveFile(3000, 64)}});
    openSound();
    openVoices();
    createVoices();
    Sample* loud = loadSample("LOUD.WAV");
    ASSERT_NE(loud, nullptr);
    // The first play gets voice 1 at full volume. Once effectsVolume is 50, the next play on voice
    // 2 is set to half of the mixer's full volume.
    playSample(loud);
    EXPECT_EQ(Mix_Volume(1, -1), MIX_MAX_VOLUME);
    matchSettings.effectsVolume = 50;
    playSample(loud);
    EXPECT_EQ(Mix_Volume(2, -1), MIX_MAX_VOLUME / 2);
    closeSound();
    freeSample(loud);
}

} // namespace
