/*
 * Checks the fixed-point trig tables and radiansOf against the C library. Each table entry must be
 * the library sine or cosine of degree x 0.0174533, scaled by 256 and cast to int32_t. radiansOf
 * must equal atan2 exactly at special inputs and agree closely everywhere else.
 */
#include "game/base/matchdata.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(Trig, TablesHoldTheCLibrarysSinAndCosOfEveryDegree)
{
    fillTrigTables();
    for (int degree = 0; degree < 360; degree++) {
        // The cast truncates toward zero, so an entry whose product lies just under a whole number
        // drops to the number below it.
        EXPECT_EQ(sinTable[degree], static_cast<int32_t>(std::sin(degree * 0.0174533) * 256.0)) << degree;
        EXPECT_EQ(cosTable[degree], static_cast<int32_t>(std::cos(degree * 0.0174533) * 256.0)) << degree;
    }
}

TEST(Trig, RadiansOfIsAtan2ExactlyOnAxesDiagonalsAndSignedZeros)
{
    const double infinity = std::numeric_limits<double>::infinity();
    const double vectors[][2] = {
        {1, 0},   {-1, 0},  {0, 1},    {0, -1},   {0, 0},        {-0.0, 0},     {0, -0.0},
        {-0.0, -0.0},       {3, 3},    {-3, 3},   {-3, -3},      {3, -3},       {0.5, 0.5},
        {1e-300, 1e-300},   {infinity, 1},        {1, infinity}, {infinity, infinity},
    };
    for (const auto& v : vectors)
        EXPECT_EQ(radiansOf(v[0], v[1]), std::atan2(v[1], v[0])) << v[0] << ", " << v[1];
    // A NaN input must give NaN rather than some fixed angle.
    EXPECT_TRUE(std::isnan(radiansOf(std::nan(""), 1)));
}

TEST(Trig, RadiansOfIsWithinABitOrTwoOfAtan2AllRound)
{
    // Every tenth of a degree in each octant and at lengths from tiny to huge.
    for (int tenth = -1800; tenth <= 1800; tenth++) {
        const double exact = tenth * 3.14159265358979323846 / 1800;
        // Lengths from 1e-30 to 1e30 check that the angle depends only on direction, not on
        // magnitude.
        for (const double length : {1e-30, 0.75, 1000.0, 1e30}) {
            const double dx = length * std::cos(exact);
            const double dy = length * std::sin(exact);
            const double reference = std::atan2(dy, dx);
            // The tolerance is 4e-16 absolute below one radian and relative above it, which at pi
            // is under three units in the last place.
            EXPECT_NEAR(radiansOf(dx, dy), reference, 4e-16 * std::max(1.0, std::fabs(reference)))
                << tenth << " at " << length;
        }
    }
}

} // namespace
