// Smoothing the painted planets, and the shadow grid that shades sprites near them.
#include "game/gfx/playfield.h"

#include "game/gfx/draw.h"
#include "game/gfx/playfieldlocal.h"
#include "game/gfx/shape.h"
#include "game/base/matchdata.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

void smoothWorld()
{
    if (world == nullptr || world->width != worldWidth || world->height != worldHeight)
        return;
    // A copy with a border of empty pixels: what lies outside the world counts as space, which
    // the average leaves out, so no pixel needs an edge test.
    const int32_t stride = worldWidth + 2;
    static std::vector<uint8_t> copy;
    copy.assign(static_cast<size_t>(stride) * (worldHeight + 2), 0);
    for (int32_t row = 0; row < worldHeight; row++)
        std::memcpy(&copy[static_cast<size_t>(row + 1) * stride + 1],
                    world->pixels + static_cast<size_t>(row) * worldWidth, worldWidth);
    for (int32_t row = 0; row < worldHeight; row++) {
        const uint8_t* above = &copy[static_cast<size_t>(row) * stride];
        const uint8_t* middle = above + stride;
        const uint8_t* below = middle + stride;
        uint8_t* out = world->pixels + static_cast<size_t>(row) * worldWidth;
        for (int32_t column = 0; column < worldWidth; column++) {
            const uint8_t own = middle[column + 1];
            if (own < firstTerrainColour)
                continue;
            const uint8_t neighbours[8] = {above[column],     above[column + 1], above[column + 2],
                                           middle[column],    middle[column + 2],
                                           below[column],     below[column + 1], below[column + 2]};
            int32_t sum = 2 * (own & 31);
            int32_t weight = 2;
            for (const uint8_t neighbour : neighbours) {
                sum += neighbour & 31;
                weight += neighbour != 0;
            }
            out[column] = static_cast<uint8_t>((own & 224) | (sum / weight));
        }
    }
}

void buildShadowGrid()
{
    std::memset(shadowGrid, 0, sizeof shadowGrid);
    for (int32_t j = 0; j < shadowRows; j++) {
        for (int32_t i = 0; i < shadowColumns; i++) {
            const float cellX = static_cast<float>(shadowCellSize * i + shadowCellSize / 2);
            const float cellY = static_cast<float>(shadowCellSize * j + shadowCellSize / 2);
            // The light comes from the upper left: only planets up there cast onto the cell.
            const int32_t caster = nearestPlanetAmong(cellX, cellY, true);
            if (caster < 0)
                continue;
            const Planet& planet = planets[caster];
            const double dx = cellX - planet.x;
            const double dy = cellY - planet.y;
            int32_t angle = static_cast<int32_t>(radiansOf(dx, dy) * 180.0 / 3.14159265358979323846);
            if (angle < 0)
                angle += 360;
            const int32_t offDiagonal = std::abs(angle - 45);
            // The whole distance less the radius as it stands: a ringed planet's body has half
            // a pixel more or less than a whole number, and the shade keeps it.
            const int32_t distance = static_cast<int32_t>(
                static_cast<float>(static_cast<int32_t>(std::sqrt(dx * dx + dy * dy))) -
                planet.radius);
            if (distance < 1)
                shadowGrid[j][i] = (495 - offDiagonal * 11) / 45;
            else if (distance < 128)
                shadowGrid[j][i] = (11 - distance / 12) * (45 - offDiagonal) / 45;
        }
    }
}
