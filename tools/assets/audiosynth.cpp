/*
 * Supplies the synthesis building blocks: xorshift noise, a phase-accumulating oscillator,
 * waveforms with and without edge correction, a state-variable filter, envelopes,
 * note-to-frequency conversion and whole-signal post-processing. Oscillator::step yields the phase
 * for the current sample, and that phase is fed to a wave function; sawWave and squareWave also
 * need that sample's hz/rate as their increment. A Filter keeps integrator state between calls, so
 * it is run once per sample, in order, and its low, band and high outputs are read afterwards.
 */
#include "tools/assets/audio.h"

#include <algorithm>
#include <cmath>

float NoiseSource::next()
{
    return uniform() * 2.0f - 1.0f;
}

// Xorshift with shifts 13, 17 and 5. A state of zero stays zero forever, so every seed must be
// nonzero.
float NoiseSource::uniform()
{
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<float>(state >> 8) / 16777216.0f;
}

// Returns the phase from before the advance and wraps the new phase into [0,1). For example, phase
// 0.9 with an increment of 0.1 returns 0.9 and stores 0.0.
double Oscillator::step(double hz, double rate)
{
    const double before = phase;
    phase += hz / rate;
    phase -= std::floor(phase);
    return before;
}

float sineWave(double phase)
{
    return static_cast<float>(std::sin(2.0 * 3.14159265358979323846 * phase));
}

float triangleWave(double phase)
{
    return static_cast<float>(phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase);
}

// The polynomial correction that rounds off a step of a naive wave within one sample.
static double stepCorrection(double phase, double increment)
{
    // Works only within one increment on either side of the wrap at phase 0. At the wrap the
    // correction is -1 just after it and +1 just before it, which rounds off the naive jump of 2.
    if (increment <= 0)
        return 0;
    if (phase < increment) {
        const double t = phase / increment;
        return t + t - t * t - 1.0;
    }
    if (phase > 1.0 - increment) {
        const double t = (phase - 1.0) / increment;
        return t * t + t + t + 1.0;
    }
    return 0;
}

float sawWave(double phase, double increment)
{
    return static_cast<float>(2.0 * phase - 1.0 - stepCorrection(phase, increment));
}

// The square wave has two edges: a rise at phase 0, corrected directly, and a fall at 0.5,
// corrected using the phase shifted by half a cycle.
float squareWave(double phase, double increment)
{
    double value = phase < 0.5 ? 1.0 : -1.0;
    value += stepCorrection(phase, increment);
    double shifted = phase + 0.5;
    shifted -= std::floor(shifted);
    value -= stepCorrection(shifted, increment);
    return static_cast<float>(value);
}

void Filter::run(float input, float cutoffHz, float resonanceQ, float rate)
{
    // Clamping keeps tan finite below Nyquist, and the floor on Q caps k at 10. For example, 1000
    // Hz at a rate of 4000 gives g = tan(pi/4) = 1.
    const float cutoff = std::clamp(cutoffHz, 10.0f, rate * 0.45f);
    const float g = std::tan(pi * cutoff / rate);
    const float k = 1.0f / std::max(resonanceQ, 0.1f);
    const float a1 = 1.0f / (1.0f + g * (g + k));
    const float a2 = g * a1;
    const float a3 = g * a2;
    const float v3 = input - ic2;
    const float v1 = a1 * ic1 + a2 * v3;
    const float v2 = ic2 + a2 * ic1 + a3 * v3;
    ic1 = 2.0f * v1 - ic1;
    ic2 = 2.0f * v2 - ic2;
    low = v2;
    band = v1;
    high = input - k * v1 - v2;
}

float exponentialDecay(float seconds, float timeConstant)
{
    // Negative time returns 0, so a sound that has not started yet stays silent.
    return seconds < 0 ? 0.0f : std::exp(-seconds / timeConstant);
}

float hitEnvelope(float seconds, float attack, float timeConstant)
{
    if (seconds < 0)
        return 0;
    if (seconds < attack)
        return seconds / attack;
    return std::exp(-(seconds - attack) / timeConstant);
}

double noteFrequency(double note)
{
    // MIDI numbering, with note 69 at 440 Hz; note 81 gives 880 Hz.
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

void normalise(Signal& signal, float peak)
{
    float largest = 0;
    for (float value : signal)
        largest = std::max(largest, std::fabs(value));
    // An all-zero or empty signal is left unchanged, which avoids dividing by zero.
    if (largest <= 0)
        return;
    const float scale = peak / largest;
    for (float& value : signal)
        value *= scale;
}

void softenEdges(Signal& signal, int rampSamples)
{
    const int count = static_cast<int>(signal.size());
    // The ramp is capped at half the length so the two fades cannot overlap. The first and last
    // samples get weight 0.
    const int ramp = std::min(rampSamples, count / 2);
    for (int i = 0; i < ramp; ++i) {
        const float weight = static_cast<float>(i) / static_cast<float>(ramp);
        signal[i] *= weight;
        signal[count - 1 - i] *= weight;
    }
}
