// The instruments of the music modules. Pitched instruments are additive: every partial is a
// whole multiple of the loop's own frequency, so the sustained part repeats exactly and the
// tracker can loop it forever without a click. Chorus comes from a second voice one cycle
// faster per loop, which beats slowly against the first.
#include "tools/assets/audio.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// Drums are made at twice the middle rate and always played at C-3, an octave up.
constexpr double drumRate = modMiddleRate * 2;

std::vector<int8_t> toSigned8(Signal signal)
{
    normalise(signal, 0.97f);
    std::vector<int8_t> data(signal.size() + signal.size() % 2);
    for (size_t i = 0; i < signal.size(); ++i)
        data[i] = static_cast<int8_t>(std::lround(std::clamp(signal[i], -1.0f, 1.0f) * 127.0f));
    return data;
}

struct PitchedRecipe {
    const char* name;
    int lowestNote;
    float attackSeconds;  // the part before the loop, where the partials may change
    float loopSeconds;    // about; a whole number of cycles is chosen
    int maxHarmonic;
    // Amplitude of harmonic h at time t; constant from attackSeconds on.
    std::function<float(int h, float t)> amplitude;
    float chorus;         // level of the beating second voice, 0 for none
    int volume;
};

ModSample pitchedSample(const PitchedRecipe& recipe)
{
    const double rate = modMiddleRate;
    const double target = noteFrequency(recipe.lowestNote + 12);
    // A whole number of cycles over an even number of samples, pitch kept within a few cents.
    const int cycles = std::max(1, static_cast<int>(std::lround(recipe.loopSeconds * target)));
    int loopLength = static_cast<int>(std::lround(cycles * rate / target));
    loopLength += loopLength % 2;
    const double fundamental = cycles * rate / loopLength;
    const double chorusFundamental = (cycles + 1) * rate / loopLength;
    int attackLength = static_cast<int>(recipe.attackSeconds * rate);
    attackLength += attackLength % 2;

    Signal signal(static_cast<size_t>(attackLength + loopLength));
    for (int h = 1; h <= recipe.maxHarmonic; ++h) {
        if (h * chorusFundamental > rate * 0.45)
            break;
        for (size_t i = 0; i < signal.size(); ++i) {
            const float t = static_cast<float>(std::min<size_t>(i, static_cast<size_t>(attackLength)) / rate);
            const float level = recipe.amplitude(h, t);
            const double x = static_cast<double>(i) / rate * h;
            float value = static_cast<float>(std::sin(2.0 * 3.14159265358979323846 * fundamental * x));
            if (recipe.chorus > 0)
                value += recipe.chorus * static_cast<float>(std::sin(2.0 * 3.14159265358979323846 * chorusFundamental * x + h));
            signal[i] += level * value;
        }
    }
    ModSample sample;
    sample.name = recipe.name;
    sample.data = toSigned8(signal);
    sample.loopStart = attackLength;
    sample.loopLength = loopLength;
    sample.volume = recipe.volume;
    return sample;
}

// A struck sound that dies away by itself: no loop.
ModSample oneShot(const char* name, double rate, float seconds, int volume,
                  const std::function<float(float t, NoiseSource&)>& make, uint32_t seed)
{
    NoiseSource noise{seed};
    Signal signal(static_cast<size_t>(seconds * rate));
    for (size_t i = 0; i < signal.size(); ++i)
        signal[i] = make(static_cast<float>(i / rate), noise);
    softenEdges(signal, 8);
    ModSample sample;
    sample.name = name;
    sample.data = toSigned8(signal);
    sample.volume = volume;
    return sample;
}

ModSample kick()
{
    Oscillator body;
    return oneShot("kick", drumRate, 0.38f, 64, [&](float t, NoiseSource& noise) {
        const double pitch = 44.0 + 120.0 * exponentialDecay(t, 0.03f);
        return sineWave(body.step(pitch, drumRate)) * hitEnvelope(t, 0.001f, 0.12f) * 1.2f +
               noise.next() * hitEnvelope(t, 0.0005f, 0.003f) * 0.4f;
    }, 0x4b1c4u);
}

ModSample snare()
{
    Oscillator body;
    Filter crisp;
    return oneShot("snare", drumRate, 0.28f, 52, [&](float t, NoiseSource& noise) {
        crisp.run(noise.next(), 3200.0f, 0.6f, static_cast<float>(drumRate));
        const double pitch = 180.0 + 60.0 * exponentialDecay(t, 0.02f);
        return sineWave(body.step(pitch, drumRate)) * hitEnvelope(t, 0.001f, 0.04f) * 0.7f +
               (crisp.band + crisp.high * 0.5f) * hitEnvelope(t, 0.001f, 0.07f) * 1.2f;
    }, 0x5a4e2u);
}

ModSample hat(const char* name, float seconds, float timeConstant, int volume, uint32_t seed)
{
    Filter air;
    return oneShot(name, drumRate, seconds, volume, [&](float t, NoiseSource& noise) {
        air.run(noise.next(), 6500.0f, 0.9f, static_cast<float>(drumRate));
        return air.high * hitEnvelope(t, 0.0005f, timeConstant);
    }, seed);
}

// The crash carries a kick inside it: the drum channel plays one sound at a time, and a
// crash almost always lands on a downbeat.
ModSample crash()
{
    Oscillator body, shimmerA, shimmerB;
    Filter air;
    return oneShot("crash", drumRate, 1.3f, 50, [&](float t, NoiseSource& noise) {
        air.run(noise.next(), 4500.0f, 0.7f, static_cast<float>(drumRate));
        const float metal = sineWave(shimmerA.step(3127.0, drumRate)) * sineWave(shimmerB.step(4413.0, drumRate));
        const double pitch = 44.0 + 120.0 * exponentialDecay(t, 0.03f);
        return (air.high + air.band * 0.5f + metal * 0.3f) * hitEnvelope(t, 0.001f, 0.45f) * 0.8f +
               sineWave(body.step(pitch, drumRate)) * hitEnvelope(t, 0.001f, 0.12f) * 1.1f;
    }, 0xc2a5bu);
}

ModSample pluck()
{
    constexpr double rate = modMiddleRate;
    const double hz = noteFrequency(instrumentLowestNote(instrumentPluck) + 12);
    return oneShot("pluck", rate, 0.9f, 36, [&](float t, NoiseSource&) {
        float sum = 0;
        for (int h = 1; h * hz < rate * 0.45; ++h) {
            const float level = (h % 2 == 1 ? 1.0f : 0.5f) / static_cast<float>(h) *
                                exponentialDecay(t, 0.35f / std::pow(static_cast<float>(h), 0.8f));
            sum += level * static_cast<float>(std::sin(2.0 * 3.14159265358979323846 * hz * h * t));
        }
        return sum * std::min(1.0f, t / 0.002f);
    }, 1);
}

// Bell partials are not harmonic; the bell dies away before the sample ends, so no loop.
ModSample bell()
{
    constexpr double rate = modMiddleRate;
    constexpr float partials[] = {1.0f, 2.0f, 3.0f, 4.16f, 5.43f};
    constexpr float levels[] = {1.0f, 0.5f, 0.25f, 0.2f, 0.12f};
    const double hz = noteFrequency(instrumentLowestNote(instrumentBell) + 12);
    return oneShot("bell", rate, 1.4f, 40, [&](float t, NoiseSource&) {
        float sum = 0;
        for (int i = 0; i < 5; ++i) {
            if (hz * partials[i] < rate * 0.45)
                sum += levels[i] * exponentialDecay(t, 0.6f / (1.0f + static_cast<float>(i))) *
                       static_cast<float>(std::sin(2.0 * 3.14159265358979323846 * hz * partials[i] * t));
        }
        return sum * std::min(1.0f, t / 0.002f);
    }, 1);
}

// Softens harmonics above the cutoff harmonic, like a gentle low-pass.
float rolloff(int h, float cutoffHarmonic)
{
    const float ratio = static_cast<float>(h) / cutoffHarmonic;
    return 1.0f / (1.0f + ratio * ratio);
}

} // namespace

int instrumentLowestNote(int instrument)
{
    switch (instrument) {
    case instrumentBass:
        return 24;
    case instrumentBell:
        return 60;
    case instrumentPad:
    case instrumentLead:
    case instrumentPluck:
    case instrumentStrings:
    case instrumentSquareLead:
        return 48;
    default:
        return 36;  // drums: C-3 is their own pitch
    }
}

std::vector<ModSample> makeInstruments()
{
    auto saw = [](int h) { return 1.0f / static_cast<float>(h); };
    auto square = [](int h) { return h % 2 == 1 ? 1.0f / static_cast<float>(h) : 0.0f; };
    std::vector<ModSample> samples(instrumentCount - 1);
    samples[instrumentKick - 1] = kick();
    samples[instrumentSnare - 1] = snare();
    samples[instrumentHat - 1] = hat("hat", 0.07f, 0.014f, 30, 0x4a7u);
    samples[instrumentOpenHat - 1] = hat("open hat", 0.4f, 0.11f, 30, 0x09e4u);
    samples[instrumentCrash - 1] = crash();
    samples[instrumentBass - 1] = pitchedSample({"bass", instrumentLowestNote(instrumentBass), 0.12f, 0.25f, 40,
        [&](int h, float t) { return saw(h) * rolloff(h, 4.0f + 14.0f * exponentialDecay(t, 0.04f)) * (1.0f + 0.4f * exponentialDecay(t, 0.03f)); },
        0.0f, 56});
    samples[instrumentPad - 1] = pitchedSample({"pad", instrumentLowestNote(instrumentPad), 0.03f, 0.5f, 24,
        [&](int h, float t) { return square(h) * rolloff(h, 6.0f) * std::min(1.0f, t / 0.03f); },
        0.8f, 26});
    samples[instrumentLead - 1] = pitchedSample({"lead", instrumentLowestNote(instrumentLead), 0.15f, 0.4f, 24,
        [&](int h, float t) { return (saw(h) + 0.6f * square(h)) * rolloff(h, 6.0f + 10.0f * exponentialDecay(t, 0.06f)); },
        0.45f, 42});
    samples[instrumentPluck - 1] = pluck();
    samples[instrumentBell - 1] = bell();
    samples[instrumentStrings - 1] = pitchedSample({"strings", instrumentLowestNote(instrumentStrings), 0.3f, 1.0f, 24,
        [&](int h, float t) { return saw(h) * rolloff(h, 5.0f) * std::min(1.0f, t / 0.3f); },
        0.9f, 30});
    samples[instrumentSquareLead - 1] = pitchedSample({"square lead", instrumentLowestNote(instrumentSquareLead), 0.05f, 0.3f, 24,
        [&](int h, float) { return square(h) * rolloff(h, 9.0f); },
        0.0f, 34});
    return samples;
}
