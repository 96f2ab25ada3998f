/*
 * Synthesizes sounds and music as mono float samples and encodes them as MP3. synth() picks a
 * recipe by the look of the asset and mixes plucks, bells and knocks into a silent buffer, which
 * is then brought to a set peak and faded at its edges; encode() converts it to 16-bit samples for
 * LAME. The generators add to the buffer and stop at its end, so notes may overlap and the
 * buffer's length alone sets the duration. Noise seeds come from the asset's name, not from a
 * clock.
 */
#include "tools/content/sound.h"

#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "tools/content/text_util.h"

namespace content {
namespace {

// Samples per second, used for the synthesis and for both sides of LAME, so nothing is resampled.
constexpr int kRate = 44100;

using Samples = std::vector<float>;

// The pentatonic scale (gong, shang, jue, zhi, yu) from C.
double note(int degree, int octave) {
    static const int semis[] = {0, 2, 4, 7, 9};
    // Degrees beyond 0 to 4 run on into other octaves, below zero too. Degree 7 in octave 5
    // becomes degree 2 in octave 6, about 1318.5 Hz; degree -1 becomes degree 4 one octave down.
    int d = ((degree % 5) + 5) % 5;
    int o = octave + (degree - d) / 5;
    return 261.6256 * std::pow(2.0, (o - 4) + semis[d] / 12.0);
}

// A plucked string (Karplus-Strong) added into the buffer at a time in seconds.
void pluck(Samples& out, double at, double freq, double seconds, double gain, unsigned seed,
           double brightness = 0.5) {
    size_t start = static_cast<size_t>(at * kRate);
    // The ring holds one period of the tone, so its length sets the pitch: 440 Hz gives 100
    // samples. The minimum of 2 leaves each sample a neighbour to be averaged with.
    size_t period = std::max<size_t>(2, static_cast<size_t>(kRate / freq + 0.5));
    std::vector<float> ring(period);
    Random rnd(seed);
    for (float& v : ring) v = static_cast<float>((rnd.below(2001) / 1000.0 - 1.0));
    // Soften the excitation for a warmer, guqin-like attack.
    for (int pass = 0; pass < 2; ++pass)
        for (size_t i = 1; i < period; ++i) ring[i] = 0.5f * (ring[i] + ring[i - 1]);
    size_t n = static_cast<size_t>(seconds * kRate);
    // Brightness lengthens the ringing: 0.2 gives a factor of 0.9966 per round, 0.5 gives 0.9975.
    double decay = 0.996 + 0.003 * brightness;
    size_t idx = 0;
    for (size_t i = 0; i < n && start + i < out.size(); ++i) {
        size_t next = (idx + 1) % period;
        float v = ring[idx];
        // Each round replaces a sample by the damped mean of itself and its neighbour. This wears
        // down high partials faster than low ones, as on a real string.
        ring[idx] = static_cast<float>(decay * 0.5 * (ring[idx] + ring[next]));
        idx = next;
        double env = std::min(1.0, i / 40.0);               // no click at the attack
        // The last 2000 samples, about 45 ms, fall in a straight line. Adding to i instead of
        // subtracting from n keeps the unsigned sum from wrapping in a shorter note.
        double tail = i + 2000 > n ? (n - i) / 2000.0 : 1;  // and none at the cut
        out[start + i] += static_cast<float>(v * gain * env * tail);
    }
}

// A bell: a few inharmonic sine partials with exponential decay.
void bell(Samples& out, double at, double freq, double seconds, double gain) {
    // Each pair is a frequency ratio and a strength. Higher partials die sooner: the decay rate
    // below is 4.2 per second for ratio 1 and about 13.7 for 8.93.
    static const double partials[][2] = {{1, 1}, {2.76, 0.45}, {5.4, 0.25}, {8.93, 0.12}};
    size_t start = static_cast<size_t>(at * kRate);
    size_t n = static_cast<size_t>(seconds * kRate);
    for (size_t i = 0; i < n && start + i < out.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        double v = 0;
        for (const auto& p : partials)
            v += p[1] * std::sin(2 * M_PI * freq * p[0] * t) * std::exp(-t * (3.0 + p[0] * 1.2));
        double env = std::min(1.0, i / 60.0);
        // The strengths add up to 1.82, so halving keeps a bell of gain 1 below full scale.
        out[start + i] += static_cast<float>(v * gain * env * 0.5);
    }
}

// A short knock of wood.
void knock(Samples& out, double at, double freq, double seconds, double gain, unsigned seed) {
    size_t start = static_cast<size_t>(at * kRate);
    size_t n = static_cast<size_t>(seconds * kRate);
    Random rnd(seed);
    double lp = 0;
    for (size_t i = 0; i < n && start + i < out.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        double noise = rnd.below(2001) / 1000.0 - 1.0;
        // A simple low-pass: lp moves 30% of the way to each new noise value, which takes the hiss
        // out of the knock.
        lp += 0.3 * (noise - lp);
        double v = std::sin(2 * M_PI * freq * t) * 0.8 + lp * 0.4;
        // The time constant is 22% of the length, so about 1% of the level is left at the end.
        double env = std::exp(-t / (seconds * 0.22)) * std::min(1.0, i / 20.0);
        out[start + i] += static_cast<float>(v * gain * env);
    }
}

Samples silence(double seconds) {
    return Samples(static_cast<size_t>(seconds * kRate), 0.0f);
}

void normalise(Samples& s, double peak) {
    float most = 0;
    for (float v : s) most = std::max(most, std::fabs(v));
    // Silence stays as it is; dividing by its peak would be a division by zero.
    if (most <= 0) return;
    float k = static_cast<float>(peak / most);
    for (float& v : s) v *= k;
}

void fadeEdges(Samples& s, double in, double out) {
    // Lengths are in seconds: 0.02 gives 882 samples. The ramps start from a factor of 0, so with
    // fades this long the first and the last sample become exactly 0.
    size_t a = static_cast<size_t>(in * kRate), b = static_cast<size_t>(out * kRate);
    for (size_t i = 0; i < a && i < s.size(); ++i) s[i] *= static_cast<float>(i) / a;
    for (size_t i = 0; i < b && i < s.size(); ++i) s[s.size() - 1 - i] *= static_cast<float>(i) / b;
}

// A melody of (beat, degree, octave) plucks over a soft drone; the last bars rest so the loop
// seam is silent.
Samples loop(const int (*melody)[3], size_t notes, double beat, double beats, unsigned seed,
             int droneDegree) {
    // The main loop has 64 beats of 0.625 s, 40 s in all. Its last melody note starts at beat 54,
    // 33.75 s, and ends at 36.35 s; the last drone starts at beat 48 and ends at 33 s. Later notes
    // in the table would eat into the rest before the seam.
    Samples s = silence(beats * beat);
    for (size_t i = 0; i < notes; ++i) {
        double at = melody[i][0] * beat;
        // The length is capped at the time left, so that the closing fade of a pluck fits in
        // before the seam. Each note gets its own seed and thus its own noise.
        pluck(s, at, note(melody[i][1], melody[i][2]), std::min(2.6, beats * beat - at), 0.6,
              seed + static_cast<unsigned>(i), 0.55);
    }
    // Drone plucks on the first beat of every bar but the last two, an octave down.
    for (double b = 0; b + 8 <= beats - 8; b += 8)
        pluck(s, b * beat, note(droneDegree, 2), 3.0, 0.35, seed + 100 + static_cast<unsigned>(b),
              0.2);
    // Overlapping plucks may add up to more than 1; the float buffer holds that until the level is
    // set here.
    normalise(s, 0.7);
    fadeEdges(s, 0.01, 0.6);
    return s;
}

Samples synth(const Asset& a) {
    unsigned seed = static_cast<unsigned>(textHash(a.name) & 0xFFFF);
    const std::string& k = a.look;
    Samples s;
    if (k == "pluck") {
        s = silence(0.5);
        // The text of the asset gives the degree; atoi yields 0 for text without a number, which
        // plays the first note of the scale.
        int d = std::atoi(a.text.c_str());
        pluck(s, 0, note(d, 5), 0.5, 0.8, seed, 0.4);
    } else if (k == "ok") {
        s = silence(0.6);
        pluck(s, 0, note(3, 5), 0.6, 0.7, seed);
        pluck(s, 0.09, note(5, 5), 0.5, 0.7, seed + 1);
    } else if (k == "spec") {
        s = silence(1.0);
        // Degrees 5, 7 and 10 in octave 5 are C6, E6 and C7, a rising figure.
        bell(s, 0, note(5, 5), 0.9, 0.6);
        bell(s, 0.08, note(7, 5), 0.9, 0.5);
        bell(s, 0.16, note(10, 5), 0.8, 0.5);
    } else if (k == "click") {
        s = silence(0.09);
        knock(s, 0, 900, 0.09, 0.9, seed);
    } else if (k == "tick") {
        s = silence(0.06);
        knock(s, 0, 1600, 0.06, 0.8, seed);
    } else if (k == "alert") {
        s = silence(0.5);
        knock(s, 0, 180, 0.22, 0.9, seed);
        knock(s, 0.22, 150, 0.26, 0.9, seed + 1);
    } else if (k == "money") {
        s = silence(0.55);
        bell(s, 0, note(2, 7), 0.45, 0.5);
        bell(s, 0.07, note(5, 7), 0.45, 0.5);
    } else if (k == "begin") {
        s = silence(1.6);
        bell(s, 0, note(0, 3), 1.5, 0.6);
        pluck(s, 0.05, note(0, 5), 1.4, 0.5, seed);
        pluck(s, 0.25, note(3, 5), 1.2, 0.5, seed + 1);
        pluck(s, 0.45, note(5, 5), 1.1, 0.5, seed + 2);
    } else if (k == "finish") {
        s = silence(1.8);
        // Each pluck starts 0.12 s after the one before and is shorter by as much, so all six end
        // together at 1.6 s. The bell follows at 0.72 s, where a seventh would have come.
        for (int i = 0; i < 6; ++i) pluck(s, i * 0.12, note(i, 5), 1.6 - i * 0.12, 0.55, seed + i);
        bell(s, 0.72, note(5, 6), 1.0, 0.4);
    } else if (k == "gameover") {
        s = silence(2.0);
        // Falls from degree 4 to 0, with all five notes ending at 1.9 s, inside the 2 s buffer.
        for (int i = 0; i < 5; ++i)
            pluck(s, i * 0.28, note(4 - i, 4), 1.9 - i * 0.28, 0.6, seed + i, 0.2);
    } else if (k == "upgrade") {
        s = silence(1.0);
        // Climbs through degrees 5, 7, 9, 11 and 13; the last bell starts at 0.24 s and ends at
        // 0.94 s.
        for (int i = 0; i < 5; ++i) bell(s, i * 0.06, note(5 + i * 2, 5), 0.7, 0.35);
    } else if (k == "loop-main") {
        // 64 beats at 96 per minute: four phrases on the pentatonic scale, then rest.
        static const int melody[][3] = {
            {0, 0, 5},  {2, 2, 5},  {3, 3, 5},  {4, 4, 5},  {6, 3, 5},  {8, 2, 5},  {10, 0, 5},
            {11, 1, 5}, {12, 2, 5}, {14, 4, 4}, {16, 3, 4}, {18, 0, 5}, {20, 2, 5}, {22, 3, 5},
            {24, 4, 5}, {26, 0, 6}, {27, 4, 5}, {28, 3, 5}, {30, 2, 5}, {32, 3, 5}, {34, 4, 5},
            {35, 3, 5}, {36, 2, 5}, {38, 0, 5}, {40, 1, 5}, {42, 2, 5}, {44, 4, 4}, {46, 3, 4},
            {48, 0, 5}, {52, 2, 5}, {53, 1, 5}, {54, 0, 5},
        };
        s = loop(melody, sizeof melody / sizeof melody[0], 60.0 / 96, 64, seed, 0);
    } else if (k == "loop-finish") {
        static const int melody[][3] = {
            {0, 0, 5},  {1, 2, 5},  {2, 4, 5},  {3, 0, 6},  {4, 4, 5},  {5, 2, 5},  {6, 3, 5},
            {8, 1, 5},  {9, 3, 5},  {10, 0, 6}, {11, 3, 5}, {12, 2, 5}, {13, 0, 5}, {14, 2, 5},
            {16, 0, 5}, {17, 2, 5}, {18, 4, 5}, {19, 0, 6}, {20, 2, 6}, {22, 0, 6},
        };
        // 32 beats at 112 per minute last about 17.1 s; the drone sits on degree 3.
        s = loop(melody, sizeof melody / sizeof melody[0], 60.0 / 112, 32, seed, 3);
    } else {
        throw ContentError("manifest.txt",
                           "line " + std::to_string(a.line) + ": unknown sound look \"" + k + "\"");
    }
    // loop() has already set the level and the longer fades of the music, and a second pass would
    // raise its peak from 0.7 to 0.8.
    if (k != "loop-main" && k != "loop-finish") {
        normalise(s, 0.8);
        fadeEdges(s, 0.002, 0.02);
    }
    return s;
}

std::vector<unsigned char> encode(const Samples& s, int kbps, const std::string& name) {
    lame_global_flags* lame = lame_init();
    if (!lame) throw ContentError(name, "LAME cannot start");
    lame_set_in_samplerate(lame, kRate);
    lame_set_out_samplerate(lame, kRate);
    lame_set_num_channels(lame, 1);
    lame_set_mode(lame, MONO);
    lame_set_brate(lame, kbps);
    lame_set_quality(lame, 3);
    lame_set_bWriteVbrTag(lame, 1);  // the Info tag tells decoders the exact length
    lame_set_write_id3tag_automatic(lame, 0);
    // From here on each error path closes the encoder before it throws, since nothing else would
    // free it.
    if (lame_init_params(lame) < 0) {
        lame_close(lame);
        throw ContentError(name, "LAME rejects the settings");
    }
    std::vector<short> pcm(s.size());
    // Full scale maps to 32000, a little under the 16-bit limit of 32767; a peak of 0.8 becomes
    // 25600.
    for (size_t i = 0; i < s.size(); ++i)
        pcm[i] = static_cast<short>(std::lround(std::clamp(s[i], -1.0f, 1.0f) * 32000));
    // LAME asks for 1.25 times the samples plus 7200 bytes in the worst case; the further 16384
    // leave room for the flush, which writes behind the first n bytes.
    std::vector<unsigned char> out(pcm.size() * 5 / 4 + 7200 + 16384);
    int n = lame_encode_buffer(lame, pcm.data(), nullptr, static_cast<int>(pcm.size()), out.data(),
                               static_cast<int>(out.size()));
    if (n < 0) {
        lame_close(lame);
        throw ContentError(name, "LAME failed to encode");
    }
    int m = lame_encode_flush(lame, out.data() + n, static_cast<int>(out.size()) - n);
    if (m < 0) {
        lame_close(lame);
        throw ContentError(name, "LAME failed to finish");
    }
    out.resize(static_cast<size_t>(n + m));
    unsigned char tag[4096];
    // LAME knows the final contents of the Info tag only after the flush. The tag then overwrites
    // the frame reserved for it at the start of the stream, so the size of the output stays the
    // same.
    size_t tagSize = lame_get_lametag_frame(lame, tag, sizeof tag);
    if (tagSize > 0 && tagSize <= out.size()) std::memcpy(out.data(), tag, tagSize);
    lame_close(lame);
    return out;
}

}  // namespace

std::vector<unsigned char> makeSound(const Asset& asset) {
    Samples s = synth(asset);
    // Music gets 128 kbit/s, any other kind 96.
    return encode(s, asset.kind == AssetKind::Music ? 128 : 96, asset.name);
}

}  // namespace content
