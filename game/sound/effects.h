// The sound effects a round loads, by name, in the order the round loads them.
#pragma once

#include <cstdint>

struct Sample;

enum EffectSample : int32_t {
    sampleExplosion,    // "EXPLO.WAV"
    sampleShot,         // "SHOT.WAV"
    sampleShot2,        // "SHOT2.WAV"
    sampleVolts,        // "VOLTS.WAV"
    sampleBoing,        // "BOING.WAV"
    sampleInvert,       // "INVERT.WAV"
    sampleRicochet,     // "RICHOCH.WAV"
    sampleAbsorb,       // "ABSORB2.WAV"
    samplePop,          // "POP.WAV"
    sampleFire,         // "FIRE.WAV"
    sampleRepel,        // "REPEL.WAV"
    sampleSplit,        // "SPLIT.WAV"
    sampleDirt,         // "DIRT.WAV"
    sampleGenesis,      // "GENESIS.WAV"
    sampleClick,        // "CLICK.WAV"
    sampleShipBounce,   // "SHIPBOU.WAV"
    samplePanel,        // "PANEL.WAV"
    sampleMouseClick,   // "MCLICK.WAV"
    sampleIgnite,       // "IGNITE.WAV"
    sampleFadeOut,      // "FADEOUT.WAV"
    sampleShrink,       // "SHRINK.WAV"
    sampleCoin,         // "COIN.WAV"
    sampleChatBeep,     // "CHATBEEP.WAV"
    effectSampleCount,
};

// Null until loaded, and whenever sound is off (every play call accepts that).
extern Sample* effectSamples[effectSampleCount];

// Round set-up loads them all in enum order; the round's clean-up frees them.
void loadEffectSamples();
void freeEffectSamples();

// Plays one effect on the next voice; returns what playSample returns.
int playEffect(EffectSample sample);
// Loops one effect; returns its voice for stopVoice, or -1.
int playEffectLooped(EffectSample sample);
// While on, effects are not played (0 and -1 as for a missing sample): a match being caught up
// at full speed would otherwise be a roar.
void muteEffects(bool on);
