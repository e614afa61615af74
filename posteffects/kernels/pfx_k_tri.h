// Where the triangle-drawing kernels hand their triangles: a sink that draws
// each face into a frame through the textured triangle filler, or one of the
// caller's own (tests record the faces instead).
#pragma once
#include <cstdint>

#include "r3d/model3d.h"
#include "r3d/r3d_tri_textured.h"

struct pfx_tri_sink {
    void (*face)(pfx_tri_sink* sink, const model3d_face* face);
    uint32_t* dest;    // the drawing sink's frame
    int32_t slot;      // and its raster slot (the channel)
};

inline void pfx_tri_draw(pfx_tri_sink* sink, const model3d_face* face)
{
    r3d_tri_textured(sink->dest, sink->slot, face, 0);
}

// A sink drawing into dest with the channel's raster slot.
inline pfx_tri_sink pfx_tri_drawer(uint32_t* dest, int32_t channel)
{
    return pfx_tri_sink{pfx_tri_draw, dest, channel};
}
