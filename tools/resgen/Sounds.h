#pragma once
// Short synthesised sounds, 16-bit mono at 22050 Hz.
#include <vector>

namespace resgen {

inline constexpr int kSampleRate = 22050;

enum class Sound {
    Undo,         // a soft falling blip
    NoGain,       // a gentle wooden tock
    Gain,         // a bright rising pair
    Celebration,  // a small chime arpeggio
};

std::vector<short> Synthesise(Sound sound);

}  // namespace resgen
