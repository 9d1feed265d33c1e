/*
 * Synthesise renders each cue into a zeroed floating-point buffer whose length fixes the sound's
 * duration, then hands it to ToPcm for 16-bit output. Bell cues mix two or four AddBell notes into
 * that buffer. NoGain is computed sample by sample instead. The buffer must be sized before
 * AddBell runs, because AddBell only writes inside the current size.
 */
#include "Sounds.h"

#include <algorithm>
#include <cmath>

namespace resgen {
namespace {

// start and length are in seconds, freq in hertz; level scales the summed partials.
struct Note {
    double start;  // seconds
    double freq;
    double length;
    double level;
};

// A bell-like voice: a few partials with their own decay, a short attack.
void AddBell(std::vector<double>& out, const Note& n, double brightness) {
    // Seconds become sample indices by truncation: a start of 0.07 s gives 1543 (from 1543.5).
    const int first = int(n.start * kSampleRate);
    const int count = int(n.length * kSampleRate);
    // Each row holds a frequency ratio, an amplitude and a decay factor; brightness scales only
    // the three upper partials.
    const double partials[][3] = {
        {1.0, 1.0, 1.0}, {2.0, 0.35 * brightness, 1.8}, {3.01, 0.15 * brightness, 2.6}, {4.2, 0.06 * brightness, 3.5}};
    // Stops at the buffer's end, so a note running past it is cut off. Samples are added, so
    // overlapping notes mix.
    for (int i = 0; i < count && first + i < int(out.size()); ++i) {
        double t = double(i) / kSampleRate;
        // A 4 ms linear rise: at t = 2 ms the gain is 0.5.
        double attack = std::min(1.0, t / 0.004);
        double v = 0;
        for (const auto& pt : partials)
            v += pt[1] * std::exp(-t * pt[2] * 6.0 / n.length) * std::sin(2 * M_PI * n.freq * pt[0] * t);
        out[first + i] += n.level * attack * v;
    }
}

std::vector<short> ToPcm(std::vector<double> v) {
    // fade the last 8 ms so nothing clicks at the end
    const int fade = kSampleRate / 125;
    // 22050 / 125 gives 176 samples. The final sample is multiplied by 0, and the one before it by
    // 1/176.
    for (int i = 0; i < fade && i < int(v.size()); ++i) v[v.size() - 1 - i] *= double(i) / fade;
    double peak = 0;
    for (double s : v) peak = std::max(peak, std::abs(s));
    // Scales the loudest sample to 0.6 of full scale, so a peak of 1.5 gives a gain of 0.4. An
    // all-zero buffer gets gain 0 instead of a division by zero.
    const double gain = peak > 0 ? 0.6 / peak : 0;
    std::vector<short> pcm(v.size());
    // After the gain, every magnitude is at most about 19660, which stays inside the range of
    // short.
    for (size_t i = 0; i < v.size(); ++i) pcm[i] = short(std::lround(v[i] * gain * 32767));
    return pcm;
}

}  // namespace

std::vector<short> Synthesise(Sound sound) {
    std::vector<double> v;
    switch (sound) {
        case Sound::Undo:
            v.assign(int(0.2 * kSampleRate), 0.0);
            AddBell(v, {0.0, 1318.5, 0.12, 0.8}, 0.6);  // E6
            AddBell(v, {0.07, 987.8, 0.13, 0.7}, 0.6);  // B5
            break;
        case Sound::NoGain: {
            v.assign(int(0.12 * kSampleRate), 0.0);
            for (size_t i = 0; i < v.size(); ++i) {
                double t = double(i) / kSampleRate;
                // The pitch starts at 352 Hz (220 × 1.6) and falls toward 220 Hz within a few tens
                // of milliseconds.
                double f = 220 * (1 + 0.6 * std::exp(-t * 60));  // a quick pitch drop, like wood
                v[i] = std::exp(-t * 38) * std::sin(2 * M_PI * f * t) * std::min(1.0, t / 0.002);
                // An overtone at three times the pitch, decaying faster than the body of the tock.
                v[i] += 0.25 * std::exp(-t * 90) * std::sin(2 * M_PI * 3 * f * t);
            }
            break;
        }
        case Sound::Gain:
            v.assign(int(0.26 * kSampleRate), 0.0);
            AddBell(v, {0.0, 1046.5, 0.14, 0.7}, 1.0);   // C6
            AddBell(v, {0.08, 1568.0, 0.18, 0.8}, 1.0);  // G6
            break;
        case Sound::Celebration:
            v.assign(int(0.6 * kSampleRate), 0.0);
            AddBell(v, {0.0, 523.3, 0.5, 0.6}, 1.0);     // C5
            AddBell(v, {0.08, 659.3, 0.45, 0.6}, 1.0);   // E5
            AddBell(v, {0.16, 784.0, 0.42, 0.6}, 1.0);   // G5
            AddBell(v, {0.24, 1046.5, 0.36, 0.8}, 1.2);  // C6
            break;
    }
    return ToPcm(v);
}

}  // namespace resgen
