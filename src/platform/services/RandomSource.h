/*
 * Random numbers from a Mersenne Twister reseeded from the clock.
 */
#pragma once

#include "Services.h"

#include <random>

class TimeSeededRandom : public RandomSource {
public:
    void Randomize() override;
    float Rnd() override;

private:
    std::mt19937 generator_{0};
};
