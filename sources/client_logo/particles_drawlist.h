// The particles' polygons of a frame, kept in draw order and filled band by
// band of rows: every pixel takes the same fills in the same order as when
// each polygon is filled whole in turn, but a band of the working frame
// stays in the cache through all the fills that touch it.
#pragma once
#include <cstdint>
#include <vector>

#include "r3d/vec2.h"

struct particles_drawlist {
    struct item {
        int32_t first, count;  // its points in points[]
        int32_t top, bottom;   // the rows it can touch
        int32_t level;
        uint8_t rgb[3];
    };
    std::vector<vec2> points;
    std::vector<item> items;
    // The items of each band of rows, in draw order: band k's are
    // band_items[band_start[k]] to band_items[band_start[k + 1] - 1].
    std::vector<int32_t> band_start, band_items;
    int32_t band_rows = 0;
};

// Empties the list (its storage is kept for the next frame).
void particles_drawlist_clear(particles_drawlist* list);
// Appends the polygon of count points to be filled in rgb at the level
// into a frame of height h.
void particles_drawlist_add(particles_drawlist* list, int32_t h, const uint8_t rgb[3], const vec2* points,
                            int32_t count, int32_t level);
// Sorts the items into bands of band_rows rows of a frame of height h,
// keeping their order within each band. Call after the last add.
void particles_drawlist_bin(particles_drawlist* list, int32_t h, int32_t band_rows);
// Fills the items of the band that begins at row top (a multiple of the
// binned band_rows), within rows top to bottom of a w x h frame, into band:
// those rows alone (row top first, stride w).
void particles_drawlist_fill_band(const particles_drawlist& list, uint32_t* band, int32_t w, int32_t h,
                                  int32_t top, int32_t bottom);
