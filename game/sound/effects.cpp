/*
 * Loads a fixed list of effect WAV files into the effectSamples table and plays them by
 * EffectSample index, unless effects are muted.
 */
#include "game/sound/effects.h"

#include "game/sound/sound.h"

namespace {

// The name at position i is loaded into effectSamples[i], the slot playEffect reads for
// EffectSample i.
constexpr const char* effectNames[effectSampleCount] = {
    "EXPLO.WAV",  "SHOT.WAV",    "SHOT2.WAV",   "VOLTS.WAV",   "BOING.WAV",   "INVERT.WAV",
    "RICHOCH.WAV", "ABSORB2.WAV", "POP.WAV",    "FIRE.WAV",    "REPEL.WAV",   "SPLIT.WAV",
    "DIRT.WAV",   "GENESIS.WAV", "CLICK.WAV",   "SHIPBOU.WAV", "PANEL.WAV",   "MCLICK.WAV",
    "IGNITE.WAV", "FADEOUT.WAV", "SHRINK.WAV",  "COIN.WAV",    "CHATBEEP.WAV",
};

bool muted = false;

}  // namespace

Sample* effectSamples[effectSampleCount] = {};

void loadEffectSamples()
{
    for (int32_t i = 0; i < effectSampleCount; ++i) {
        // Freeing first lets a second load replace the old samples rather than keep them.
        freeSample(effectSamples[i]);
        effectSamples[i] = loadSample(effectNames[i]);
    }
}

void freeEffectSamples()
{
    for (Sample*& sample : effectSamples) {
        freeSample(sample);
        // Set to null so a later load or free finds nothing to free again.
        sample = nullptr;
    }
}

int playEffect(EffectSample sample)
{
    // Muted, playEffect gives 0 while playEffectLooped gives -1.
    return muted ? 0 : playSample(effectSamples[sample]);
}

int playEffectLooped(EffectSample sample)
{
    return muted ? -1 : playSampleLooped(effectSamples[sample]);
}

void muteEffects(bool on)
{
    muted = on;
}
