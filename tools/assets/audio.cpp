// Sound samples and music modules of the data folder, all synthesised here.
#include "tools/assets/audio.h"

void makeAudioAssets(AssetOutput& out)
{
    for (const EffectSound& sound : makeEffectSounds())
        out.addArchiveEntry(sound.name, wavFile(sound.signal, effectRate));
    const std::vector<ModSample> instruments = makeInstruments();
    for (const Song& song : allSongs())
        out.addArchiveEntry(song.fileName, modFile(composeSong(song, instruments)));
}
