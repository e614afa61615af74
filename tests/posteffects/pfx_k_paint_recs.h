// The records the brush-stroke painter hands to its callback, gathered in
// order by the painter's tests.
#pragma once
#include <cstdint>
#include <vector>

namespace paint_test {

struct StrokeRec {
    int32_t kind, x1, y1, x2, y2, x3, y3;
    uint8_t r, g, b;
    int32_t value;
    bool operator==(const StrokeRec&) const = default;
};
inline std::vector<StrokeRec> recs;

// The painter's callback: appends to recs.
inline int32_t record(int32_t kind, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3,
                      const uint8_t* rgb, int32_t value)
{
    recs.push_back({kind, x1, y1, x2, y2, x3, y3, rgb[0], rgb[1], rgb[2], value});
    return 0;
}

}  // namespace paint_test
