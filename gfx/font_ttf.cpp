#include "gfx/font_ttf.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/engine_state.h"
#include "app/log.h"
#include "app/mem.h"
#include "config/dpack.h"
#include "platform/plat_file.h"

#include FT_OUTLINE_H

ttf_face_slot ttf_faces[TTF_FACES_MAX];
int32_t ttf_face_count;
FT_Library ttf_engine;
std::atomic<uint8_t> ttf_ready;
uint8_t ttf_draw_every_glyph;

// Guards the slots, the count and FreeType's face creation and release.
static std::mutex ttf_cache_lock;

void font_ttf_init()
{
    if (ttf_ready.load())
        return;
    if (FT_Init_FreeType(&ttf_engine) != 0) {
        ttf_engine = nullptr;
        log_msg("!! error freetype init !!");
        return;
    }
    ttf_ready.store(1);
}

// ---- the face cache --------------------------------------------------------

// The whole font file, from the pack (unpacked) or loose under "dat/", in a
// block of our own that the face reads for as long as it is open. A loose
// file past TTF_FONT_MAX_BYTES, a folder or a FIFO is refused with a line.
static uint8_t* ttf_read_font(const char* font_file, int32_t* len)
{
    *len = 0;
    char path[PLAT_PATH_MAX];
    int fd = dpack_open_file_within(font_file, TTF_FONT_MAX_BYTES, path, sizeof path);
    // A loose file stays within the bound its open checked, however it grows
    // after; a pack entry is taken whole.
    uint8_t* bytes = nullptr;
    int64_t n = 0;
    if (dpack_read_within(fd, path, path[0] ? TTF_FONT_MAX_BYTES : INT64_MAX, 1, 0, &bytes, &n) == PLAT_FILE_TAKEN &&
        n == 0) {
        free(bytes);
        bytes = nullptr;
    }
    plat_file_close(fd);
    if (bytes)
        *len = (int32_t)n;
    return bytes;
}

// The slot of a font: looked up by "dat\" + the file name, else opened into
// the next free slot. Null when the face cannot be opened or all slots are
// taken; a failed font is tried again at its next use.
static ttf_face_slot* ttf_slot(const char* font_file)
{
    char key[TTF_NAME_LEN];
    if (!font_file || snprintf(key, sizeof key, "dat\\%s", font_file) >= (int)sizeof key)
        return nullptr;
    std::lock_guard<std::mutex> hold(ttf_cache_lock);
    for (int32_t i = 0; i < ttf_face_count; i++)
        if (strcmp(ttf_faces[i].name, key) == 0)
            return &ttf_faces[i];
    if (ttf_face_count >= TTF_FACES_MAX)
        return nullptr;

    int32_t len = 0;
    uint8_t* bytes = ttf_read_font(font_file, &len);
    FT_Face face = nullptr;
    if (!bytes || FT_New_Memory_Face(ttf_engine, bytes, len, 0, &face) != 0) {
        free(bytes);
        return nullptr;
    }
    // Characters are looked up in the face's first character map.
    if (face->num_charmaps > 0)
        FT_Set_Charmap(face, face->charmaps[0]);
    loaded_bytes.fetch_add(len);
    ttf_face_slot* slot = &ttf_faces[ttf_face_count++];
    memcpy(slot->name, key, sizeof key);
    slot->face = face;
    slot->bytes = bytes;
    slot->byte_count = len;
    return slot;
}

FT_Face* font_ttf_face(const char* font_file)
{
    if (!ttf_ready.load())
        return nullptr;
    ttf_face_slot* slot = ttf_slot(font_file);
    return slot ? &slot->face : nullptr;
}

void font_ttf_done()
{
    std::lock_guard<std::mutex> hold(ttf_cache_lock);
    for (int32_t i = 0; i < ttf_face_count; i++) {
        ttf_face_slot& s = ttf_faces[i];
        std::lock_guard<std::mutex> face_hold(s.lock);
        FT_Done_Face(s.face);
        free(s.bytes);
        loaded_bytes.fetch_sub(s.byte_count);
        memset(s.name, 0, sizeof s.name);
        s.face = nullptr;
        s.bytes = nullptr;
        s.byte_count = 0;
    }
    // Nothing may use a closed face: the cache starts empty again.
    ttf_face_count = 0;
    ttf_ready.store(0);
    if (ttf_engine)
        FT_Done_FreeType(ttf_engine);
    ttf_engine = nullptr;
}

// ---- layout ----------------------------------------------------------------

#define TTF_NEW_LINE (-1)
#define TTF_NOTHING (-2)

// The next character of the text at byte *i (advanced past it): a character
// code, a new line or nothing (a carriage return). A 16-bit unit cut off by
// the end of the text has a high byte of 0.
static int32_t ttf_next(const uint8_t* text, int64_t len, int64_t* i, uint8_t two_byte)
{
    uint8_t b = text[*i];
    if (!two_byte) {
        *i += 1;
        return b == 10 ? TTF_NEW_LINE : b == 13 ? TTF_NOTHING : b;
    }
    uint8_t high = *i + 1 < len ? text[*i + 1] : 0;
    *i += 2;
    if (high == 0 && b == 10)
        return TTF_NEW_LINE;
    if (high == 0 && b == 13)
        return TTF_NOTHING;
    return b | high << 8;
}

// A float truncated toward zero into the 32-bit range (NaN gives 0).
static int32_t ttf_trunc(float f)
{
    if (!(f == f))
        return 0;
    if (f >= 2147483647.0f)
        return INT32_MAX;
    if (f <= -2147483648.0f)
        return INT32_MIN;
    return (int32_t)f;
}

// Loads the glyph of a character code into the face's glyph slot, scaled and
// unhinted, and gives the pen's advance in whole pixels; 0 when the glyph
// cannot be loaded (*loaded then 0).
static int64_t ttf_glyph(FT_Face face, int32_t code, float advance_scale, int* loaded)
{
    FT_UInt index = FT_Get_Char_Index(face, (FT_ULong)code);
    *loaded = FT_Load_Glyph(face, index, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0;
    if (!*loaded)
        return 0;
    int32_t a = ttf_trunc((float)face->glyph->metrics.horiAdvance * advance_scale);
    return ((int64_t)a + 63) / 64;
}

struct ttf_target {
    uint8_t* pixels;
    int64_t cols;
    int64_t rows;
};

// Whether the loaded glyph, with its origin at pen x and baseline b, can put a
// pixel into the target. Its bitmap covers the outline's box rounded out to
// whole pixels; one more pixel on every side is kept as a spare. A glyph
// wholly outside is not rasterised: text pushed off the picture by a negative
// advance, margin or line step would otherwise have a bitmap made, zeroed and
// filled for each glyph, only to be cut away whole. Glyphs that are not
// outlines are always drawn.
static bool ttf_glyph_reaches(FT_Face face, const ttf_target* t, int64_t pen_x, int64_t b)
{
    FT_GlyphSlot g = face->glyph;
    if (g->format != FT_GLYPH_FORMAT_OUTLINE)
        return true;
    FT_BBox box;
    FT_Outline_Get_CBox(&g->outline, &box);
    // 26.6 units to pixels: the shift floors, also below zero.
    const int64_t left = pen_x + ((int64_t)box.xMin >> 6) - 1;
    const int64_t right = pen_x + (((int64_t)box.xMax + 63) >> 6) + 1;
    const int64_t top = t->rows - b - (((int64_t)box.yMax + 63) >> 6) - 1;
    const int64_t bottom = t->rows - b - ((int64_t)box.yMin >> 6) + 1;
    return right > 0 && left < t->cols && bottom > 0 && top < t->rows;
}

// Draws the loaded glyph with its origin at pen x and baseline b (pixels up
// from the bottom edge); coverage keeps the larger of the glyph's and what is
// there, so touching glyph edges do not cut into each other. What falls
// outside the target is cut off.
static void ttf_draw_glyph(FT_Face face, const ttf_target* t, int64_t pen_x, int64_t b)
{
    FT_GlyphSlot g = face->glyph;
    if (!ttf_draw_every_glyph && !ttf_glyph_reaches(face, t, pen_x, b))
        return;
    if (g->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(g, FT_RENDER_MODE_NORMAL) != 0)
        return;
    const FT_Bitmap& bm = g->bitmap;
    if (bm.pixel_mode != FT_PIXEL_MODE_GRAY || !bm.buffer)
        return;
    int64_t left = pen_x + g->bitmap_left;
    int64_t top = t->rows - b - g->bitmap_top;
    for (int64_t r = 0; r < (int64_t)bm.rows; r++) {
        int64_t y = top + r;
        if (y < 0 || y >= t->rows)
            continue;
        const uint8_t* src = bm.buffer + r * bm.pitch;
        uint8_t* dst = t->pixels + y * t->cols;
        int64_t c0 = left < 0 ? -left : 0;
        int64_t c1 = std::min<int64_t>(bm.width, t->cols - left);
        for (int64_t c = c0; c < c1; c++)
            if (src[c] > dst[left + c])
                dst[left + c] = src[c];
    }
}

int32_t font_ttf_render(const uint8_t* text, uint8_t two_byte, int32_t len, const char* font_file, uint8_t size,
                        float advance_scale, float line_scale, picture* pic, int32_t margin_x, int32_t margin_y,
                        uint8_t keep_buffer, size_t buffer_bytes)
{
    if (!ttf_ready.load()) {
        log_msg("!! freetype uninitialised !!");
        return 1;
    }
    ttf_face_slot* slot = ttf_slot(font_file);
    if (!slot) {
        log_printf("!! freetype: can't load %s font !!", font_file);
        return 1;
    }
    int64_t n = len;
    if (!text)
        n = 0;
    else if (len == -1)
        n = (int64_t)strlen((const char*)text);

    std::lock_guard<std::mutex> hold(slot->lock);
    FT_Face face = slot->face;
    FT_Set_Char_Size(face, 0, (FT_F26Dot6)size * 64, 96, 96);

    // Measure.
    int64_t line_step = ttf_trunc((float)size * line_scale);
    int64_t pen = 0, widest = 0, lines_height = 1;
    for (int64_t i = 0; i < n;) {
        int32_t c = ttf_next(text, n, &i, two_byte);
        if (c == TTF_NEW_LINE) {
            widest = std::max(widest, pen);
            pen = 0;
            lines_height += line_step;
        } else if (c != TTF_NOTHING) {
            int loaded;
            pen += ttf_glyph(face, c, advance_scale, &loaded);
        }
    }
    widest = std::max(widest, pen);

    // Size: the width rounded down to a multiple of 4, plus 4.
    int64_t w = widest + 2 * (int64_t)margin_x;
    int64_t cols = (w >= 0 ? w / 4 : (w - 3) / 4) * 4 + 4;
    int64_t rows = lines_height + 2 * (int64_t)size + 2 * (int64_t)margin_y;
    bool fits = cols > 0 && rows > 0 && cols <= INT32_MAX / rows;
    size_t bytes = fits ? (size_t)(cols * rows) : SIZE_MAX;
    // A kept buffer too small for the picture is refused like a buffer that
    // cannot be allocated, and the picture stays as it was.
    if (keep_buffer ? !fits || !pic->pixels || buffer_bytes < bytes : !mem_alloc(&pic->pixels, bytes, 1)) {
        log_msg("!! freetype: no memory for allocing image (%d x %d)", (int)std::clamp<int64_t>(cols, INT_MIN, INT_MAX),
                (int)std::clamp<int64_t>(rows, INT_MIN, INT_MAX));
        return 1;
    }
    pic->width = (int32_t)cols;
    pic->height = (int32_t)rows;
    pic->kind = PIC_8BIT;

    // Render.
    ttf_target t = {pic_px8(pic), cols, rows};
    int64_t b = lines_height + size + margin_y;
    pen = margin_x;
    for (int64_t i = 0; i < n;) {
        int32_t c = ttf_next(text, n, &i, two_byte);
        if (c == TTF_NEW_LINE) {
            b -= line_step;
            pen = margin_x;
        } else if (c != TTF_NOTHING) {
            int loaded;
            int64_t adv = ttf_glyph(face, c, advance_scale, &loaded);
            if (loaded)
                ttf_draw_glyph(face, &t, pen, b);
            pen += adv;
        }
    }
    return 0;
}
