#include "game/sound/sound.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "game/base/matchdata.h"
#include "game/base/debugoutput.h"
#include "game/sound/archive.h"
#include "platform/headless.h"
#include "platform/screen.h"

NowPlaying nowPlaying;

namespace {

constexpr int deviceRate = 22050;
constexpr int mixBufferFrames = 1024;

struct MusicSlot {
    Mix_Music* music = nullptr;
    std::vector<uint8_t> bytes;   // the module player may read from these while it plays
};

constexpr int32_t fullScale = 32767;   // the loudest a mixed 16-bit sample can be

bool deviceOpen = false;
bool voicesOpen = false;
bool effectVoicesReady = false;
MusicSlot musicSlots[musicSlotCount];

// The game speaks the old library's volumes, full at 64; the mixer's full is 128.
int mixerVolume(int32_t volume, int32_t fullScale)
{
    if (volume <= 0)
        return 0;
    if (volume >= fullScale)
        return MIX_MAX_VOLUME;
    return volume * MIX_MAX_VOLUME / fullScale;
}

// An archive entry's bytes; empty when it is missing or cut short, so nothing half-read is
// handed to a decoder. Read in blocks so a hostile size never reserves more than the file has.
std::vector<uint8_t> readArchiveEntry(const char* name)
{
    std::vector<uint8_t> bytes;
    const int32_t size = archiveFind(name);
    std::FILE* data = archiveDataFile();
    if (size <= 0 || !data)
        return bytes;
    constexpr size_t blockBytes = 65536;
    while (bytes.size() < size_t(size)) {
        const size_t wanted = std::min(blockBytes, size_t(size) - bytes.size());
        const size_t start = bytes.size();
        bytes.resize(start + wanted);
        if (std::fread(bytes.data() + start, 1, wanted, data) != wanted)
            return {};
    }
    return bytes;
}

bool validSlot(int32_t slot)
{
    return slot >= 0 && slot < musicSlotCount;
}

void emptySlot(MusicSlot* slot)
{
    if (slot->music)
        Mix_FreeMusic(slot->music);
    slot->music = nullptr;
    slot->bytes.clear();
    slot->bytes.shrink_to_fit();
}

// The audio libraries under the mixer write a line for every device they try and fail; the
// person gets the one line that matters instead, unless he asked for everything. Returns the
// descriptor to restore, or -1 when nothing was redirected.
int quietStandardError()
{
    if (verboseOutput())
        return -1;
    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    const int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved < 0 || nowhere < 0 || dup2(nowhere, STDERR_FILENO) < 0) {
        if (nowhere >= 0)
            close(nowhere);
        if (saved >= 0)
            close(saved);
        return -1;
    }
    close(nowhere);
    return saved;
}

void restoreStandardError(int saved)
{
    if (saved < 0)
        return;
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
}

// The largest magnitude in the chunk as the mixer holds it (signed 16-bit, the device's
// format).
int32_t chunkPeak(const Mix_Chunk* chunk)
{
    int32_t peak = 0;
    const auto* values = reinterpret_cast<const Sint16*>(chunk->abuf);
    for (Uint32 i = 0; i < chunk->alen / sizeof(Sint16); ++i)
        peak = std::max(peak, std::abs(int32_t(values[i])));
    return peak;
}

bool effectsPlayable()
{
    return matchSettings.soundOn && deviceOpen && effectVoicesReady;
}

bool musicPlayable()
{
    return matchSettings.musicOn && deviceOpen;
}

// The mixer adds voices and clips the sum. So the voices playing together are turned down as
// a whole until the loudest moment they and the music can make fits the full scale; a lone
// voice plays at the effects volume.
void balanceVoices(int startingVoice = -1)
{
    if (!effectsPlayable())
        return;
    int64_t musicPeak = 0;
    if (musicPlayable() && Mix_PlayingMusic())
        musicPeak = int64_t(fullScale) * Mix_VolumeMusic(-1) / MIX_MAX_VOLUME;
    const int64_t room = std::max<int64_t>(0, fullScale - musicPeak);
    int64_t peaks = 0;
    for (int voice = 0; voice < effectVoiceCount; ++voice) {
        const Sample* sample = nowPlaying.voiceSamples[voice];
        if (sample != nullptr && (voice == startingVoice || Mix_Playing(voice)))
            peaks += sample->peak;
    }
    int64_t volume = int64_t(MIX_MAX_VOLUME) * matchSettings.effectsVolume / fullVolumePercent;
    if (peaks * volume > room * MIX_MAX_VOLUME)
        volume = room * MIX_MAX_VOLUME / peaks;
    for (int voice = 0; voice < effectVoiceCount; ++voice)
        Mix_Volume(voice, int(volume));
}

} // namespace

void openSound()
{
    if (!matchSettings.soundOn || deviceOpen || headlessMode())
        return;
    // Whatever output device works is the one we accept; without one the game runs silent.
    const int savedError = quietStandardError();
    const bool audioStarted = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    const bool opened =
        audioStarted && Mix_OpenAudio(deviceRate, AUDIO_S16SYS, 2, mixBufferFrames) == 0;
    restoreStandardError(savedError);
    if (!opened) {
        std::fprintf(stderr, "sb: no sound device (%s); playing without sound\n",
                     SDL_GetError());
        if (audioStarted)
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        matchSettings.soundOn = 0;
        matchSettings.musicOn = 0;
        return;
    }
    deviceOpen = true;
    for (MusicSlot& slot : musicSlots)
        emptySlot(&slot);
}

void openVoices()
{
    if (!matchSettings.soundOn || !deviceOpen)
        return;
    Mix_AllocateChannels(voiceCount);
    voicesOpen = true;
}

void createVoices()
{
    if (!matchSettings.soundOn || !voicesOpen)
        return;
    effectVoicesReady = true;
}

void closeSound()
{
    // Closing frees whatever is open even if the options changed since it was opened.
    if (!deviceOpen)
        return;
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    nowPlaying.musicSlot = -1;
    for (MusicSlot& slot : musicSlots)
        emptySlot(&slot);
    effectVoicesReady = false;
    voicesOpen = false;
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    deviceOpen = false;
}

void loadMusic(int32_t slot, const char* name)
{
    if (!musicPlayable() || !validSlot(slot))
        return;
    MusicSlot& target = musicSlots[slot];
    if (nowPlaying.musicSlot == slot)
        stopMusic();
    emptySlot(&target);
    target.bytes = readArchiveEntry(name);
    if (target.bytes.empty())
        return;
    target.music = Mix_LoadMUS_RW(SDL_RWFromConstMem(target.bytes.data(), int(target.bytes.size())), 1);
    if (!target.music)
        emptySlot(&target);
}

void playMusic(int32_t slot)
{
    if (!appActive || !musicPlayable() || !validSlot(slot) || !musicSlots[slot].music)
        return;
    // Starting a piece also ends a pause left from losing activation.
    if (Mix_PlayMusic(musicSlots[slot].music, -1) == 0)
        nowPlaying.musicSlot = slot;
    balanceVoices();
}

void setMusicVolume(int32_t volume)
{
    if (!musicPlayable())
        return;
    Mix_VolumeMusic(mixerVolume(volume, fullMusicVolume) * matchSettings.musicVolume / fullVolumePercent);
    balanceVoices();
}

void stopMusic()
{
    if (!matchSettings.musicOn || nowPlaying.musicSlot == -1)
        return;
    Mix_HaltMusic();
    nowPlaying.musicSlot = -1;
}

void freeMusic(int32_t slot)
{
    stopMusic();
    if (validSlot(slot))
        emptySlot(&musicSlots[slot]);
}

Sample* loadSample(const char* name)
{
    if (!matchSettings.soundOn || !deviceOpen)
        return nullptr;
    std::vector<uint8_t> bytes = readArchiveEntry(name);
    if (bytes.empty())
        return nullptr;
    // The mixer converts the wave into its own buffer, so the bytes may go afterwards.
    Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 1);
    if (!chunk)
        return nullptr;
    return new Sample{chunk, false, chunkPeak(chunk)};
}

void freeSample(Sample* sample)
{
    if (!sample)
        return;
    for (const Sample*& playing : nowPlaying.voiceSamples) {
        if (playing == sample)
            playing = nullptr;
    }
    Mix_FreeChunk(sample->chunk);
    delete sample;
}

int playSample(Sample* sample)
{
    if (!sample || !appActive || !effectsPlayable())
        return 0;
    nowPlaying.lastVoice = (nowPlaying.lastVoice + 1) % effectVoiceCount;
    // The others make room before the mixer can mix the new voice.
    Mix_HaltChannel(nowPlaying.lastVoice);
    nowPlaying.voiceSamples[nowPlaying.lastVoice] = sample;
    balanceVoices(nowPlaying.lastVoice);
    const int loops = sample->looped ? -1 : 0;
    return Mix_PlayChannel(nowPlaying.lastVoice, sample->chunk, loops) >= 0 ? 1 : 0;
}

int playSampleLooped(Sample* sample)
{
    if (!sample)
        return -1;
    sample->looped = true;
    return playSample(sample) ? nowPlaying.lastVoice : -1;
}

void stopVoice(int voice)
{
    if (!effectsPlayable() || voice < 0 || voice >= effectVoiceCount)
        return;
    Mix_HaltChannel(voice);
}

void stopAllVoices()
{
    for (int voice = 0; voice < effectVoiceCount; ++voice)
        stopVoice(voice);
}

void pauseAudio()
{
    stopAllVoices();
    if (musicPlayable() && nowPlaying.musicSlot != -1)
        Mix_PauseMusic();
}

void resumeAudio()
{
    if (musicPlayable() && nowPlaying.musicSlot != -1)
        Mix_ResumeMusic();
}

void resetSound()
{
    closeSound();
    nowPlaying = NowPlaying{};
}
