// The match's trigonometry: the sine and cosine tables and the direction of a vector. A C
// library's sin, cos and atan2 may differ in the last bit between versions and platforms, and
// one bit next to a whole number changes a table entry or a whole degree, and with it a flight,
// on one player's machine only. So the tables are fixed numbers and the direction is computed
// from the basic operations and sqrt, which IEEE arithmetic rounds the same everywhere.
#include "game/base/matchdata.h"

#include <cmath>
#include <cstring>

namespace {

// sin of degree x 0.0174533 (the rounded constant the tables have always been built from) x 256,
// truncated toward zero.
const int32_t fixedSines[360] = {
    0, 4, 8, 13, 17, 22, 26, 31, 35, 40, 44, 48, 53, 57, 61,
    66, 70, 74, 79, 83, 87, 91, 95, 100, 104, 108, 112, 116, 120, 124,
    128, 131, 135, 139, 143, 146, 150, 154, 157, 161, 164, 167, 171, 174, 177,
    181, 184, 187, 190, 193, 196, 198, 201, 204, 207, 209, 212, 214, 217, 219,
    221, 223, 226, 228, 230, 232, 233, 235, 237, 238, 240, 242, 243, 244, 246,
    247, 248, 249, 250, 251, 252, 252, 253, 254, 254, 255, 255, 255, 255, 255,
    255, 255, 255, 255, 255, 255, 254, 254, 253, 252, 252, 251, 250, 249, 248,
    247, 246, 244, 243, 242, 240, 238, 237, 235, 233, 232, 230, 228, 226, 223,
    221, 219, 217, 214, 212, 209, 207, 204, 201, 198, 196, 193, 190, 187, 184,
    181, 177, 174, 171, 167, 164, 161, 157, 154, 150, 146, 143, 139, 135, 131,
    127, 124, 120, 116, 112, 108, 104, 100, 95, 91, 87, 83, 79, 74, 70,
    66, 61, 57, 53, 48, 44, 40, 35, 31, 26, 22, 17, 13, 8, 4,
    0, -4, -8, -13, -17, -22, -26, -31, -35, -40, -44, -48, -53, -57, -61,
    -66, -70, -74, -79, -83, -87, -91, -95, -100, -104, -108, -112, -116, -120, -124,
    -128, -131, -135, -139, -143, -146, -150, -154, -157, -161, -164, -167, -171, -174, -177,
    -181, -184, -187, -190, -193, -196, -198, -201, -204, -207, -209, -212, -214, -217, -219,
    -221, -223, -226, -228, -230, -232, -233, -235, -237, -238, -240, -242, -243, -244, -246,
    -247, -248, -249, -250, -251, -252, -252, -253, -254, -254, -255, -255, -255, -255, -255,
    -255, -255, -255, -255, -255, -255, -254, -254, -253, -252, -252, -251, -250, -249, -248,
    -247, -246, -244, -243, -242, -240, -238, -237, -235, -233, -232, -230, -228, -226, -223,
    -221, -219, -217, -214, -212, -209, -207, -204, -201, -198, -196, -193, -190, -187, -184,
    -181, -177, -174, -171, -167, -164, -161, -157, -154, -150, -146, -143, -139, -135, -131,
    -127, -124, -120, -116, -112, -108, -104, -100, -95, -91, -87, -83, -79, -74, -70,
    -66, -61, -57, -53, -48, -44, -40, -35, -31, -26, -22, -17, -13, -8, -4
};

constexpr double pi = 3.14159265358979323846;

// atan t for 0 <= t <= 1. Two halvings (atan t = 2 atan(t / (1 + sqrt(1 + t^2)))) bring t
// under tan(pi / 16) < 0.2, where fourteen terms of the series leave an error far below the
// last bit of a double.
double arcTangentOfRatio(double t)
{
    t = t / (1.0 + std::sqrt(1.0 + t * t));
    t = t / (1.0 + std::sqrt(1.0 + t * t));
    const double square = t * t;
    double sum = 0.0;
    for (int term = 13; term >= 0; term--) {
        const double coefficient = 1.0 / (2 * term + 1);
        sum = sum * square + (term % 2 == 0 ? coefficient : -coefficient);
    }
    return 4.0 * t * sum;
}

} // namespace

int32_t sinTable[360];
int32_t cosTable[360];

void fillTrigTables()
{
    std::memcpy(sinTable, fixedSines, sizeof sinTable);
    // cos d is sin(d + 90) but at 0: 90 x 0.0174533 overshoots a right angle, so sin 90 falls
    // just short of 256 where cos 0 is exactly 256.
    for (int degree = 0; degree < 360; degree++)
        cosTable[degree] = degree == 0 ? 256 : fixedSines[(degree + 90) % 360];
}

double radiansOf(double dx, double dy)
{
    const double ax = std::fabs(dx);
    const double ay = std::fabs(dy);
    double radians;
    // The diagonals exactly, so a whole 45 degrees never lands a bit short.
    if (ax == ay)
        radians = ax == 0.0 ? 0.0 : pi / 4;
    else if (ay < ax)
        radians = arcTangentOfRatio(ay / ax);
    else
        radians = pi / 2 - arcTangentOfRatio(ax / ay);
    if (std::signbit(dx))
        radians = pi - radians;
    return std::signbit(dy) ? -radians : radians;
}
