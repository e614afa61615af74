/*
 * Collects a frame's polygons as one shared array of points plus items that index it, then fills
 * them one band of rows at a time. The calls go clear, add for each polygon, bin once, then fill
 * for each band; an item added after the bin is in no band until the next bin. Binning is a
 * counting sort in two passes over the items, so a polygon crossing several bands is listed in
 * each of them and keeps its draw order there.
 */
#include "sources/client_logo/particles_drawlist.h"

#include <algorithm>
#include <cmath>

#include "r3d/r3d_fill_polygon.h"

void particles_drawlist_clear(particles_drawlist* list)
{
    list->points.clear();
    list->items.clear();
    list->band_start.clear();
    list->band_items.clear();
    list->band_rows = 0;
}

void particles_drawlist_add(particles_drawlist* list, int32_t h, const uint8_t rgb[3], const vec2* points,
                            int32_t count, int32_t level)
{
    if (count < 1 || h < 1)
        return;
    // The rows the fill can paint: from just below the highest point to the
    // lowest (one row spare above). A point that is not a number leaves
    // every row to the fill.
    double lo = INFINITY, hi = -INFINITY;
    bool unsure = false;
    for (int32_t j = 0; j < count; j++) {
        const double y = points[j].y;
        if (std::isnan(y)) {
            unsure = true;
            break;
        }
        lo = std::min(lo, y);
        hi = std::max(hi, y);
    }
    int32_t top = 0, bottom = h - 1;
    if (!unsure) {
        if (hi < 0.0 || lo >= (double)h)
            return;
        // Both ends are compared before the cast, so a huge or infinite coordinate never reaches
        // an int32_t: with h 100, y from -3.5 to 1e12 gives rows 0 to 99.
        top = lo <= 0.0 ? 0 : (int32_t)std::floor(lo);
        bottom = hi >= (double)(h - 1) ? h - 1 : (int32_t)std::floor(hi);
    }
    particles_drawlist::item it;
    // An index rather than a pointer, because the insert below may move the array.
    it.first = (int32_t)list->points.size();
    it.count = count;
    it.top = top;
    it.bottom = bottom;
    it.level = level;
    it.rgb[0] = rgb[0];
    it.rgb[1] = rgb[1];
    it.rgb[2] = rgb[2];
    list->points.insert(list->points.end(), points, points + count);
    list->items.push_back(it);
}

void particles_drawlist_bin(particles_drawlist* list, int32_t h, int32_t band_rows)
{
    band_rows = std::max(band_rows, 1);
    const int32_t bands = h < 1 ? 0 : (h + band_rows - 1) / band_rows;
    list->band_rows = band_rows;
    // Each band is counted one place up, so that the running sum leaves its start in its own
    // place. With h 24, bands of 8 rows and items on rows 0-9 and 5-20, the counts 0, 2, 2, 1
    // become the starts 0, 2, 4, 5.
    list->band_start.assign((size_t)bands + 1, 0);
    for (const particles_drawlist::item& it : list->items)
        for (int32_t b = it.top / band_rows; b <= it.bottom / band_rows && b < bands; b++)
            list->band_start[(size_t)b + 1]++;
    for (int32_t b = 0; b < bands; b++)
        list->band_start[(size_t)b + 1] += list->band_start[(size_t)b];
    list->band_items.resize((size_t)list->band_start[(size_t)bands]);
    // One write position for each band; the last entry of band_start is the total, not a band, and
    // is left out.
    std::vector<int32_t> next(list->band_start.begin(), list->band_start.end() - (bands > 0 ? 1 : 0));
    for (int32_t i = 0; i < (int32_t)list->items.size(); i++) {
        const particles_drawlist::item& it = list->items[(size_t)i];
        for (int32_t b = it.top / band_rows; b <= it.bottom / band_rows && b < bands; b++)
            list->band_items[(size_t)next[(size_t)b]++] = i;
    }
}

void particles_drawlist_fill_band(const particles_drawlist& list, uint32_t* band, int32_t w, int32_t h,
                                  int32_t top, int32_t bottom)
{
    if (list.band_rows < 1 || top < 0)
        return;
    // The band comes from top alone, so bottom must not pass that band's last row: items that
    // begin further down are not in its list.
    const size_t k0 = (size_t)(top / list.band_rows);
    if (k0 + 1 >= list.band_start.size())
        return;
    for (int32_t k = list.band_start[k0]; k < list.band_start[k0 + 1]; k++) {
        const particles_drawlist::item& it = list.items[(size_t)list.band_items[(size_t)k]];
        r3d_fill_polygon_rows(band, w, h, it.rgb, list.points.data() + it.first, it.count, it.level, top,
                              bottom);
    }
}
