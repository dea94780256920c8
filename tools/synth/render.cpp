/*
 * Turns a parsed recipe into interleaved float samples. render() fixes the clip's size, then takes
 * the voices one at a time: each note is added to a mono buffer through its own envelope,
 * oscillators and filters, the echo runs over that whole buffer, and the result is panned into the
 * mix. Gain, peak scaling and the end fade come last, on the full mix. In a loop, notes and echoes
 * that pass the end continue at the start. The code relies on the ranges and voice indexes that
 * the recipe parser has checked.
 */
#include "synth/render.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace synth {
namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
// Envelope segments shorter than this click.
constexpr double kMinAttack = 0.002;
constexpr double kMinRelease = 0.005;
// Exponential segments fall to about 1% over their stated time.
constexpr double kCurve = 4.6;
// The loudest sample a mix may reach; louder mixes are scaled down as a whole.
constexpr double kPeak = 0.89;
// An envelope below this is inaudible (about -100 dB).
constexpr double kSilent = 1e-5;
// The fade at the end of a clip that does not loop.
constexpr double kEndFade = 0.005;

// A sine of `cycles` (any real number) from a table: exact enough for 16-bit samples and much
// quicker than the library's.
double sine(double cycles) {
    // Whole cycles are dropped and neighbouring entries are blended: 2.25 cycles lands on entry
    // 1024, the crest. The extra last entry lets the blend read i + 1 when i is 4095.
    constexpr int size = 4096;
    static const std::vector<double> table = [] {
        std::vector<double> t(size + 1);
        for (int i = 0; i <= size; ++i) t[static_cast<std::size_t>(i)] = std::sin(kTwoPi * i / size);
        return t;
    }();
    const double x = (cycles - std::floor(cycles)) * size;
    const auto i = static_cast<std::size_t>(x);
    const double frac = x - static_cast<double>(i);
    return table[i] + (table[i + 1] - table[i]) * frac;
}

// The note's loudness, sample by sample: rise over the attack, fall towards the sustain level
// while held, then die away over the release.
class Envelope {
public:
    // Times become sample counts, at least 1 where they are divided by. The steps are factors
    // applied once a sample: over `decay` seconds they multiply up to exp(-4.6), about 0.01. A
    // decay of 0 gives a factor of 0, so the level drops to sustain right after its peak.
    Envelope(const Voice& v, double gate, int rate)
        : attack_(std::max(1.0, std::max(v.attack, kMinAttack) * rate)),
          gate_(std::llround(gate * rate)),
          release_(std::max(1LL, std::llround(std::max(v.release, kMinRelease) * rate))),
          sustain_(v.sustain),
          decayStep_(v.decay > 0 ? std::exp(-kCurve / (v.decay * rate)) : 0),
          fallStep_(std::exp(-kCurve / static_cast<double>(release_))) {}

    long long samples() const { return gate_ + release_; }

    // Must be called once for each sample, in order, since the position and both running factors
    // advance with each call.
    double next() {
        double level = 0;
        if (n_ < gate_) {
            if (static_cast<double>(n_) < attack_) {
                level = static_cast<double>(n_) / attack_;
            } else {
                level = sustain_ + (1 - sustain_) * decay_;
                decay_ *= decayStep_;
            }
            // The release starts from the level last reached, so a note that ends during its
            // attack fades from there instead of jumping.
            held_ = level;
        } else if (const long long k = n_ - gate_; k < release_) {
            // The exponential alone would stop at about 1% and click; the straight ramp multiplied
            // in brings it down towards zero.
            level = held_ * fall_ * (1 - static_cast<double>(k) / static_cast<double>(release_));
            fall_ *= fallStep_;
        }
        ++n_;
        // Without this flag the silent first sample of the attack would make over() end the note
        // at once. With a sustain above 0 the note has to be released first.
        falling_ = static_cast<double>(n_) > attack_ && (n_ > gate_ || sustain_ <= 0);
        return level;
    }

    // Past its peak and too quiet to hear: the rest of the note is silence.
    bool over(double level) const { return falling_ && level < kSilent; }

private:
    double attack_;
    long long gate_;
    long long release_;
    double sustain_;
    double decayStep_;
    double fallStep_;
    long long n_ = 0;
    double decay_ = 1;
    double fall_ = 1;
    double held_ = 0;
    bool falling_ = false;
};

double echoTail(const Voice& v) {
    if (v.echoDelay <= 0 || v.echoFeedback <= 0) return 0;
    const double repeats = std::ceil(std::log(0.001) / std::log(v.echoFeedback));
    return std::min(v.echoDelay * repeats, 4.0);
}

// Band-limited step correction for the square and saw edges.
double polyBlep(double p, double dt) {
    // `p` is the phase from 0 to 1 and `dt` the phase step of one sample. Only the samples next to
    // the jump at phase 0 are changed: with dt 0.01, phase 0.005 gives -0.25 and phase 0.995 gives
    // 0.25.
    if (p < dt) {
        p /= dt;
        return p + p - p * p - 1;
    }
    if (p > 1 - dt) {
        p = (p - 1) / dt;
        return p * p + p + p + 1;
    }
    return 0;
}

// Produces one sample per call and carries the phase over, so the frequency may change between
// calls without a jump in the wave. It keeps a reference to the voice, which must outlive it.
class Oscillator {
public:
    // The noise generator would stay at 0 for good if it started there, so the lowest bit is
    // forced on. Silent partials are skipped but keep their place: harmonics 1:0:0.5 gives ratios
    // 1 and 3 with a weight of 1.5.
    Oscillator(const Voice& v, int rate, std::uint32_t seed) : voice_(v), rate_(rate), noise_(seed | 1) {
        for (std::size_t k = 0; k < v.harmonics.size(); ++k) {
            weight_ += v.harmonics[k];
            if (v.harmonics[k] > 0) partials_.push_back({static_cast<double>(k + 1), v.harmonics[k]});
        }
    }

    double next(double frequency) {
        const double dt = frequency / rate_;
        double out = 0;
        switch (voice_.wave) {
            case Wave::Sine:
                // Partials above the highest frequency a sample rate can carry are left out.
                for (const Partial& p : partials_)
                    if (p.ratio * dt < 0.45) out += p.amplitude * sine(p.ratio * phase_);
                // Divided by the weight of all partials, including those left out, so the
                // remaining ones keep their loudness as the pitch rises.
                out /= weight_;
                break;
            case Wave::Triangle: out = 1 - 4 * std::abs(phase_ - 0.5); break;
            case Wave::Square:
                // A square jumps up at phase 0 and down at 0.5; the second correction is the first
                // one moved half a cycle and subtracted.
                out = (phase_ < 0.5 ? 1.0 : -1.0) + polyBlep(phase_, dt) - polyBlep(std::fmod(phase_ + 0.5, 1.0), dt);
                break;
            case Wave::Saw: out = 2 * phase_ - 1 - polyBlep(phase_, dt); break;
            case Wave::Noise:
                noise_ ^= noise_ << 13;
                noise_ ^= noise_ >> 17;
                noise_ ^= noise_ << 5;
                // Maps the 32-bit state to the range from -1 to 1.
                out = static_cast<double>(noise_) / 2147483648.0 - 1;
                break;
        }
        phase_ += dt;
        // Kept within one cycle, as polyBlep and the wave formulas expect.
        phase_ -= std::floor(phase_);
        return out;
    }

private:
    struct Partial {
        double ratio;
        double amplitude;
    };
    const Voice& voice_;
    int rate_;
    std::vector<Partial> partials_;
    double weight_ = 0;
    double phase_ = 0;
    std::uint32_t noise_;
};

// A second-order filter (the usual low-pass and high-pass shapes, Q = 1/sqrt 2).
class Biquad {
public:
    static Biquad lowpass(double hz, int rate) { return make(hz, rate, false); }
    static Biquad highpass(double hz, int rate) { return make(hz, rate, true); }
    double next(double x) {
        // Uses the last two inputs and outputs, so one filter must see one note's samples in
        // order; renderNote makes a fresh pair for each note.
        const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
        x2_ = x1_;
        x1_ = x;
        y2_ = y1_;
        y1_ = y;
        return y;
    }

private:
    static Biquad make(double hz, int rate, bool high) {
        // The cutoff is held below half the sample rate, where the formulas stop working: 20000 Hz
        // at a rate of 8000 becomes 3600 Hz.
        const double w = kTwoPi * std::min(hz, 0.45 * rate) / rate;
        constexpr double q = std::numbers::sqrt2 / 2;
        const double alpha = std::sin(w) / (2 * q);
        const double c = std::cos(w);
        const double a0 = 1 + alpha;
        Biquad f;
        f.b1_ = (high ? -(1 + c) : (1 - c)) / a0;
        f.b0_ = f.b2_ = (high ? (1 + c) / 2 : (1 - c) / 2) / a0;
        f.a1_ = -2 * c / a0;
        f.a2_ = (1 - alpha) / a0;
        return f;
    }
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// Writes one note into its voice's buffer; a loop wraps what rings past its end to its start.
void renderNote(const Recipe& r, const Voice& v, const Note& n, std::uint32_t seed, std::vector<float>& out) {
    const double gate = n.beats * r.secondsPerBeat();
    const auto total = static_cast<long long>(out.size());
    const long long start = std::llround(n.beat * r.secondsPerBeat() * r.sampleRate);
    Envelope envelope(v, gate, r.sampleRate);
    // Different seeds keep the two oscillators of a detuned noise voice from giving identical
    // samples.
    Oscillator main(v, r.sampleRate, seed), second(v, r.sampleRate, seed * 7919u);
    const double detune = std::pow(2.0, v.detune / 1200);
    Biquad low = Biquad::lowpass(v.lowpass, r.sampleRate), high = Biquad::highpass(v.highpass, r.sampleRate);
    const double amp = v.volume * n.velocity;
    // A note that starts beyond the loop's end is brought back into it. One longer than the loop
    // goes round again and is added on top of itself.
    long long at = r.loop ? start % total : start;
    for (long long i = 0, count = envelope.samples(); i < count; ++i, ++at) {
        if (at >= total) {
            if (!r.loop) break;
            at = 0;
        }
        const double shape = envelope.next();
        if (envelope.over(shape)) break;
        const double t = static_cast<double>(i) / r.sampleRate;
        // In semitones: the glide grows over the held time, then stays at its full value through
        // the release. A sweep of 12 on a 2 second note is at 6 after 1 second. The tiny minimum
        // avoids dividing by zero.
        double bend = v.sweep * std::min(t / std::max(gate, 1e-9), 1.0);
        if (v.vibratoDepth > 0) bend += v.vibratoDepth * sine(v.vibratoRate * t);
        const double f = bend == 0 ? n.frequency : n.frequency * std::pow(2.0, bend / 12);
        double s = main.next(f);
        // Averaged, so that the second oscillator does not raise the peak level.
        if (v.detune != 0) s = (s + second.next(f * detune)) / 2;
        if (v.lowpass > 0) s = low.next(s);
        if (v.highpass > 0) s = high.next(s);
        double level = amp * shape;
        // The quarter cycle starts the tremolo at full level; a depth of 0.4 then swings between 1
        // and 0.6.
        if (v.tremoloDepth > 0) level *= 1 - v.tremoloDepth * 0.5 * (1 - sine(v.tremoloRate * t + 0.25));
        out[static_cast<std::size_t>(at)] += static_cast<float>(s * level);
    }
}

void applyEcho(const Recipe& r, const Voice& v, std::vector<float>& buf) {
    if (v.echoDelay <= 0 || v.echoFeedback <= 0) return;
    const auto d = static_cast<std::size_t>(std::llround(v.echoDelay * r.sampleRate));
    const std::vector<float> dry = buf;
    if (!r.loop) {
        // Going forwards, buf[n - d] already holds its own echoes, so one addition yields the
        // whole series of repeats, each weaker by the feedback.
        for (std::size_t n = d; n < buf.size(); ++n) buf[n] = dry[n] + static_cast<float>(v.echoFeedback) * buf[n - d];
        return;
    }
    // Around a loop the echo of the end lands on the start: two passes settle the wrap.
    const std::size_t size = buf.size();
    // The first pass reads a tail that has no echo yet; the second reads the echoed one. Each
    // starts again from `dry`, or the notes themselves would be added twice. Adding `size` before
    // subtracting keeps the unsigned index from wrapping: with size 1000 and d 300, sample 100
    // reads 800.
    for (int pass = 0; pass < 2; ++pass)
        for (std::size_t n = 0; n < size; ++n)
            buf[n] = dry[n] + static_cast<float>(v.echoFeedback) * buf[(n + size - d) % size];
}

}  // namespace

// A given length is taken as it is. Otherwise the latest note end counts, with release and echo:
// at tempo 60, one beat from beat 2 with release 0.2 makes 3.2 seconds. At least one frame is
// returned, because renderNote takes a remainder by the count.
long long clipFrames(const Recipe& r) {
    const double spb = r.secondsPerBeat();
    double seconds = r.length * spb;
    if (r.length <= 0)
        for (const Note& n : r.notes) {
            const Voice& v = r.voices[n.voice];
            seconds = std::max(seconds, (n.beat + n.beats) * spb + std::max(v.release, kMinRelease) + echoTail(v));
        }
    return std::max<long long>(1, std::llround(seconds * r.sampleRate));
}

Clip render(const Recipe& r) {
    const long long frames = clipFrames(r);
    Clip clip;
    clip.sampleRate = r.sampleRate;
    clip.channels = r.channels;
    std::vector<double> mix(static_cast<std::size_t>(frames * r.channels), 0.0);
    std::vector<float> voiceBuf(static_cast<std::size_t>(frames));
    for (std::size_t vi = 0; vi < r.voices.size(); ++vi) {
        const Voice& v = r.voices[vi];
        std::fill(voiceBuf.begin(), voiceBuf.end(), 0.0f);
        // Seeds depend only on the voice's place and the note's order, so the same recipe gives
        // the same noise each time, while hits differ from one another. The unsigned overflow is
        // harmless.
        std::uint32_t seed = 0x9E3779B9u * static_cast<std::uint32_t>(vi + 1);
        for (const Note& n : r.notes)
            if (n.voice == vi) renderNote(r, v, n, seed += 0x6D2B79F5u, voiceBuf);
        applyEcho(r, v, voiceBuf);
        // Equal-power pan, as loud in the middle as a mono clip.
        const double angle = (v.pan + 1) * std::numbers::pi / 4;
        // In the middle both gains are 1; at full left they are about 1.41 and 0.
        const double gains[2] = {std::cos(angle) * std::numbers::sqrt2, std::sin(angle) * std::numbers::sqrt2};
        for (long long i = 0; i < frames; ++i)
            for (int c = 0; c < r.channels; ++c)
                mix[static_cast<std::size_t>(i * r.channels + c)] +=
                    voiceBuf[static_cast<std::size_t>(i)] * (r.channels == 1 ? 1.0 : gains[c]);
    }
    double peak = 0;
    for (double& s : mix) {
        s *= r.gain;
        peak = std::max(peak, std::abs(s));
    }
    // One factor for the whole clip keeps the balance between voices: a peak of 1.78 gives 0.5,
    // while a quieter mix is not raised.
    const double scale = peak > kPeak ? kPeak / peak : 1;
    if (!r.loop) {
        // Counts back from the last frame, which becomes 0; at 48000 Hz the fade covers 240
        // frames. A loop is left alone, since a fade would make a dip at its seam.
        const long long fade = std::min<long long>(frames, std::llround(kEndFade * r.sampleRate));
        for (long long i = 0; i < fade; ++i)
            for (int c = 0; c < r.channels; ++c)
                mix[static_cast<std::size_t>((frames - 1 - i) * r.channels + c)] *= static_cast<double>(i) / fade;
    }
    clip.samples.reserve(mix.size());
    for (double s : mix) clip.samples.push_back(static_cast<float>(s * scale));
    return clip;
}

}  // namespace synth
