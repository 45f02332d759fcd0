/*
 * Synthesises each SoundKind into 16-bit samples at sampleRate. Each generator fills a Signal of
 * doubles one sample at a time. It reads the time from TimeOf, mixes noise from a seeded
 * RandomSource with Oscillator and Filter outputs, and sweeps pitches and cutoffs with Glide.
 * Every Filter and Oscillator call advances internal state, so each generator steps each of them
 * exactly once per sample. Finish then fades both ends and scales the loudest sample to a chosen
 * share of full scale, and MakeSound picks the generator for a kind.
 */
#include "sound.h"

#include "random_source.h"
#include "wav_writer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace make_assets {

namespace {

constexpr double twoPi = 2 * std::numbers::pi;
// Samples per second as a double, so the divisions in Length, TimeOf and Filter stay in floating
// point.
constexpr double rate = sampleRate;

using Signal = std::vector<double>;

// Truncates: 0.42 s gives 0.42 * 44100 = 18522 samples, and 0.025 s gives 1102 rather than 1102.5.
std::size_t Length(double seconds) { return static_cast<std::size_t>(seconds * rate); }
double TimeOf(std::size_t i) { return static_cast<double>(i) / rate; }

// Exponential glide from `from` to `to` over `seconds`, held after that.
double Glide(double from, double to, double seconds, double t)
{
    // Interpolates by ratio rather than by Hz: Glide(350, 4200, 0.38, 0.19) is 350 * sqrt(12),
    // about 1212 Hz, and any t past 0.38 gives 4200.
    return from * std::pow(to / from, std::min(t / seconds, 1.0));
}

// A state-variable filter (Chamberlin); frequency may change every sample.
class Filter {
public:
    explicit Filter(double damping) : damping(damping) {}

    void Step(double input, double frequency)
    {
        // Coefficient f = 2 sin(pi * fc / rate); clamping the cutoff at rate / 6, which is 7350
        // Hz, caps f at exactly 1.
        const double f = 2 * std::sin(std::numbers::pi * std::min(frequency, rate / 6) / rate);
        // low is updated from the previous band before high is formed; callers read low for the
        // low-pass output or band for the band-pass output after Step.
        low += f * band;
        const double high = input - low - damping * band;
        band += f * high;
    }

    double low = 0;
    double band = 0;

private:
    double damping;
};

class Oscillator {
public:
    double Sine(double frequency) { return std::sin(Advance(frequency)); }
    // A rounded square: bright but not harsh.
    double Square(double frequency, double hardness = 4) { return std::tanh(hardness * std::sin(Advance(frequency))); }

private:
    double Advance(double frequency)
    {
        // Returns the phase before advancing, so every oscillator starts at sin(0) = 0; fmod keeps
        // the phase within [0, 2pi) for the positive frequencies used here.
        const double now = phase;
        phase = std::fmod(phase + twoPi * frequency / rate, twoPi);
        return now;
    }
    double phase = 0;
};

// Shapes the ends and scales to `peak` of full scale: a short rise from
// zero at the start and a fade to exactly zero at the end.
std::vector<std::int16_t> Finish(Signal signal, double peak, double fadeIn = 0.004, double fadeOut = 0.025)
{
    const std::size_t n = signal.size();
    // Each fade is at least one sample long, so the divisions below never divide by zero.
    const std::size_t in = std::max<std::size_t>(Length(fadeIn), 1), out = std::max<std::size_t>(Length(fadeOut), 1);
    for (std::size_t i = 0; i < n; ++i) {
        double gain = 1;
        // Quarter-sine ramps: sample 0 and sample n - 1 both get gain sin(0) = 0; where the two
        // fades overlap in a short sound, their gains multiply.
        if (i < in)
            gain *= std::sin(0.5 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(in));
        if (n - 1 - i < out)
            gain *= std::sin(0.5 * std::numbers::pi * static_cast<double>(n - 1 - i) / static_cast<double>(out));
        signal[i] *= gain;
    }
    // Measured after the fades; the tiny floor stops an all-silent signal from dividing by zero.
    double loudest = 1e-9;
    for (double s : signal)
        loudest = std::max(loudest, std::abs(s));
    std::vector<std::int16_t> samples(n);
    for (std::size_t i = 0; i < n; ++i)
        samples[i] = static_cast<std::int16_t>(std::lround(signal[i] / loudest * peak * 32767));
    return samples;
}

std::vector<std::int16_t> HeatLaunch()
{
    RandomSource noise(0xA11CE);
    Filter whoosh(0.35);
    Oscillator tone;
    Signal s(Length(0.42));
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = TimeOf(i);
        const double swell = std::min(t / 0.06, 1.0) * std::exp(-t * 4.5);
        // Fresh noise every sample goes through a band-pass whose centre sweeps from 350 to 4200
        // Hz.
        whoosh.Step(noise.Range(-1, 1), Glide(350, 4200, 0.38, t));
        s[i] = swell * (whoosh.band * 1.4 + 0.22 * tone.Sine(Glide(280, 1500, 0.35, t)));
    }
    return Finish(s, 0.7);
}

std::vector<std::int16_t> SlowheatLaunch()
{
    RandomSource noise(0xB0B);
    Filter body(0.5);
    Oscillator hum, wobble;
    Signal s(Length(0.55));
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = TimeOf(i);
        const double swell = std::min(t / 0.12, 1.0) * std::exp(-t * 3.0);
        // Glide times a 13 Hz wobble of plus or minus 8 percent; the noise filter below tracks
        // four times this pitch.
        const double pitch = Glide(85, 300, 0.5, t) * (1 + 0.08 * wobble.Sine(13));
        body.Step(noise.Range(-1, 1), pitch * 4);
        s[i] = swell * (0.6 * hum.Square(pitch, 2.5) + 0.5 * body.band);
    }
    return Finish(s, 0.65);
}

// A blast: noise through a closing low-pass over a falling thump.
Signal Explosion(std::uint64_t seed, double seconds, double openHz, double closedHz, double decay, double thumpHz,
                 double thumpLevel)
{
    RandomSource noise(seed);
    Filter roar(0.9);
    Oscillator thump;
    Signal s(Length(seconds));
    double held = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = TimeOf(i);
        // Noise held for a few samples at random: crackle rather than hiss.
        if (noise.Unit() < 0.35)
            held = noise.Range(-1, 1);
        // The low-pass closes from openHz to closedHz over the first 80 percent of the sound and
        // stays closed for the rest.
        roar.Step(held, Glide(openHz, closedHz, seconds * 0.8, t));
        // The thump has its own 0.09 s decay and falls to 35 percent of thumpHz over 0.2 s, so
        // HeatHit's 130 Hz ends at 45.5 Hz.
        const double boom = thumpLevel * std::exp(-t / 0.09) * thump.Sine(Glide(thumpHz, thumpHz * 0.35, 0.2, t));
        s[i] = std::exp(-t / decay) * roar.low * 1.6 + boom;
    }
    return s;
}

// The short 0.002 s fade-in keeps the attack sharp; the default 0.025 s fade-out still applies.
std::vector<std::int16_t> HeatHit() { return Finish(Explosion(0xE1, 0.45, 5000, 260, 0.11, 130, 0.7), 0.8, 0.002); }

std::vector<std::int16_t> SlowheatHit()
{
    return Finish(Explosion(0xE2, 0.6, 2600, 120, 0.2, 85, 1.0), 0.85, 0.003, 0.06);
}

std::vector<std::int16_t> SimpleHit()
{
    RandomSource noise(0xC4);
    Filter soften(1.2);
    Oscillator blip;
    Signal s(Length(0.17));
    double held = 0;
    std::size_t hold = 1;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = TimeOf(i);
        // A sample-and-hold whose steps lengthen: the crunch drops in pitch.
        hold = 1 + static_cast<std::size_t>(t * 120);
        // A new value is drawn only on samples that are multiples of the current hold: hold is 1
        // at the start, 13 at t = 0.1 s and 21 at the last sample.
        if (i % hold == 0)
            held = noise.Range(-1, 1);
        // Softened, so the top end crackles rather than hisses.
        soften.Step(held, 6000);
        s[i] = std::exp(-t / 0.045) * (0.9 * soften.low + 0.45 * blip.Square(Glide(950, 260, 0.12, t), 3));
    }
    return Finish(s, 0.7, 0.002, 0.02);
}

std::vector<std::int16_t> Laser()
{
    Oscillator main, detuned;
    Signal s(Length(0.28));
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = TimeOf(i);
        const double pitch = Glide(1900, 240, 0.22, t);
        // The second voice runs 0.5 percent sharp, so the two beat at pitch / 200 Hz, which is 9.5
        // Hz at the 1900 Hz start.
        s[i] = std::exp(-t / 0.1) * (0.7 * main.Square(pitch, 3) + 0.3 * detuned.Square(pitch * 1.005, 3));
    }
    return Finish(s, 0.6, 0.003, 0.03);
}

std::vector<std::int16_t> Boltgun()
{
    RandomSource noise(0xB017);
    Filter crack(0.6);
    Oscillator kick;
    Signal s(Length(0.2));
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = TimeOf(i);
        crack.Step(noise.Range(-1, 1), 3200);
        // Noise is drawn twice per sample: the first draw feeds the band-pass, and the filter's
        // low output is subtracted from the second.
        const double snap = std::exp(-t / 0.025) * (crack.band + 0.5 * (noise.Range(-1, 1) - crack.low));
        s[i] = snap + 0.9 * std::exp(-t / 0.06) * kick.Sine(Glide(640, 140, 0.1, t));
    }
    return Finish(s, 0.75, 0.002, 0.03);
}

}  // namespace

std::vector<std::int16_t> MakeSound(SoundKind kind)
{
    switch (kind) {
    case SoundKind::heatLaunch:
        return HeatLaunch();
    case SoundKind::slowheatLaunch:
        return SlowheatLaunch();
    case SoundKind::heatHit:
        return HeatHit();
    case SoundKind::slowheatHit:
        return SlowheatHit();
    case SoundKind::simpleHit:
        return SimpleHit();
    case SoundKind::laser:
        return Laser();
    case SoundKind::boltgun:
        return Boltgun();
    }
    // Reached only by a value outside the listed enumerators, which yields an empty sound.
    return {};
}

}  // namespace make_assets
