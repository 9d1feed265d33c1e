#pragma once
// The C runtime's rand()/srand() with the classic constants, so shuffles are
// reproducible: state = state * 214013 + 2531011, result = (state >> 16) & 0x7FFF.
namespace platform {

constexpr int kRandMax = 0x7FFF;

void SeedRandom(unsigned int seed);
int Random();

}  // namespace platform
