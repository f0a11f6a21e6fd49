// Each sound of the game, made from sines, filtered noise and envelopes; no recording is used.
#include "worldgen/sounds.h"

#include "worldgen/synth.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

using namespace synth;

// A buffer of the given length whose samples are f(t) at t = i / kRate.
Samples render(double seconds, const std::function<double(double)>& f) {
    Samples out(static_cast<std::size_t>(frames(seconds)));
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = static_cast<float>(f(static_cast<double>(i) / kRate));
    return out;
}

// A sine whose frequency follows hz(t), its phase integrated sample by sample.
std::function<double(double)> sweep(const std::function<double(double)>& hz) {
    return [hz, phase = 0.0](double t) mutable {
        const double s = std::sin(phase);
        phase += 2.0 * kPi * hz(t) / kRate;
        return s;
    };
}

// The shot: a boot on leather. A pitch-dropping body, the slap of the leather and a click.
Samples kick() {
    Noise noise(1);
    Biquad slap = Biquad::bandPass(1800.0, 1.2);
    auto body = sweep([](double t) { return 55.0 + 120.0 * std::exp(-t / 0.03); });
    return render(0.3, [&](double t) {
        const double n = noise.white();
        return body(t) * decay(t, 0.09) + 0.8 * slap(n) * decay(t, 0.012) + 0.35 * n * decay(t, 0.003);
    });
}

// The catch: the ball landing in a glove, and a short rising blip that says it is yours.
Samples catchSound() {
    Noise noise(2);
    Biquad pop = Biquad::bandPass(900.0, 1.5);
    auto thump = sweep([](double) { return 180.0; });
    auto blip = sweep([](double t) { return t < 0.07 ? 660.0 : 990.0; });
    return render(0.25, [&](double t) {
        return thump(t) * decay(t, 0.04) + 1.2 * pop(noise.white()) * decay(t, 0.02) +
               0.25 * blip(t) * gate(t, 0.02, 0.005, 0.2, 0.04);
    });
}

// A bounce off a wall: a dull, low thud.
Samples thud() {
    Noise noise(3);
    Biquad dull = Biquad::lowPass(400.0, 0.7);
    auto low = sweep([](double t) { return 70.0 + 30.0 * std::exp(-t / 0.02); });
    auto second = sweep([](double) { return 123.0; });
    return render(0.4, [&](double t) {
        return low(t) * decay(t, 0.08) + 0.4 * second(t) * decay(t, 0.05) + 1.5 * dull(noise.white()) * decay(t, 0.03);
    });
}

// A bounce off a windmill: a knock on a hollow structure, with inharmonic ringing partials.
Samples clank() {
    Noise noise(4);
    Biquad knock = Biquad::bandPass(600.0, 1.0);
    const double partials[][3] = {{340.0, 0.5, 0.25}, {787.0, 0.35, 0.18}, {1313.0, 0.25, 0.12}, {2031.0, 0.15, 0.08}};
    std::vector<std::function<double(double)>> rings;
    for (const auto& p : partials) {
        const double hz = p[0];
        rings.push_back(sweep([hz](double) { return hz; }));
    }
    auto low = sweep([](double) { return 90.0; });
    return render(0.7, [&](double t) {
        double s = 0.6 * low(t) * decay(t, 0.05) + knock(noise.white()) * decay(t, 0.015);
        for (std::size_t i = 0; i < rings.size(); ++i) s += partials[i][1] * rings[i](t) * decay(t, partials[i][2]);
        return s;
    });
}

// A band-limited sawtooth by its harmonics below 5 kHz: brassy and free of aliasing.
double brass(double phase, double fundamental) {
    double s = 0.0;
    for (int k = 1; k * fundamental < 5000.0; ++k) s += std::sin(k * phase) / k;
    return s;
}

// The goal horn: two brassy notes a major third apart, with a slow vibrato.
Samples horn() {
    double phaseA = 0.0, phaseB = 0.0;
    Biquad warm = Biquad::lowPass(2500.0, 0.7);
    return render(1.4, [&](double t) {
        const double vibrato = 1.0 + 0.006 * std::sin(2.0 * kPi * 5.5 * t);
        const double a = 220.0 * vibrato, b = 277.2 * vibrato;
        const double s = brass(phaseA, a) + brass(phaseB, b);
        phaseA += 2.0 * kPi * a / kRate;
        phaseB += 2.0 * kPi * b / kRate;
        return warm(s) * gate(t, 0.0, 0.03, 1.4, 0.2);
    });
}

// One voice of a crowd: a buzzing sawtooth through two vowel formants.
struct Voice {
    double pitch, glide, start, length, level;
    Biquad first, second;
    double phase = 0.0;

    Voice(Noise& n, double low, double high, double latestStart, double shortest, double longest)
        : pitch(n.between(low, high)),
          glide(n.between(-0.1, 0.35)),
          start(n.between(0.0, latestStart)),
          length(n.between(shortest, longest)),
          level(n.between(0.4, 1.0)),
          first(Biquad::bandPass(n.between(500.0, 850.0), 4.0)),
          second(Biquad::bandPass(n.between(1000.0, 1900.0), 5.0)) {}

    double operator()(double t, double wobble) {
        const double u = std::clamp((t - start) / length, 0.0, 1.0);
        const double hz = pitch * (1.0 + glide * std::sin(kPi * u)) * (1.0 + 0.03 * wobble);
        phase += hz / kRate;
        phase -= std::floor(phase);
        const double saw = 2.0 * phase - 1.0;
        const double shape = gate(t, start, 0.08, start + length, 0.3);
        return level * shape * (first(saw) + 0.6 * second(saw));
    }
};

// A goal's cheer: a crowd shouting up together, with the hiss of applause and claps.
Samples cheer() {
    Noise noise(5);
    std::vector<Voice> voices;
    voices.reserve(48);
    for (int i = 0; i < 48; ++i) voices.emplace_back(noise, 140.0, 420.0, 0.35, 1.6, 3.0);
    Biquad hiss = Biquad::bandPass(2500.0, 0.8);
    Biquad clap = Biquad::bandPass(1400.0, 1.5);
    double clapLeft = 0.0;
    return render(3.6, [&](double t) {
        const double swell = gate(t, 0.0, 0.25, 3.6, 1.4);
        double s = 0.0;
        const double wobble = std::sin(2.0 * kPi * 4.0 * t);
        for (Voice& v : voices) s += v(t, wobble);
        // Claps: short bursts at random, more as the cheer goes on.
        if (noise.uniform() < 0.0025 * std::min(1.0, t / 0.6)) clapLeft = 0.006;
        const double n = noise.white();
        const double clapping = clapLeft > 0.0 ? clap(n) * 4.0 : clap(0.0);
        clapLeft -= 1.0 / kRate;
        return 0.12 * s * swell + 1.2 * hiss(n) * swell + clapping * swell;
    });
}

// A rocket's launch: a whistle rising over its climb to the burst, over the rush of its motor.
Samples rocket() {
    Noise noise(6);
    Biquad motor = Biquad::highPass(3000.0, 0.7);
    auto whistle = sweep([](double t) { return 900.0 * std::pow(2600.0 / 900.0, std::min(t / 1.7, 1.0)); });
    return render(1.8, [&](double t) {
        const double fade = gate(t, 0.0, 0.05, 1.8, 0.5);
        return fade * (0.6 * whistle(t) + 0.2 * motor(noise.white()) * decay(t, 0.5));
    });
}

// A burst: a sharp crack, a boom whose brightness falls away, and its echo off the stands.
Samples bang() {
    Noise noise(7);
    Biquad body = Biquad::lowPass(3000.0, 0.7);
    auto sub = sweep([](double t) { return 45.0 + 25.0 * std::exp(-t / 0.05); });
    Samples dry = render(1.2, [&](double t) {
        body.retune(Biquad::lowPass(200.0 + 2800.0 * std::exp(-t / 0.12), 0.7));
        const double n = noise.white();
        return 0.7 * n * decay(t, 0.008) + 1.4 * body(n) * decay(t, 0.25) + 0.9 * sub(t) * decay(t, 0.3);
    });
    Samples out(static_cast<std::size_t>(frames(2.2)), 0.0f);
    mixInto(out, dry, 0, 1.0);
    // The stands answer a third of a second later, darker.
    Biquad dark = Biquad::lowPass(900.0, 0.7);
    Samples echo(dry.size());
    for (std::size_t i = 0; i < dry.size(); ++i) echo[i] = static_cast<float>(dark(dry[i]));
    mixInto(out, echo, frames(0.33), 0.35);
    mixInto(out, echo, frames(0.71), 0.15);
    return out;
}

// The stars bursting again: a spray of short sharp cracks that thins out.
Samples crackle() {
    Noise noise(8);
    Biquad bright = Biquad::highPass(1500.0, 0.7);
    Samples out(static_cast<std::size_t>(frames(1.5)), 0.0f);
    for (int i = 0; i < 140; ++i) {
        const double at = 1.2 * std::pow(noise.uniform(), 1.6);
        const double level = noise.between(0.2, 1.0);
        Samples pop = render(0.004, [&](double t) { return level * noise.white() * decay(t, 0.0008); });
        mixInto(out, pop, frames(at), 1.0);
    }
    for (float& s : out) s = static_cast<float>(bright(s));
    return out;
}

// Wind past the ears: noise through a band whose centre drifts in slow gusts; looped.
Samples wind() {
    Noise noise(9);
    Biquad band = Biquad::bandPass(500.0, 0.9);
    Biquad soft = Biquad::lowPass(2500.0, 0.7);
    const int length = frames(4.0);
    Samples take = render(4.5, [&](double t) {
        const double gust = 0.5 + 0.3 * std::sin(2.0 * kPi * 0.37 * t) + 0.2 * std::sin(2.0 * kPi * 0.91 * t + 1.0);
        band.retune(Biquad::bandPass(350.0 + 400.0 * gust, 0.9));
        return soft(band(noise.white())) * (0.6 + 0.4 * gust);
    });
    return seamlessLoop(take, length);
}

// A windmill's blades cutting the air: a swell of low noise at every blade's pass; looped with
// a whole number of passes, so the beat runs on across the join.
Samples whoosh() {
    Noise noise(10);
    Biquad air = Biquad::bandPass(320.0, 1.4);
    const double passes = 1.5;  // per second
    const int length = frames(4.0);
    Samples take = render(4.0 + 0.5, [&](double t) {
        const double cycle = t * passes - std::floor(t * passes);
        const double swell = std::pow(std::sin(kPi * cycle), 6.0);
        return air(noise.white()) * (0.15 + 0.85 * swell);
    });
    // The fade region holds the same point of the beat as the head, so the swells line up.
    return seamlessLoop(take, length);
}

// A countdown beep: a clean tone with a soft edge.
Samples beep() {
    auto tone = sweep([](double) { return 1000.0; });
    auto octave = sweep([](double) { return 2000.0; });
    return render(0.15, [&](double t) { return (tone(t) + 0.2 * octave(t)) * gate(t, 0.0, 0.005, 0.15, 0.02); });
}

// The final whistle: a referee's pea whistle, trilling, blown short, short, long.
Samples finalWhistle() {
    Noise noise(11);
    Biquad breath = Biquad::bandPass(2800.0, 3.0);
    auto blown = [](double t) {
        return std::max(
            {gate(t, 0.0, 0.02, 0.25, 0.03), gate(t, 0.37, 0.02, 0.62, 0.03), gate(t, 0.74, 0.02, 1.8, 0.15)});
    };
    auto pea = sweep([](double t) { return 2800.0 + 150.0 * std::sin(2.0 * kPi * 38.0 * t); });
    return render(1.85, [&](double t) {
        const double trill = 0.75 + 0.25 * std::sin(2.0 * kPi * 38.0 * t);
        return blown(t) * (trill * pea(t) + 0.3 * breath(noise.white()));
    });
}

// The crowd's murmur: many voices talking at a syllable's pace over a low bed of noise; looped.
Samples murmur() {
    Noise noise(12);
    struct Talker {
        Voice voice;
        double rate, phase;
    };
    std::vector<Talker> talkers;
    for (int i = 0; i < 36; ++i) {
        Voice v(noise, 100.0, 260.0, 0.0, 100.0, 100.0);
        v.start = 0.0;
        talkers.push_back({v, noise.between(2.5, 5.5), noise.between(0.0, 2.0 * kPi)});
    }
    Biquad bed = Biquad::lowPass(700.0, 0.7);
    const int length = frames(6.0);
    Samples take = render(6.6, [&](double t) {
        double s = 0.0;
        for (Talker& k : talkers) {
            const double syllable = std::max(0.0, std::sin(2.0 * kPi * k.rate * t + k.phase));
            s += k.voice(t, 0.0) * syllable;
        }
        return 0.1 * s + 0.8 * bed(noise.white());
    });
    return seamlessLoop(take, length);
}

}  // namespace

bool writeSounds(const std::string& runDir) {
    const struct {
        const char* name;
        Samples (*make)();
    } sounds[] = {
        {"kick", kick},
        {"catch", catchSound},
        {"thud", thud},
        {"clank", clank},
        {"horn", horn},
        {"cheer", cheer},
        {"rocket", rocket},
        {"bang", bang},
        {"crackle", crackle},
        {"wind", wind},
        {"whoosh", whoosh},
        {"beep", beep},
        {"final_whistle", finalWhistle},
        {"murmur", murmur},
    };
    bool ok = true;
    for (const auto& sound : sounds) {
        Samples samples = sound.make();
        // Every file peaks just under full scale; the game sets each one's level as it plays.
        normalise(samples, 0.89);
        ok = writeWav(runDir + "/_Sounds/" + sound.name + ".wav", samples) && ok;
    }
    return ok;
}
