// Sound effects and music: eight effect voices taken in rotation and one module player, all
// gated by the player's options (soundOn, musicOn) and by the window's activation (appActive, platform/screen.h).
// Samples and modules come from "smash.wad" through the resource archive.
#pragma once

#include <cstdint>

struct Mix_Chunk;

constexpr int32_t voiceCount = 16;        // voices the mixer opens
constexpr int32_t effectVoiceCount = 8;   // of them, the ones effects rotate over
constexpr int32_t musicSlotCount = 4;
constexpr int32_t fullMusicVolume = 64;   // setMusicVolume's full scale; the game uses up to 32

// A loaded wave. Once played looped it loops whenever it plays, as a looping wave does.
struct Sample {
    Mix_Chunk* chunk = nullptr;
    bool looped = false;
    int32_t peak = 0;   // the largest magnitude of its 16-bit samples
};

// What the voices and the module player are playing now.
struct NowPlaying {
    int32_t musicSlot = -1;  // the slot of the module now playing, or -1
    int32_t lastVoice = 0;   // the effect voice started last
    const Sample* voiceSamples[effectVoiceCount] = {};  // what each effect voice started last
};
extern NowPlaying nowPlaying;

// Opens the output device and empties the module slots; with no working device, switches
// soundOn and musicOn off so the game runs silent. Opens nothing when soundOn is clear or in
// headless runs (then every operation below stays silent).
void openSound();
void openVoices();
void createVoices();
void closeSound();

// Music: each a no-op while musicOn is clear. Slots outside 0..3 are ignored.
void loadMusic(int32_t slot, const char* name);
void playMusic(int32_t slot);
void setMusicVolume(int32_t volume);   // 0 silent .. fullMusicVolume
void stopMusic();
void freeMusic(int32_t slot);

// Effects. loadSample returns null when soundOn is clear, no device is open or the archive
// has no such entry; every other call accepts null.
Sample* loadSample(const char* name);
void freeSample(Sample* sample);
// 1 when the sample started on the next effect voice (cutting off what played there), else 0.
int playSample(Sample* sample);
// Plays the sample looped; returns the effect voice it plays on for stopVoice, or -1 when
// nothing started.
int playSampleLooped(Sample* sample);
void stopVoice(int voice);   // an effect voice 0..7; anything else is ignored
void stopAllVoices();

// Losing activation silences the effects and pauses the music; regaining it resumes the music.
void pauseAudio();
void resumeAudio();

// Closes everything and returns the layer's globals to their start-up values.
void resetSound();
