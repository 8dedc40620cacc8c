// What the audio generators share: the synthesis kit, the WAV and ProTracker writers and the
// song composer. Everything here is deterministic: noise comes from seeded generators only.
#pragma once

#include "tools/assets/assets.h"

#include <cstdint>
#include <string>
#include <vector>

using Signal = std::vector<float>;

constexpr float pi = 3.14159265358979f;

// White noise in [-1, 1) from a xorshift generator; each sound seeds its own.
struct NoiseSource {
    uint32_t state;
    float next();
    float uniform();  // [0, 1)
};

// A phase accumulator in cycles; the wave functions below read its phase.
struct Oscillator {
    double phase = 0;
    // Returns the phase before stepping by hz at the given sample rate.
    double step(double hz, double rate);
};

float sineWave(double phase);
float triangleWave(double phase);
// Saw and square with their steps smoothed over one sample, so sweeps do not alias harshly.
float sawWave(double phase, double increment);
float squareWave(double phase, double increment);

// A state-variable filter whose cutoff may change every sample.
struct Filter {
    float ic1 = 0, ic2 = 0;
    float low = 0, band = 0, high = 0;
    void run(float input, float cutoffHz, float resonanceQ, float rate);
};

float exponentialDecay(float seconds, float timeConstant);
// 0 before start, rises linearly over attack, then decays with timeConstant.
float hitEnvelope(float seconds, float attack, float timeConstant);
// MIDI note number to frequency (69 = 440 Hz).
double noteFrequency(double note);

// Scales so the largest magnitude is peak.
void normalise(Signal& signal, float peak);
// Short linear ramps at both ends, so a sample never starts or stops on a jump.
void softenEdges(Signal& signal, int rampSamples);

// audiowav.cpp
constexpr int effectRate = 22050;
// A mono 16-bit PCM RIFF WAVE file.
Bytes wavFile(const Signal& signal, int rate);
// The effect samples by archive name.
struct EffectSound {
    std::string name;
    Signal signal;
};
std::vector<EffectSound> makeEffectSounds();

// audiomod.cpp: a 4-channel ProTracker ("M.K.") module.
constexpr int modChannels = 4;
constexpr int modRows = 64;
constexpr int modMaxSamples = 31;
// The rate at which a sample plays at the middle C, period 428 (PAL clock).
constexpr double modMiddleRate = 7093789.2 / (2 * 428);

struct ModSample {
    std::string name;
    std::vector<int8_t> data;  // even length
    int loopStart = 0;         // bytes, even
    int loopLength = 0;        // bytes, even; 0 for a one-shot sample
    int volume = 64;
};

struct ModCell {
    int sample = 0;  // 1..31, 0 for none
    int note = -1;   // 0..35 (C-1 .. B-3), -1 for none
    int effect = 0;
    int parameter = 0;
};

struct ModPattern {
    ModCell cells[modRows][modChannels];
};

struct ModModule {
    std::string title;
    std::vector<ModSample> samples;  // at most 31
    std::vector<ModPattern> patterns;
    std::vector<int> order;          // pattern numbers, 1 to 128 entries
};

// Throws std::runtime_error when the module cannot be written (too many samples or patterns).
Bytes modFile(const ModModule& module);

// audioinstruments.cpp: the synthesised instruments every module carries, by sample number.
enum ModInstrument {
    instrumentKick = 1,
    instrumentSnare,
    instrumentHat,
    instrumentOpenHat,
    instrumentCrash,
    instrumentBass,
    instrumentPad,
    instrumentLead,
    instrumentPluck,
    instrumentBell,
    instrumentStrings,
    instrumentSquareLead,
    instrumentCount
};
// Lowest MIDI note each instrument plays (its note C-1); drums play at C-3 only.
int instrumentLowestNote(int instrument);
std::vector<ModSample> makeInstruments();

// audiocompose.cpp: turns a song written as chords, melodies and rhythm strings into patterns.
struct SongSection {
    const char* name;
    const char* chords;   // bars split by '|', each bar one or more chord names ("Am | F G")
    const char* melody;   // scale degrees with durations ("5:4 6 5 3:4"), may be empty
    const char* bass;     // 16 steps a bar, bars split by '|' and repeated
    const char* harmony;  // 16 steps a bar of chord-tone indices or 'p' for an arpeggiated chord
    const char* drums;    // 16 steps a bar of drum letters
    const char* fill;     // the drums of the section's last bar, empty for none
    int leadInstrument;
    int melodyOctave;     // shifts the melody by octaves
    int harmonyInstrument;
};

struct Song {
    const char* fileName;
    const char* title;
    int tempo;      // ProTracker tempo; a row is a sixteenth note at speed 6
    int keyNote;    // MIDI note of the melody's degree 1
    bool minor;
    std::vector<SongSection> sections;
    const char* order;  // section names in playing order
};

// Throws std::runtime_error naming the song and section when the song is malformed.
ModModule composeSong(const Song& song, const std::vector<ModSample>& instruments);

// audiosongs.cpp
std::vector<Song> allSongs();
