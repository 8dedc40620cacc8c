// The sound effects: each is a small synthesis recipe shaped to be recognised at its event.
#include "tools/assets/audio.h"
#include "tools/assets/formats.h"

#include <algorithm>
#include <cmath>

namespace {

// Every effect is rendered at effectRate; dt is the time between two samples.
constexpr float rate = static_cast<float>(effectRate);
constexpr float dt = 1.0f / rate;

// Calls make(t) for every sample of a sound of the given length.
template <typename Maker>
Signal render(float seconds, Maker make)
{
    // The sample count truncates seconds × rate, and each call gets the time i·dt of its sample,
    // so the makers' state advances exactly once per sample.
    Signal signal(static_cast<size_t>(seconds * rate));
    for (size_t i = 0; i < signal.size(); ++i)
        signal[i] = make(static_cast<float>(i) * dt);
    return signal;
}

// Sparse random clicks that each ring down quickly: the crackle of fire and debris.
struct Crackle {
    NoiseSource noise;
    float density;  // clicks per second
    float level = 0;
    // On each sample a new click starts with probability density·dt (70 per second at 0.0014 per
    // sample if the rate is 50000). Its level is 0.3 to 1.0 with a random sign, and it shrinks by
    // 0.93 per sample, falling to about half after 10 samples.
    float next()
    {
        if (noise.uniform() < density * dt)
            level = (noise.uniform() * 0.7f + 0.3f) * (noise.uniform() < 0.5f ? -1.0f : 1.0f);
        const float out = level * noise.next();
        level *= 0.93f;
        return out;
    }
};

// The fixed seeds make each render give the same samples every time. Both filters share one noise
// sample: the body's cutoff falls from 3400 toward 200 Hz, the rumble stays at 120 Hz, and the
// thump glides from 92 down to 32 Hz.
Signal explosion()
{
    NoiseSource noise{0x1234567u};
    Crackle crackle{{0x9e3779b9u}, 70.0f};
    Filter body, rumble;
    Oscillator thump;
    return render(1.6f, [&](float t) {
        const float n = noise.next();
        body.run(n, 200.0f + 3200.0f * exponentialDecay(t, 0.18f), 0.8f, rate);
        rumble.run(n, 120.0f, 1.2f, rate);
        const float drop = 32.0f + 60.0f * exponentialDecay(t, 0.12f);
        const float boom = sineWave(thump.step(drop, rate)) * hitEnvelope(t, 0.004f, 0.28f);
        return body.low * hitEnvelope(t, 0.003f, 0.38f) * 1.2f + rumble.low * 2.5f * hitEnvelope(t, 0.02f, 0.6f) +
               boom * 0.9f + crackle.next() * 0.35f * exponentialDecay(t, 0.5f);
    });
}

// A sine thump whose pitch falls from 245 to 55 Hz, a short band-passed crack at 1800 Hz, and a
// low-passed whoosh whose cutoff closes from 3000 toward 500 Hz.
Signal shot()
{
    NoiseSource noise{0x51f15eedu};
    Filter crack, whoosh;
    Oscillator body;
    return render(0.5f, [&](float t) {
        const float n = noise.next();
        crack.run(n, 1800.0f, 1.4f, rate);
        whoosh.run(n, 500.0f + 2500.0f * exponentialDecay(t, 0.08f), 0.7f, rate);
        const float pitch = 55.0f + 190.0f * exponentialDecay(t, 0.035f);
        return sineWave(body.step(pitch, rate)) * hitEnvelope(t, 0.002f, 0.09f) +
               crack.band * 1.3f * hitEnvelope(t, 0.001f, 0.03f) + whoosh.low * 0.8f * hitEnvelope(t, 0.01f, 0.16f);
    });
}

Signal volts()
{
    NoiseSource noise{0xbadc0deu};
    Filter buzz, sizzle;
    Oscillator saw, tremolo;
    float jitter = 0;
    return render(0.7f, [&](float t) {
        // A one-pole smoother turns white noise into slow drift, so the buzz pitch wanders instead
        // of jumping.
        jitter = jitter * 0.995f + noise.next() * 0.005f;
        const float hz = 70.0f + 90.0f * t + 400.0f * jitter;
        const double increment = hz / rate;
        const float wave = sawWave(saw.step(hz, rate), increment);
        buzz.run(wave, 900.0f + 1800.0f * t, 3.0f, rate);
        sizzle.run(noise.next(), 5000.0f, 0.7f, rate);
        const float flutter = 0.6f + 0.4f * sineWave(tremolo.step(31.0, rate));
        // Fades in over 0.4 s and then, after 0.6 s, falls linearly to zero at the 0.7 s end; at t
        // = 0.65 the factor is 0.5.
        const float shape = std::min(1.0f, t / 0.4f) * (t > 0.6f ? (0.7f - t) / 0.1f : 1.0f);
        // About one sample in fifty lets the sizzle through at full strength; the rest pass it at
        // a quarter.
        const float spark = noise.uniform() < 0.02f ? 1.0f : 0.25f;
        return (buzz.band * 0.9f + wave * 0.25f + sizzle.high * spark * 0.5f) * flutter * shape;
    });
}

Signal kickBlast()
{
    NoiseSource noise{0x00c0ffeeu};
    Filter swell;
    Oscillator body;
    return render(0.9f, [&](float t) {
        const float pitch = 34.0f + 80.0f * exponentialDecay(t, 0.09f);
        swell.run(noise.next(), 300.0f + 3000.0f * t, 1.5f, rate);
        // The band-passed swell grows linearly for 0.35 s, then decays from 1 with a 0.15 s time
        // constant.
        const float rise = t < 0.35f ? t / 0.35f : exponentialDecay(t - 0.35f, 0.15f);
        return sineWave(body.step(pitch, rate)) * hitEnvelope(t, 0.003f, 0.22f) * 1.2f + swell.band * rise * 1.4f;
    });
}

Signal ignite()
{
    NoiseSource noise{0x1617e001u};
    Filter hiss;
    Oscillator flutter, pop;
    return render(0.9f, [&](float t) {
        // The hiss cutoff climbs from 900 to 4400 Hz over the first 0.25 s, while the click slides
        // from 500 to 200 Hz within 50 ms.
        hiss.run(noise.next(), 900.0f + 3500.0f * std::min(1.0f, t / 0.25f), 1.2f, rate);
        const float wobble = 0.7f + 0.3f * sineWave(flutter.step(17.0, rate));
        const float click = sineWave(pop.step(500.0f - 300.0f * std::min(1.0f, t * 20.0f), rate)) *
                            hitEnvelope(t, 0.001f, 0.02f);
        return hiss.band * wobble * hitEnvelope(t, 0.03f, 0.35f) * 1.5f + click * 0.8f;
    });
}

Signal pop()
{
    NoiseSource noise{0x0b0bu};
    Oscillator body;
    Filter click;
    return render(0.25f, [&](float t) {
        // The pitch drops from 1080 Hz to 180 Hz with an 18 ms time constant; the click lasts only
        // a few milliseconds.
        const float pitch = 180.0f + 900.0f * exponentialDecay(t, 0.018f);
        click.run(noise.next(), 3000.0f, 0.8f, rate);
        return sineWave(body.step(pitch, rate)) * hitEnvelope(t, 0.001f, 0.05f) +
               click.band * hitEnvelope(t, 0.0005f, 0.008f) * 1.5f;
    });
}

Signal dirt()
{
    NoiseSource noise{0xd127u};
    NoiseSource grains{0x6a41u};
    Filter crunch;
    float grain = 0;
    float cutoff = 600.0f;
    return render(0.75f, [&](float t) {
        // About 28 grains a second, each with a new random level of 0.4 to 1.0 and a cutoff of 300
        // to 1200 Hz. The cutoff holds until the next grain, while the level fades by 0.9975 per
        // sample.
        if (grains.uniform() < 28.0f * dt) {
            grain = 0.4f + 0.6f * grains.uniform();
            cutoff = 300.0f + 900.0f * grains.uniform();
        }
        grain *= 0.9975f;
        crunch.run(noise.next(), cutoff, 1.0f, rate);
        return crunch.low * grain * hitEnvelope(t, 0.01f, 0.35f) * 2.0f;
    });
}

Signal ricochet()
{
    NoiseSource noise{0x71cc0u};
    Filter hit;
    Oscillator whine, vibrato;
    return render(0.75f, [&](float t) {
        hit.run(noise.next(), 2500.0f, 1.0f, rate);
        // The whine glides from 2800 Hz down toward 1100 Hz, with a 40 Hz vibrato at 23 Hz on top.
        const float pitch = 1100.0f + 1700.0f * exponentialDecay(t, 0.22f) + 40.0f * sineWave(vibrato.step(23.0, rate));
        const float tone = sineWave(whine.step(pitch, rate));
        return tone * hitEnvelope(t, 0.004f, 0.28f) * 0.8f + hit.band * hitEnvelope(t, 0.0005f, 0.012f) * 1.6f;
    });
}

Signal split()
{
    Oscillator tone;
    Filter soften;
    return render(0.36f, [&](float t) {
        // Two chirps share one oscillator: local time restarts at 0.14 s. Each chirp rises from
        // 600 to 1800 Hz over 0.1 s and then holds, and the second is played at full level instead
        // of 0.8.
        const float local = t < 0.14f ? t : t - 0.14f;
        const float pitch = 600.0f * std::pow(3.0f, std::min(1.0f, local / 0.1f));
        const double increment = pitch / rate;
        soften.run(squareWave(tone.step(pitch, rate), increment), 3500.0f, 0.7f, rate);
        const float level = t < 0.14f ? 0.8f : 1.0f;
        return soften.low * hitEnvelope(local, 0.002f, 0.05f) * level;
    });
}

// Burning: low roar, a breathing hiss and crackles, made seamless by blending its own tail
// into its head so the loop point cannot be heard.
Signal fire()
{
    constexpr float loopSeconds = 2.0f;
    constexpr float blendSeconds = 0.25f;
    NoiseSource noise{0xf12eu};
    Crackle crackle{{0xc4ac1eu}, 35.0f};
    Filter roar, hiss;
    Oscillator breath;
    Signal raw = render(loopSeconds + blendSeconds, [&](float) {
        const float n = noise.next();
        roar.run(n, 260.0f, 0.9f, rate);
        hiss.run(n, 2200.0f, 0.8f, rate);
        // At 1 Hz the breathing makes exactly two cycles in the 2-second loop, so its phase
        // matches at the seam.
        const float swell = 0.6f + 0.4f * sineWave(breath.step(1.0 / loopSeconds * 2.0, rate));
        return roar.low * 2.2f + hiss.band * 0.35f * swell + crackle.next() * 0.55f;
    });
    const size_t length = static_cast<size_t>(loopSeconds * rate);
    // Extra samples rendered past the loop, a quarter second's worth. Head sample i mixes in the
    // continuation raw[length+i]; at i = 0 that continuation is used alone, so the sound runs on
    // from the loop's last sample. The square-root weights keep the total power even across the
    // crossfade.
    const size_t blend = raw.size() - length;
    Signal looped(raw.begin(), raw.begin() + static_cast<long>(length));
    for (size_t i = 0; i < blend; ++i) {
        const float weight = static_cast<float>(i) / static_cast<float>(blend);
        looped[i] = raw[i] * std::sqrt(weight) + raw[length + i] * std::sqrt(1.0f - weight);
    }
    return looped;
}

Signal boing()
{
    Oscillator tone;
    return render(0.75f, [&](float t) {
        // An 11 Hz wobble of up to 120 Hz dies away while the base pitch glides from 140 to 300 Hz
        // in 0.2 s; tanh then rounds the sine toward a square.
        const float wobble = 120.0f * std::sin(2.0f * pi * 11.0f * t) * exponentialDecay(t, 0.25f);
        const float pitch = 140.0f + 160.0f * std::min(1.0f, t / 0.2f) + wobble;
        const float wave = sineWave(tone.step(pitch, rate));
        return std::tanh(wave * 2.0f) * hitEnvelope(t, 0.003f, 0.25f);
    });
}

// The bounce shield: a sweep that dives and springs back up, ring-modulated to sound metallic.
Signal invert()
{
    Oscillator sweep, ring;
    return render(0.55f, [&](float t) {
        const float turn = 0.16f;
        // The pitch falls from 1500 to 400 Hz by 0.16 s, then climbs to 2300 Hz over 0.25 s. The
        // ring factor at 1.41 × pitch varies between 0.2 and 1.0.
        const float pitch = t < turn ? 1500.0f - 1100.0f * (t / turn) : 400.0f + 1900.0f * std::min(1.0f, (t - turn) / 0.25f);
        const float tone = sineWave(sweep.step(pitch, rate)) * (0.6f + 0.4f * sineWave(ring.step(pitch * 1.41f, rate)));
        return tone * hitEnvelope(t, 0.003f, 0.2f);
    });
}

Signal repel()
{
    NoiseSource noise{0x2e9e1u};
    Filter whoosh;
    Oscillator humA, humB;
    return render(0.8f, [&](float t) {
        whoosh.run(noise.next(), 300.0f + 3000.0f * std::min(1.0f, t / 0.3f), 2.0f, rate);
        // Two hums, 110 Hz and 113.5 Hz rising at 60 Hz per second, beat faster and faster against
        // each other.
        const float hum = sineWave(humA.step(110.0, rate)) + sineWave(humB.step(113.5 + 60.0 * t, rate));
        const float shape = t < 0.12f ? t / 0.12f : exponentialDecay(t - 0.12f, 0.22f);
        return (hum * 0.5f + whoosh.band * 1.8f) * shape;
    });
}

// Absorbing is a sound running backwards: it swells as it sinks, then is swallowed.
Signal absorb()
{
    NoiseSource noise{0xab5u};
    Filter suck;
    Oscillator tone;
    return render(0.8f, [&](float t) {
        const float fall = std::min(1.0f, t / 0.7f);
        // Sweeps from 2000 Hz down to 150 Hz (2000 × 0.075) over 0.7 s, then holds; the narrow
        // band-pass and the sine at half the pitch follow it.
        const float pitch = 2000.0f * std::pow(0.075f, fall);
        suck.run(noise.next(), pitch, 4.0f, rate);
        // Rises as a square law until 0.65 s, then collapses with a 30 ms time constant.
        const float shape = t < 0.65f ? std::pow(t / 0.65f, 2.0f) : exponentialDecay(t - 0.65f, 0.03f);
        return (suck.band * 1.2f + sineWave(tone.step(pitch * 0.5f, rate)) * 0.6f) * shape;
    });
}

// A rising major arpeggio of bells over a swelling drone: a world being made.
Signal genesis()
{
    // MIDI C4 E4 G4 C5 E5 G5 C6, each bell entering 0.09 s after the one before. Every oscillator
    // runs from t = 0, but the negative envelope time keeps each bell silent until its start.
    constexpr int notes[] = {60, 64, 67, 72, 76, 79, 84};
    Oscillator bells[7], drone;
    return render(1.8f, [&](float t) {
        float sum = 0;
        for (int i = 0; i < 7; ++i) {
            const float start = 0.09f * static_cast<float>(i);
            const double hz = noteFrequency(notes[i]);
            const double phase = bells[i].step(hz, rate);
            sum += (sineWave(phase) + 0.3f * sineWave(phase * 2.0 - std::floor(phase * 2.0))) * hitEnvelope(t - start, 0.004f, 0.45f);
        }
        // The drone swells and fades as half a sine over the whole 1.8 s, returning to zero at the
        // end.
        const float swell = std::sin(pi * std::min(1.0f, t / 1.8f));
        return sum * 0.3f + sineWave(drone.step(noteFrequency(36), rate)) * swell * 0.5f;
    });
}

// Four ticks a loop, played round while health counts down; each dies away before the next.
Signal damageTicks()
{
    constexpr float spacing = 0.07f;
    Oscillator tone;
    return render(spacing * 4, [&](float t) {
        // Local time restarts every 70 ms and the pitch alternates between 1900 and 1600 Hz; the 6
        // ms decay lets each tick die out well before the next.
        const int tick = static_cast<int>(t / spacing);
        const float local = t - static_cast<float>(tick) * spacing;
        const float pitch = tick % 2 == 0 ? 1900.0f : 1600.0f;
        return sineWave(tone.step(pitch, rate)) * hitEnvelope(local, 0.001f, 0.006f);
    });
}

Signal shipBounce()
{
    NoiseSource noise{0x5b0u};
    Filter thud;
    Oscillator body;
    return render(0.35f, [&](float t) {
        thud.run(noise.next(), 400.0f, 0.8f, rate);
        // A sine thump falling from 120 to 50 Hz plus a burst of noise low-passed at 400 Hz.
        const float pitch = 50.0f + 70.0f * exponentialDecay(t, 0.04f);
        return sineWave(body.step(pitch, rate)) * hitEnvelope(t, 0.002f, 0.08f) + thud.low * 1.5f * hitEnvelope(t, 0.001f, 0.04f);
    });
}

// The panel's servo slide ending in a latch.
Signal panel()
{
    NoiseSource noise{0x9a4e1u};
    Filter servo, latch;
    Oscillator motor;
    return render(0.34f, [&](float t) {
        const float pitch = 140.0f + 120.0f * std::min(1.0f, t / 0.25f);
        servo.run(sawWave(motor.step(pitch, rate), pitch / rate), 900.0f, 2.0f, rate);
        latch.run(noise.next(), 2500.0f, 2.0f, rate);
        // The motor fades in over 30 ms and runs until 0.26 s, then stops within about 10 ms as
        // the latch click starts at that same moment.
        const float run = t < 0.26f ? std::min(1.0f, t / 0.03f) : exponentialDecay(t - 0.26f, 0.01f);
        return servo.low * run * 0.8f + latch.band * hitEnvelope(t - 0.26f, 0.0005f, 0.012f) * 2.0f;
    });
}

Signal mouseClick()
{
    Oscillator high, low;
    return render(0.06f, [&](float t) {
        // A 3200 Hz tick of about 4 ms over a 650 Hz body of about 10 ms.
        return sineWave(high.step(3200.0, rate)) * hitEnvelope(t, 0.0005f, 0.004f) +
               sineWave(low.step(650.0, rate)) * hitEnvelope(t, 0.0005f, 0.01f) * 0.6f;
    });
}

// Two bright chime notes, a fourth apart.
Signal coin()
{
    Oscillator first, second;
    return render(0.5f, [&](float t) {
        auto chime = [](Oscillator& osc, double hz) {
            const double phase = osc.step(hz, rate);
            return sineWave(phase) + 0.25f * sineWave(phase * 3.0 - std::floor(phase * 3.0));
        };
        // Notes 83 and 88 are five semitones apart. The second enters at 0.07 s, and from then on
        // the first plays at 30% of its level.
        const float a = chime(first, noteFrequency(83)) * hitEnvelope(t, 0.002f, 0.05f);
        const float b = chime(second, noteFrequency(88)) * hitEnvelope(t - 0.07f, 0.002f, 0.14f);
        return (t < 0.07f ? a : a * 0.3f) + b;
    });
}

// A ghostly minor chord that sinks and flutters away.
Signal fadeOut()
{
    // A minor triad plus a second copy of its root detuned by 0.12 semitone, so the two roots
    // beat. The whole chord bends down 5 semitones over 1.5 s while the tremolo speeds up from 7
    // Hz.
    constexpr double notes[] = {57, 60, 64, 57.12};
    Oscillator voices[4], tremolo;
    return render(1.6f, [&](float t) {
        const double bend = -5.0 * std::min(1.0f, t / 1.5f);
        float sum = 0;
        for (int i = 0; i < 4; ++i)
            sum += triangleWave(voices[i].step(noteFrequency(notes[i] + bend), rate));
        const float flutter = 0.7f + 0.3f * sineWave(tremolo.step(7.0 + 4.0 * t, rate));
        return sum * flutter * hitEnvelope(t, 0.05f, 0.5f);
    });
}

Signal shrink()
{
    Oscillator tone;
    Filter wah;
    return render(1.0f, [&](float t) {
        // The pitch falls from 800 to 60 Hz over 0.95 s, and the resonant low-pass follows at four
        // times the pitch.
        const float pitch = 800.0f * std::pow(0.075f, std::min(1.0f, t / 0.95f));
        wah.run(squareWave(tone.step(pitch, rate), pitch / rate), pitch * 4.0f, 3.0f, rate);
        return wah.low * hitEnvelope(t, 0.005f, 0.5f);
    });
}

Signal chatBeep()
{
    Oscillator tone;
    return render(0.26f, [&](float t) {
        // A second note (86) replaces the first (81) at 0.11 s on the same oscillator, so the
        // phase stays continuous; each note has an 8 ms fade-in.
        const bool second = t >= 0.11f;
        const float local = second ? t - 0.11f : t;
        const double hz = noteFrequency(second ? 86 : 81);
        const float shape = std::min(1.0f, local / 0.008f) * exponentialDecay(local, second ? 0.06f : 0.04f);
        return sineWave(tone.step(hz, rate)) * shape;
    });
}

// The title's strike: an impact, a boom and a long metallic ring.
Signal strike()
{
    // Inharmonic partials over 110 Hz; each higher partial decays faster, with time constants of
    // 1.2, 0.6, 0.4 and 0.3 s. The ring fades in over 10 ms so it does not click.
    constexpr float partials[] = {1.0f, 2.76f, 5.40f, 8.93f};
    constexpr float weights[] = {1.0f, 0.6f, 0.35f, 0.2f};
    NoiseSource noise{0x57121e3u};
    Filter blast;
    Oscillator boom, ring[4];
    return render(2.8f, [&](float t) {
        blast.run(noise.next(), 300.0f + 5000.0f * exponentialDecay(t, 0.1f), 0.8f, rate);
        const float low = sineWave(boom.step(35.0f + 60.0f * exponentialDecay(t, 0.15f), rate)) * hitEnvelope(t, 0.003f, 0.5f);
        float metal = 0;
        for (int i = 0; i < 4; ++i)
            metal += sineWave(ring[i].step(110.0f * partials[i], rate)) * weights[i] *
                     exponentialDecay(t, 1.2f / (1.0f + static_cast<float>(i)));
        return blast.low * hitEnvelope(t, 0.001f, 0.25f) * 1.5f + low + metal * 0.45f * std::min(1.0f, t / 0.01f);
    });
}

} // namespace

Bytes wavFile(const Signal& signal, int sampleRate)
{
    // A 44-byte header describing mono 16-bit PCM: the RIFF size is 36 + dataBytes, the byte rate
    // is rate × 2, and each block is 2 bytes.
    const auto dataBytes = static_cast<int32_t>(signal.size() * 2);
    Bytes out;
    out.reserve(44 + signal.size() * 2);
    auto text = [&](const char* word) {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<uint8_t>(word[i]));
    };
    text("RIFF");
    appendInt32(out, 36 + dataBytes);
    text("WAVE");
    text("fmt ");
    appendInt32(out, 16);
    appendInt16(out, 1);  // integer PCM
    appendInt16(out, 1);  // mono
    appendInt32(out, sampleRate);
    appendInt32(out, sampleRate * 2);
    appendInt16(out, 2);
    appendInt16(out, 16);
    text("data");
    appendInt32(out, dataBytes);
    // Samples are clamped to ±1, scaled by 32767 and rounded to the nearest integer; 0.5 becomes
    // 16384.
    for (float value : signal)
        appendInt16(out, static_cast<int16_t>(std::lround(std::clamp(value, -1.0f, 1.0f) * 32767.0f)));
    return out;
}

std::vector<EffectSound> makeEffectSounds()
{
    // The order of this list is the order of the returned sounds, and each sound is rendered when
    // the vector is built.
    std::vector<EffectSound> sounds = {
        {"EXPLO.WAV", explosion()},    {"SHOT.WAV", shot()},         {"SHOT2.WAV", kickBlast()},
        {"VOLTS.WAV", volts()},        {"BOING.WAV", boing()},       {"INVERT.WAV", invert()},
        {"RICHOCH.WAV", ricochet()},   {"ABSORB2.WAV", absorb()},    {"POP.WAV", pop()},
        {"FIRE.WAV", fire()},          {"REPEL.WAV", repel()},       {"SPLIT.WAV", split()},
        {"DIRT.WAV", dirt()},          {"GENESIS.WAV", genesis()},   {"CLICK.WAV", damageTicks()},
        {"SHIPBOU.WAV", shipBounce()}, {"PANEL.WAV", panel()},       {"MCLICK.WAV", mouseClick()},
        {"IGNITE.WAV", ignite()},      {"FADEOUT.WAV", fadeOut()},   {"SHRINK.WAV", shrink()},
        {"COIN.WAV", coin()},          {"CHATBEEP.WAV", chatBeep()}, {"STRIKE.WAV", strike()},
    };
    for (EffectSound& sound : sounds) {
        // Loops are made to meet themselves; only one-shots get their ends smoothed.
        if (sound.name != "FIRE.WAV")
            softenEdges(sound.signal, static_cast<int>(0.002f * rate));
        // The peak is scaled to 0.89 after the edge ramps, so the fades do not change the final
        // level.
        normalise(sound.signal, 0.89f);
    }
    return sounds;
}
