#include "RandomSource.h"

#include <QTime>

#include <bit>
#include <cstdint>

void TimeSeededRandom::Randomize() {
    // Seconds since midnight, as a single-precision number.
    const float seconds = QTime::currentTime().msecsSinceStartOfDay() / 1000.0f;
    generator_.seed(std::bit_cast<std::uint32_t>(seconds));
}

float TimeSeededRandom::Rnd() {
    // 24 random bits scaled into [0, 1): every value is exact in a float and 1 is
    // never reached.
    return static_cast<float>(generator_() >> 8) * (1.0f / 16777216.0f);
}
