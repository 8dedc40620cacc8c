#include "game/weapons/weaponslocal.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <random>

namespace {

// The direction as the game measured it before its own arithmetic: the C library's atan2.
float libraryAngleOf(float dx, float dy)
{
    if (dy == 0)
        return dx > 0 ? 0.0f : 180.0f;
    float degrees = std::atan2(dy, dx) * 57.29578f;
    if (degrees < 0)
        degrees = degrees + 360.0f;
    if (!(degrees >= 0 && degrees < 360))
        return 0.0f;
    return degrees;
}

TEST(Geometry, AngleOfOnTheAxesAndDiagonals)
{
    struct Case {
        float dx, dy;
        int32_t degrees;
    };
    const Case cases[] = {
        {5, 0, 0},    {-5, 0, 180}, {0, 0, 180},   {0, 5, 90},   {0, -5, 270},  {-0.0f, 5, 90},
        {5, 5, 45},   {-5, 5, 135}, {-5, -5, 225}, {5, -5, 315}, {1e-7f, -1, 270},
        // Just below the positive x axis the angle rounds up to 360, which is 0.
        {1, -1e-9f, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(static_cast<int32_t>(angleOf(c.dx, c.dy)), c.degrees) << c.dx << ", " << c.dy;
}

// Whole degrees steer every shot. Over the kinds of vector the match measures (velocities,
// distances between ships, Skyburns and planet centres) the game's own arithmetic gives the
// C library's whole degree: it may differ only where the library's last bit decided the degree.
// (The bits below the degree differ often: the C library's float atan2 is not correctly
// rounded, which is why it may differ between library versions.)
TEST(Geometry, AngleOfGivesTheCLibrarysWholeDegreeOnMatchLikeVectors)
{
    std::mt19937 generator(20261213u);
    std::uniform_real_distribution<float> velocity(-24.0f, 24.0f);
    std::uniform_real_distribution<float> position(0.0f, 1600.0f);
    std::uniform_int_distribution<int32_t> whole(-400, 400);
    const int samples = 1000000;
    int differentDegrees = 0;
    for (int i = 0; i < samples; i++) {
        float dx, dy;
        switch (i % 3) {
        case 0:
            dx = velocity(generator);
            dy = velocity(generator);
            break;
        case 1:
            dx = position(generator) - static_cast<float>(whole(generator) + 800);
            dy = position(generator) - static_cast<float>(whole(generator) + 600);
            break;
        default:
            dx = static_cast<float>(whole(generator));
            dy = static_cast<float>(whole(generator));
            break;
        }
        differentDegrees += static_cast<int32_t>(angleOf(dx, dy)) !=
                            static_cast<int32_t>(libraryAngleOf(dx, dy));
    }
    EXPECT_LE(differentDegrees, samples / 100000);
}

// Every compiler and machine must get these bits: a hash over the angles of many vectors from
// integer arithmetic alone (no library distribution, whose algorithm may differ).
TEST(Geometry, AngleOfHasTheSameBitsEverywhere)
{
    uint32_t state = 1;
    uint64_t hash = 0xcbf29ce484222325ull;
    for (int i = 0; i < 200000; i++) {
        state = state * 1664525u + 1013904223u;
        const float dx = static_cast<float>(static_cast<int32_t>(state >> 16) - 32768) / 64.0f;
        state = state * 1664525u + 1013904223u;
        const float dy = static_cast<float>(static_cast<int32_t>(state >> 16) - 32768) / 37.0f;
        hash = (hash ^ std::bit_cast<uint32_t>(angleOf(dx, dy))) * 0x100000001b3ull;
    }
    EXPECT_EQ(hash, 0x4882c0ebf083db4ull);
}

} // namespace
