/*
 * Releases a Shape and both std::malloc buffers it owns.
 */
#include "game/base/shaperecord.h"

#include <cstdlib>

void freeShape(Shape* shape)
{
    if (shape == nullptr)
        return;
    std::free(shape->pixels);
    std::free(shape->outline);
    delete shape;
}
