#include "tools/contentgen/SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>

namespace ContentGen {

namespace {

constexpr double kPi = 3.14159265358979323846;

// A mono float buffer with the few operations the sounds are written in.
class Track {
public:
    explicit Track(double seconds) : s_(size_t(seconds * SoundSynth::kRate), 0.0f) {}

    size_t Size() const { return s_.size(); }
    static double T(size_t i) { return double(i) / SoundSynth::kRate; }

    // Adds `voice(t)` (t from the note's start) between `start` and `start + length`.
    void Add(double start, double length, const std::function<double(double)>& voice) {
        size_t from = size_t(std::max(0.0, start) * SoundSynth::kRate);
        size_t to = std::min(s_.size(), size_t((start + length) * SoundSynth::kRate));
        for (size_t i = from; i < to; ++i)
            s_[i] += float(voice(T(i) - start));
    }

    // Scales the whole track so its loudest sample is at `peak` (0..1).
    void Normalize(double peak) {
        float top = 0.0f;
        for (float v : s_)
            top = std::max(top, std::fabs(v));
        if (top > 0.0f) {
            for (float& v : s_)
                v = float(v / top * peak);
        }
    }

    // Short fades at both ends, so no sound starts or stops with a click.
    void Fade(double seconds) {
        size_t n = std::min(s_.size() / 2, size_t(seconds * SoundSynth::kRate));
        for (size_t i = 0; i < n; ++i) {
            float g = float(i) / float(n);
            s_[i] *= g;
            s_[s_.size() - 1 - i] *= g;
        }
    }

    Platform::PcmData Pcm() const {
        Platform::PcmData pcm;
        pcm.frequency = SoundSynth::kRate;
        pcm.channels = 1;
        pcm.samples.reserve(s_.size());
        for (float v : s_)
            pcm.samples.push_back(int16_t(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f)));
        return pcm;
    }

private:
    std::vector<float> s_;
};

double Sine(double hz, double t) {
    return std::sin(2.0 * kPi * hz * t);
}
double Square(double hz, double t) {
    return std::fmod(hz * t, 1.0) < 0.5 ? 1.0 : -1.0;
}
double Saw(double hz, double t) {
    return 2.0 * std::fmod(hz * t, 1.0) - 1.0;
}
double Triangle(double hz, double t) {
    return 1.0 - 4.0 * std::fabs(std::fmod(hz * t + 0.25, 1.0) - 0.5);
}
// Attack, then exponential decay.
double Pluck(double t, double attack, double decay) {
    return t < attack ? t / attack : std::exp(-(t - attack) / decay);
}
double Midi(int note) {
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

// Repeatable white noise.
class Noise {
public:
    explicit Noise(uint32_t seed) : state_(seed ? seed : 1) {}
    double Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return double(state_) / 2147483648.0 - 1.0;
    }

private:
    uint32_t state_;
};

Track Button() {
    Track tr(0.08);
    tr.Add(0, 0.08, [](double t) { return Sine(1800 - 6000 * t, t) * Pluck(t, 0.002, 0.015); });
    tr.Normalize(0.7);
    return tr;
}

Track Screen() {
    // A soft whoosh: noise through a sweeping one-pole low-pass.
    Track tr(0.35);
    Noise n(7);
    double low = 0;
    tr.Add(0, 0.35, [&](double t) {
        double cutoff = 0.02 + 0.25 * std::sin(kPi * t / 0.35);
        low += cutoff * (n.Next() - low);
        return low * std::sin(kPi * t / 0.35);
    });
    tr.Normalize(0.5);
    tr.Fade(0.01);
    return tr;
}

Track Arpeggio(const std::vector<int>& notes, double step, double tail, double peak) {
    Track tr(step * double(notes.size()) + tail);
    for (size_t k = 0; k < notes.size(); ++k) {
        double hz = Midi(notes[k]);
        tr.Add(step * double(k), step + tail, [hz](double t) {
            return (0.7 * Square(hz, t) * 0.3 + 0.7 * Sine(hz, t)) * Pluck(t, 0.004, 0.18);
        });
    }
    tr.Normalize(peak);
    tr.Fade(0.005);
    return tr;
}

Track Coin() {
    // Two quick bright tones, the classic pickup.
    Track tr(0.32);
    tr.Add(0, 0.07, [](double t) { return Square(Midi(83), t) * 0.5 * Pluck(t, 0.002, 0.05); });
    tr.Add(0.07, 0.25, [](double t) { return Square(Midi(88), t) * 0.5 * Pluck(t, 0.002, 0.09); });
    tr.Normalize(0.6);
    tr.Fade(0.003);
    return tr;
}

Track Lose() {
    Track tr(0.45);
    tr.Add(0, 0.45,
           [](double t) { return Saw(110 - 60 * t, t) * (t < 0.4 ? 1.0 : (0.45 - t) / 0.05); });
    tr.Normalize(0.55);
    tr.Fade(0.005);
    return tr;
}

Track Swipe(double from, double to, double seconds) {
    Track tr(seconds);
    tr.Add(0, seconds, [=](double t) {
        double hz = from + (to - from) * t / seconds;
        return Triangle(hz, t) * Pluck(t, 0.003, seconds / 3);
    });
    tr.Normalize(0.6);
    tr.Fade(0.003);
    return tr;
}

Track Unlock() {
    Track tr(1.2);
    const int notes[] = {72, 76, 79, 84, 88, 91};
    for (int k = 0; k < 6; ++k) {
        double hz = Midi(notes[k]);
        tr.Add(0.06 * k, 0.9, [hz](double t) {
            return (Sine(hz, t) + 0.3 * Sine(hz * 2.01, t)) * Pluck(t, 0.003, 0.25);
        });
    }
    tr.Normalize(0.6);
    tr.Fade(0.005);
    return tr;
}

// A knock: a low tone falling at `fall` per second over rumbling noise, dying away over
// `decay` seconds.
Track Thump(double seconds, int seed, double hz, double fall, double floorHz, double noise,
            double decay) {
    Track tr(seconds);
    Noise n(seed);
    double low = 0;
    tr.Add(0, seconds, [&](double t) {
        low += 0.08 * (n.Next() - low);
        return (0.8 * Sine(hz * std::exp(-t * fall) + floorHz, t) + noise * low) *
               Pluck(t, 0.001, decay);
    });
    tr.Normalize(0.8);
    tr.Fade(0.003);
    return tr;
}

// Loops: a whole number of cycles in the length, so the end meets the start.
Track Engine() {
    Track tr(1.0);
    tr.Add(0, 1.0, [](double t) {
        double base = 60.0;  // 60 Hz firing, harmonics for the growl
        return 0.6 * Saw(base, t) + 0.3 * Square(base / 2, t) + 0.2 * Sine(base * 3, t);
    });
    tr.Normalize(0.5);
    return tr;
}

// One band of the engine's sound: firing at `base` Hz with its growl, looping over a second
// (whole cycles of every part). The driving sound fades between the bands as the revs rise.
Track EngineBand(double base) {
    Track tr(1.0);
    tr.Add(0, 1.0, [base](double t) {
        return 0.55 * Saw(base, t) + 0.3 * Square(base / 2, t) + 0.18 * Sine(base * 3, t) +
               0.08 * Sine(base * 5, t);
    });
    tr.Normalize(0.5);
    return tr;
}

// Tyres losing grip: a wavering screech over the hiss, looping over a second.
Track Squeal() {
    Track tr(1.0);
    Noise n(31);
    double low = 0;
    tr.Add(0, 1.0, [&](double t) {
        const double x = n.Next();
        low += 0.3 * (x - low);
        const double wobble = 40 * Sine(6, t);
        return 0.55 * Sine(1150 + wobble, t) + 0.25 * Sine(2310 + 2 * wobble, t) + 0.35 * (x - low);
    });
    tr.Normalize(0.45);
    return tr;
}

Track Skid() {
    Track tr(1.0);
    Noise n(23);
    double band = 0, low = 0;
    tr.Add(0, 1.0, [&](double t) {
        double x = n.Next();
        low += 0.3 * (x - low);
        band = x - low;  // the hiss above the rumble
        return band * (0.8 + 0.2 * Sine(7, t));
    });
    tr.Normalize(0.4);
    return tr;
}

Track Music() {
    // Eight bars at 120 bpm in A minor: bass, arpeggiated chords and a kick, looping cleanly.
    const double beat = 0.5;
    const int bars = 8;
    Track tr(bars * 4 * beat);
    const int roots[] = {57, 53, 48, 55, 57, 53, 50, 52};  // Am F C G Am F Dm E
    const int thirds[] = {3, 4, 4, 4, 3, 4, 3, 4};
    for (int bar = 0; bar < bars; ++bar) {
        int root = roots[bar];
        for (int b = 0; b < 4; ++b) {
            double at = (bar * 4 + b) * beat;
            double bass = Midi(root - 12);
            tr.Add(at, beat,
                   [bass](double t) { return 0.5 * Triangle(bass, t) * Pluck(t, 0.01, 0.3); });
            tr.Add(at, 0.25, [](double t) {
                return 0.9 * Sine(120 * std::exp(-t * 20) + 40, t) * Pluck(t, 0.001, 0.06);
            });
            for (int k = 0; k < 4; ++k) {
                int offsets[] = {0, thirds[bar], 7, 12};
                double hz = Midi(root + 12 + offsets[(b + k) % 4]);
                tr.Add(at + k * beat / 4, beat / 2,
                       [hz](double t) { return 0.18 * Square(hz, t) * Pluck(t, 0.003, 0.06); });
            }
        }
    }
    tr.Normalize(0.6);
    return tr;
}

const std::map<std::string, std::function<Track()>>& Table() {
    static const std::map<std::string, std::function<Track()>> table = {
        {"Button", Button},
        {"Screen", Screen},
        {"Win",
         [] {
             return Arpeggio({72, 76, 79, 84}, 0.11, 0.5, 0.65);
         }},
        {"Fail",
         [] {
             return Arpeggio({67, 63, 60, 55}, 0.16, 0.5, 0.6);
         }},
        {"Coin", Coin},
        {"Next", [] { return Swipe(500, 900, 0.12); }},
        {"Back", [] { return Swipe(900, 500, 0.12); }},
        {"Lose", Lose},
        {"Unlock", Unlock},
        {"Impact", [] { return Thump(0.4, 11, 55, 4, 0, 2.5, 0.07); }},
        {"Engine", Engine},
        {"Skid", Skid},
        {"EngineLow", [] { return EngineBand(40); }},
        {"EngineMid", [] { return EngineBand(75); }},
        {"EngineHigh", [] { return EngineBand(130); }},
        {"Squeal", Squeal},
        // Coming down from a jump: deeper and longer, the body rattling.
        {"Landing", [] { return Thump(0.5, 47, 70, 6, 30, 1.8, 0.12); }},
        {"Music", Music},
    };
    return table;
}

}  // namespace

std::vector<std::string> SoundSynth::Names() {
    std::vector<std::string> names;
    for (const auto& [name, make] : Table())
        names.push_back(name);
    return names;
}

Platform::PcmData SoundSynth::Make(const std::string& name) {
    auto it = Table().find(name);
    if (it == Table().end())
        return {};
    return it->second().Pcm();
}

}  // namespace ContentGen
