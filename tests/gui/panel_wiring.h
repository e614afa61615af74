// Wiring checks of a panel's elements through the kit: each element is
// driven as an operator would (a press and release at a point of it, else a
// wheel notch up, else one down) and the bytes of the watched memory that
// changed must be exactly within the field its row names, the new value
// inside the row's range. A row without a field expects nothing to change.
#pragma once
#include <cstring>
#include <string>
#include <vector>

#include "gui/kit/core/gui_element.h"
#include "gui/kit/elements/gui_slider.h"
#include "tests/gui/gui_fixture.h"

struct wire_region {
    void* base;
    size_t size;
};

struct wire_row {
    int32_t col, row, kind;
    const void* field;   // null: nothing may change
    size_t size;         // 1 byte, 4 an int32, 12 three int32 (a colour)
    int32_t lo, hi;
    int32_t x = -1, y = -1;   // pixel of the element to press; -1 the kind's own
    const void* also = nullptr;   // a second field the control may change
    size_t also_size = 0;
    bool held = false;   // checked while the button is still down
};

// The point a kind is worked at, relative to the element's pixel origin.
inline void wire_point(const gui_element* e, const wire_row& r, int32_t* x, int32_t* y)
{
    *x = 4;
    *y = 4;
    if (r.x >= 0) {
        *x = r.x;
        *y = r.y;
        return;
    }
    switch (e->kind) {
    case GUI_KIND_SLIDER: {
        const gui_slider* s = (const gui_slider*)e->item;
        *x = (s->flags & GUI_SLIDER_MODE_MASK) == GUI_SLIDER_HORIZONTAL ? s->width * 8 / 3 : 4;
        *y = (s->flags & GUI_SLIDER_MODE_MASK) == GUI_SLIDER_HORIZONTAL ? 4 : s->height * 8 / 3;
        break;
    }
    case GUI_KIND_PALETTE:
        *x = 20;
        *y = 20;
        break;
    case GUI_KIND_XY_PAD:
        *x = 5;
        *y = 5;
        break;
    case GUI_KIND_CYCLE:
    case GUI_KIND_CYCLE_FN:
    case GUI_KIND_CYCLE_LABELFN:
        *x = 20;
        break;
    default:
        break;
    }
}

inline int64_t wire_value(const void* p, size_t size, size_t i)
{
    if (size == 1)
        return *(const uint8_t*)p;
    int32_t v;
    memcpy(&v, (const char*)p + 4 * i, 4);
    return v;
}

// Drives every element of w (whose pixel origin is at ox, oy) and checks
// the rows in element order against the regions watched.
// With whole false, elements after the rows (placed by others) are left.
inline void expect_wiring(GuiFixture& f, gui_window* w, int32_t ox, int32_t oy, const std::vector<wire_row>& rows,
                          const std::vector<wire_region>& watched, bool whole = true)
{
    const gui_element* e = w->elements;
    for (const wire_row& r : rows) {
        SCOPED_TRACE("element at " + std::to_string(r.col) + "," + std::to_string(r.row));
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->col, r.col);
        EXPECT_EQ(e->row, r.row);
        ASSERT_EQ(e->kind, r.kind);
        std::vector<std::vector<uint8_t>> before;
        for (const wire_region& m : watched)
            before.emplace_back((uint8_t*)m.base, (uint8_t*)m.base + m.size);
        auto changed = [&] {
            for (size_t i = 0; i < watched.size(); i++)
                if (memcmp(before[i].data(), watched[i].base, watched[i].size))
                    return true;
            return false;
        };
        int32_t x, y;
        wire_point(e, r, &x, &y);
        x += ox + e->col * 8;
        y += oy + e->row * 8;
        f.mouse(x, y, 1, 1);
        std::vector<std::vector<uint8_t>> after_press;
        if (r.held)
            for (const wire_region& m : watched)
                after_press.emplace_back((uint8_t*)m.base, (uint8_t*)m.base + m.size);
        f.mouse(x, y, 0, 0);
        if (r.held)
            for (size_t i = 0; i < watched.size(); i++)
                memcpy(watched[i].base, after_press[i].data(), watched[i].size);
        if (!changed())
            f.mouse(x, y, 0, 0, 1);
        if (!changed())
            f.mouse(x, y, 0, 0, -1);
        f.pass();
        // Every changed byte must lie in the field (or the second one).
        int32_t changes = 0, in_field = 0;
        for (size_t i = 0; i < watched.size(); i++)
            for (size_t b = 0; b < watched[i].size; b++) {
                const uint8_t* at = (const uint8_t*)watched[i].base + b;
                if (before[i][b] == *at)
                    continue;
                changes++;
                const uint8_t* f0 = (const uint8_t*)r.field;
                const uint8_t* a0 = (const uint8_t*)r.also;
                const bool ok = (f0 && at >= f0 && at < f0 + r.size) || (a0 && at >= a0 && at < a0 + r.also_size);
                in_field += ok && f0 && at >= f0 && at < f0 + r.size;
                EXPECT_TRUE(ok) << "byte " << b << " of region " << i << " changed outside the field";
            }
        if (!r.field) {
            EXPECT_EQ(changes, 0);
        } else {
            EXPECT_GT(in_field, 0) << "the field did not change";
            for (size_t i = 0; i < (r.size == 1 ? 1 : r.size / 4); i++) {
                const int64_t v = wire_value(r.field, r.size, i);
                EXPECT_GE(v, r.lo);
                EXPECT_LE(v, r.hi);
            }
        }
        // The element gets the mouse back for the next one.
        gui_capture.captured = 0;
        e = e->next;
    }
    if (whole) {
        EXPECT_EQ(e, nullptr) << "more elements than rows";
    }
}
