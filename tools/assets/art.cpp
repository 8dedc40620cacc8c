// The art of the game: palettes, the font, the sprite sets, the ships and the panels.
#include "tools/assets/art.h"

void addShape(AssetOutput& out, const std::string& name, const ArtImage& image)
{
    out.addArchiveEntry(name, shapeFile(image.width, image.height, image.pixels));
}

void makeArtAssets(AssetOutput& out)
{
    addPalettes(out);
    addFont(out);
    addSprites(out);
    addShips(out);
    addPanels(out);
}
