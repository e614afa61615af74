// The callbacks behind the set panels' pictures, texts and buttons.
#include "gui/windows/pfx_sets/win_pfx_set_calls.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/engine_state.h"
#include "app/engine_trunc.h"
#include "gfx/imgcache.h"
#include "gui/gui_input.h"
#include "gui/gui_kit.h"
#include "gui/kit/core/gui_draw.h"
#include "gui/kit/core/gui_state.h"
#include "gui/win_mixer.h"
#include "gui/windows/pfx_sets/pfx_set_items.h"
#include "mixer/fader_maps.h"
#include "posteffects/kernels/pfx_font.h"
#include "posteffects/pfx_buffers.h"

// Serves the set panels' controls by reading and writing the pfx_work record, which is the state
// these callbacks share. The map and the curve are painted into static byte arrays and keep the
// last drawn state, so their pixels are redone only after a change. Picture selectors get their
// list through count and pic pointers, and the pic functions rely on the index having been checked
// against the count first. Text callbacks return static buffers or constant strings; a buffer's
// content lasts only until a later call rewrites it.
static uint8_t zoom2x_pixels[PFX_ZOOM2X_MAP_W * PFX_ZOOM2X_MAP_H];
static uint8_t gamma_pixels[PFX_GAMMA_SIDE * PFX_GAMMA_SIDE];
// Both picture records point straight at the arrays above, so writing pixels changes the picture
// without touching the record.
picture pfx_zoom2x_map_pic = {PIC_8BIT, PFX_ZOOM2X_MAP_W, PFX_ZOOM2X_MAP_H, zoom2x_pixels, nullptr, nullptr, 0};
picture pfx_gamma_curve_pic = {PIC_8BIT, PFX_GAMMA_SIDE, PFX_GAMMA_SIDE, gamma_pixels, nullptr, nullptr, 0};

// The render size less one, never below 1 (a divisor).
static int32_t last_x()
{
    return frame_width > 1 ? frame_width - 1 : 1;
}
static int32_t last_y()
{
    return frame_height > 1 ? frame_height - 1 : 1;
}

// The background of value 64 with grid lines of value 128 every step_x
// columns and step_y rows.
static void grid_fill(uint8_t* px, int32_t w, int32_t h, int32_t step_x, int32_t step_y)
{
    // A line falls on the last column or row of each step, so the grid closes at the right and
    // bottom edges: a width of 32 with step 8 gives columns 7, 15, 23 and 31.
    for (int32_t y = 0; y < h; y++)
        for (int32_t x = 0; x < w; x++)
            px[y * w + x] = (x % step_x == step_x - 1 || y % step_y == step_y - 1) ? PFX_MAP_GRID : PFX_MAP_BACK;
}

// ---- zoom 2x ----

void win_pfx_zoom2x_pick(gui_picture_item*)
{
    const gui_input_state_rec& in = gui_input_state;
    if (!in.left || pfx_work.zoom2x_mouse || !gui_mouse_in(0, 0, PFX_ZOOM2X_MAP_W - 1, PFX_ZOOM2X_MAP_H - 1))
        return;
    // Dividing by the map size less one makes the last map column reach the last frame column.
    // With a frame width of 640, mouse_x 31 gives 639 * 31 / 31 = 639 and mouse_x 16 gives 329.
    // The product is formed in 64 bits so it cannot overflow.
    pfx_work.zoom2x_pos_x = (int32_t)((int64_t)(frame_width - 1) * in.mouse_x / (PFX_ZOOM2X_MAP_W - 1));
    pfx_work.zoom2x_pos_y = (int32_t)((int64_t)(frame_height - 1) * in.mouse_y / (PFX_ZOOM2X_MAP_H - 1));
}

// Points outside the map are dropped, so the arms of a mark near an edge are cut off. Without the
// test, x = -2 would land in the row above or before the array.
static void mark(int32_t x, int32_t y)
{
    if (x >= 0 && x < PFX_ZOOM2X_MAP_W && y >= 0 && y < PFX_ZOOM2X_MAP_H)
        zoom2x_pixels[y * PFX_ZOOM2X_MAP_W + x] = PFX_MAP_MARK;
}

void win_pfx_zoom2x_map(gui_picture_item* item)
{
    static int64_t drawn_x = -1, drawn_y = -1;
    const int64_t px = pfx_work.zoom2x_pos_x, py = pfx_work.zoom2x_pos_y;
    // The redraw test works on sixteenths of the width and twelfths of the height, so small moves
    // within one such cell keep the pixels. In a 640 wide frame, position 320 gives 320 * 16 / 639
    // = 8.
    const int64_t cx = px * 16 / last_x(), cy = py * 12 / last_y();
    if (cx != drawn_x || cy != drawn_y) {
        drawn_x = cx;
        drawn_y = cy;
        // Refilling the whole grid is what removes the previous mark.
        grid_fill(zoom2x_pixels, PFX_ZOOM2X_MAP_W, PFX_ZOOM2X_MAP_H, 8, 6);
        // A position outside the frame (from a state file) marks the edge.
        int64_t mx = px * (PFX_ZOOM2X_MAP_W - 1) / last_x(), my = py * (PFX_ZOOM2X_MAP_H - 1) / last_y();
        mx = mx < 0 ? 0 : mx > PFX_ZOOM2X_MAP_W - 1 ? PFX_ZOOM2X_MAP_W - 1 : mx;
        my = my < 0 ? 0 : my > PFX_ZOOM2X_MAP_H - 1 ? PFX_ZOOM2X_MAP_H - 1 : my;
        const int32_t x = (int32_t)mx, y = (int32_t)my;
        // The mark is five separate dots: the centre and one dot two pixels away on each side.
        mark(x, y);
        mark(x - 2, y);
        mark(x + 2, y);
        mark(x, y - 2);
        mark(x, y + 2);
    }
    // Set on each call, even when the pixels were kept; the gamma curve sets it only after a
    // redraw.
    item->repaint = gui_repaint_count;
}

void win_pfx_pos_reset(int32_t link)
{
    switch (link) {
    case 0:
        pfx_work.pos_x = pfx_work.pos_y = pfx_work.shift_x = pfx_work.shift_y = 0;
        break;
    case 1: pfx_work.pos_x = 0; break;
    case 2: pfx_work.pos_y = 0; break;
    case 3: pfx_work.shift_x = 0; break;
    case 4: pfx_work.shift_y = 0; break;
    default: break;
    }
}

// ---- gamma ----

float win_pfx_gamma_exponent(int32_t level)
{
    // Below 128 the slope is 1/128 per level, above it is doubled. Level 0 gives 0, 64 gives 0.5,
    // 128 gives 1, 192 gives 1 + 0.5 + 0.5 = 2, and 255 gives about 2.98.
    const float above = (float)(level - 128) / 128.0f;
    return 1.0f + above + (level > 128 ? above : 0.0f);
}

const char* win_pfx_gamma_text(void*, uint8_t*)
{
    static char text[48];
    snprintf(text, sizeof text, "#02#~231~=#00#%.03f", (double)win_pfx_gamma_exponent(pfx_work.gamma_level));
    return text;
}

void win_pfx_gamma_curve(gui_picture_item* item)
{
    // No level of 0-255 equals -1, so the first call draws.
    static int32_t drawn = -1;
    const int32_t level = pfx_work.gamma_level;
    if (level == drawn)
        return;
    drawn = level;
    const int32_t n = PFX_GAMMA_SIDE, last = PFX_GAMMA_SIDE - 1;
    grid_fill(gamma_pixels, n, n, 6, 6);
    const double e = win_pfx_gamma_exponent(level);
    int32_t prev = -1;
    for (int32_t k = 0; k < n; k++) {
        // At an exponent of 0 the power is 0 below the last column and 1 there.
        const double t = (double)k / last;
        // The curve plots the inverse power: an exponent of 2 lifts t = 0.5 to about 0.71. The
        // test on e also keeps 1.0 / e from dividing by zero at level 0.
        const double p = e > 0.0 ? pow(t, 1.0 / e) : (k == last ? 1.0 : 0.0);
        // Row 0 is the top, so the rounded height is subtracted from the last row. At level 128,
        // column 12 has height 12 and lands in row 11.
        int32_t row = last - engine_trunc32(floor(last * p + 0.5));
        if (row < 0 || row > last)
            row = last;
        // Where the curve jumps two rows or more, the column is filled from the previous row to
        // the new one so the line has no gaps: from row 20 to row 15 it marks 15 to 20. The first
        // column has no predecessor (-1) and gets a single pixel.
        const int32_t from = prev >= 0 && (prev - row >= 2 || row - prev >= 2) ? prev : row;
        for (int32_t r = from < row ? from : row; r <= (from < row ? row : from); r++)
            gamma_pixels[r * n + k] = PFX_MAP_MARK;
        prev = row;
    }
    item->repaint = gui_repaint_count;
}

// ---- 3D plane, lens and twirl ----

static int32_t* plane_angle()
{
    // One control edits whichever angle is selected here. Another selector value yields null,
    // which the getter turns into 0 and the setter ignores.
    switch (pfx_work._3dplane_angle_control) {
    case 0: return &pfx_work._3dplane_angle_x;
    case 1: return &pfx_work._3dplane_angle_y;
    case 2: return &pfx_work._3dplane_angle_z;
    default: return nullptr;
    }
}

int32_t win_pfx_plane_angle_get()
{
    const int32_t* a = plane_angle();
    return a ? *a : 0;
}

void win_pfx_plane_angle_set(int32_t v)
{
    if (int32_t* a = plane_angle())
        *a = v;
}

int32_t win_pfx_lens_twirl_get()
{
    // This getter has a side effect: it points the shared slider and number at the level of the
    // selected effect. After a switch through win_pfx_lens_twirl_set they follow only when this
    // runs again.
    int32_t* level = pfx_work.twirl == 1 ? &pfx_twirl_level : &pfx_lens_level;
    pfx_lens_slider.value = level;
    pfx_lens_number.value = level;
    return pfx_work.twirl;
}

void win_pfx_lens_twirl_set(int32_t v)
{
    if (v == 0 || v == 1)
        pfx_work.twirl = (uint8_t)v;
}

// ---- picture selectors ----

void win_pfx_pic_wheel(gui_picture_item* item)
{
    pfx_pic_selector* s = (pfx_pic_selector*)item;
    const int32_t w = gui_input_state.wheel;
    const int32_t n = s->count();
    // An empty list stops here, so gui_wrap never gets a length of 0.
    if (!w || n <= 0 || !gui_mouse_in(0, 0, PFX_ZOOM2X_MAP_W - 1, PFX_ZOOM2X_MAP_H - 1))
        return;
    *s->index = gui_wrap((int64_t)*s->index + w, n);
}

void win_pfx_pic_show(gui_picture_item* item)
{
    pfx_pic_selector* s = (pfx_pic_selector*)item;
    const int32_t i = *s->index;
    // The picture is looked up only when the index changes; a new picture under the same index is
    // not noticed until shown differs again.
    if (i != s->shown) {
        s->shown = i;
        s->item.picture = i >= 0 && i < s->count() ? s->pic(i) : nullptr;
        s->item.repaint = gui_repaint_count;
    }
    // Without a picture (an index outside the list, a cache entry without
    // a thumbnail) nothing is drawn.
    if (!s->item.picture)
        s->item.repaint = 0;
}

int32_t win_pfx_offset_count()
{
    // The count is capped at the array's size, so an index below it stays inside the array. The
    // other two counts do the same.
    return pfx_offset_count < PFX_OFFSET_PAIRS_MAX ? pfx_offset_count : PFX_OFFSET_PAIRS_MAX;
}
picture* win_pfx_offset_pic(int32_t i)
{
    return &pfx_offset_pairs[i].thumb;
}
int32_t win_pfx_fader_map_count()
{
    return fader_map_count < FADER_MAPS_MAX ? fader_map_count : FADER_MAPS_MAX;
}
picture* win_pfx_fader_map_pic(int32_t i)
{
    return &fader_maps[i].thumb;
}
int32_t win_pfx_overlay_count()
{
    return pfx_picture_count < PFX_PICTURE_LIST_MAX ? pfx_picture_count : PFX_PICTURE_LIST_MAX;
}
picture* win_pfx_overlay_pic(int32_t i)
{
    return gfx_imgcache_thumb(pfx_picture_list[i]);
}

// ---- font, snapshot, screenshot, block adjust ----

// Fillers alternate between these two glyphs.
static const char* const filler[2] = {"~183~", "~182~"};

const char* win_pfx_font_text(int32_t i)
{
    static char name[PFX_FONT_NAME_CHARS + 1] = {1, 0};   // never a font's name
    static char text[256];
    if (i < 0 || i >= pfx_font_count || i >= PFX_FONTS_MAX)
        return "";
    // One byte longer than a name and zeroed, so a name that fills its field without a terminator
    // still ends properly.
    char now[PFX_FONT_NAME_CHARS + 1] = {};
    memcpy(now, pfx_fonts[i].name, strnlen(pfx_fonts[i].name, PFX_FONT_NAME_CHARS));
    // A single label is cached by name, not by index; asking for another name overwrites the text
    // returned earlier.
    if (!strcmp(now, name))
        return text;
    memcpy(name, now, sizeof name);
    const int32_t len = (int32_t)strlen(now);
    // An odd remainder goes behind the name: with eight cells and a name of five, one filler
    // precedes it and two follow.
    const int32_t before = (PFX_FONT_NAME_CHARS - len) / 2;
    // The appends need at to stay below the buffer size. With eight cells of at most five bytes
    // and three four-byte codes the text reaches 52 bytes.
    size_t at = (size_t)snprintf(text, sizeof text, "#0a#");
    for (int32_t k = 0; k < before; k++)
        at += (size_t)snprintf(text + at, sizeof text - at, "%s", filler[k & 1]);
    at += (size_t)snprintf(text + at, sizeof text - at, "#00#");
    // The name is text: a character that would start markup is written as
    // its glyph number.
    for (int32_t k = 0; k < len; k++) {
        const unsigned char c = (unsigned char)now[k];
        if (c == '#' || c == '~' || c == '^' || c < 32)
            at += (size_t)snprintf(text + at, sizeof text - at, "~%d~", c < 32 ? '?' : c);
        else
            at += (size_t)snprintf(text + at, sizeof text - at, "%c", c);
    }
    at += (size_t)snprintf(text + at, sizeof text - at, "#0a#");
    for (int32_t k = before + len; k < PFX_FONT_NAME_CHARS; k++)
        at += (size_t)snprintf(text + at, sizeof text - at, "%s", filler[k & 1]);
    return text;
}

void win_pfx_snap_fmap()
{
    // Only raises the request in pfx_work; no snapshot is taken here.
    pfx_work.fader_snap = 1;
    for (int32_t& shown : fader_map_shown)
        shown = -1;
}

int32_t win_pfx_screenshot_get()
{
    return pfx_work.screenshot_held;
}

void win_pfx_screenshot_set(int32_t on)
{
    // Request and held state are separate fields: switching on leaves screenshot_held as it is,
    // and switching off does not withdraw a pending request.
    if (on)
        pfx_work.screenshot_take = 1;
    else
        pfx_work.screenshot_held = 0;
}

void win_pfx_block_adjust()
{
    const int32_t w = frame_width, h = frame_height;
    const uint8_t type = pfx_work.block_swap_type;
    if (type > 2)
        return;
    // Type 1 needs only the width divisible, type 2 only the height, type 0 both.
    auto fits = [&](int32_t n) {
        return (type == 2 || w % n == 0) && (type == 1 || h % n == 0);
    };
    int32_t n = pfx_work.block_swap_size;
    // Searches downwards for a fitting size. At 640 x 480 with type 0, a size of 100 ends at 80.
    // The search stops at 16 whether that fits or not, and smaller sizes stay unchanged; testing n
    // > 16 first also keeps a size of 0 out of the modulo.
    while (n > 16 && !fits(n))
        n--;
    pfx_work.block_swap_size = n;
}

// ---- generator panel ----

const char* win_pfx_gen_wave_text(void* arg, uint8_t*)
{
    static const char* const names[4] = {"#02#sin", "#02#saw", "#02#sqr", "#02#trg"};
    const int32_t wave = pfx_work.gens[*(const int32_t*)arg].wave;
    // A value outside 0-2 shows the last name, so the table is never read out of bounds.
    return names[wave >= 0 && wave <= 2 ? wave : 3];
}

void win_pfx_gen_wave_next(void* arg)
{
    if (!gui_input_state.left_click)
        return;
    gen_state& g = pfx_work.gens[*(const int32_t*)arg];
    g.wave = gui_wrap((int64_t)g.wave + 1, 4);
}
