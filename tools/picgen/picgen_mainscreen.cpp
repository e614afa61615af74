// The main screen's pictures: the info view's tab sheet, the preview's tabs,
// background strip and layer markers, and the top bar's eleven icons at the
// sizes the top bar copies them at.
#include <cmath>
#include <cstdio>
#include <string>

#include "tools/picgen/picgen.h"

// Paints small sheets and icons from flat rectangles, hard-edged discs and bitmap text, and saves
// each as its own TGA picture. Each painter builds a local image, draws back to front so that
// later fills cover earlier ones, and hands it to write(), whose status it returns.
// pg_set_mainscreen() runs all the painters and folds their statuses into 0 or -1. They share only
// constants, so their order doesn't matter, while the order of the draws inside a painter often
// does.
static const pg_pixel black = {0, 0, 0, 1}, white = {1, 1, 1, 1}, panel = {0.1f, 0.1f, 0.13f, 1},
                      dim = {0.35f, 0.35f, 0.4f, 1};

// Takes 0xRRGGBB and gives an opaque pixel: 0xE2D008 becomes 226/255, 208/255 and 8/255, about
// 0.89, 0.82 and 0.03.
static pg_pixel rgb(uint32_t c)
{
    return {(c >> 16 & 0xFF) / 255.0f, (c >> 8 & 0xFF) / 255.0f, (c & 0xFF) / 255.0f, 1};
}

static pg_pixel darker(pg_pixel c, float k)
{
    return {c.r * k, c.g * k, c.b * k, 1};
}

// Overwrites each pixel whose centre lies from r0 to r1 away from (cx, cy), both ends included,
// with no blending. An r0 of 0 fills the disc, a larger one leaves a ring. The loops scan only the
// picture itself, so a disc may reach past its edges.
static void disc(pg_image& img, float cx, float cy, float r0, float r1, pg_pixel c)
{
    for (int32_t y = 0; y < img.h; y++)
        for (int32_t x = 0; x < img.w; x++) {
            const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
            if (d >= r0 && d <= r1)
                img.at(x, y) = c;
        }
}

static int write(const char* name, const pg_image& img)
{
    return pg_write_tga32(std::string("zelvane/gui/") + name, img);
}

// The info view's five tabs (histogram, blank, events, log, MIDI) in the
// page colours: selected looks in rows 0 to 6, the others 7 rows lower; the
// separators' 3 x 7 look at (32, 0).
static int infoview_tabs()
{
    // First and last column of each tab, both included, hence the + 1 in the width: {35, 75} is 41
    // wide. The last column, 151, sets the picture's width of 152.
    static const int32_t tabs[5][2] = {{0, 32}, {35, 75}, {79, 109}, {113, 128}, {132, 151}};
    static const char* const names[5] = {"HIST", "BLANK", "EVENT", "LOG", "MIDI"};
    static const uint32_t colours[5] = {0xE2D008, 0x658A00, 0xD87A00, 0x088DE2, 0xB61769};
    pg_image img(152, 14);
    for (int32_t t = 0; t < 5; t++) {
        const pg_pixel c = rgb(colours[t]);
        for (int32_t look = 0; look < 2; look++) {
            const int32_t y0 = look * 7;
            pg_fill(img, tabs[t][0], y0, tabs[t][1] - tabs[t][0] + 1, 7, look ? darker(c, 0.3f) : c);
            pg_bitmap_text(img, tabs[t][0] + 2, y0 + 1, names[t], look ? darker(white, 0.6f) : black, true);
        }
    }
    // Drawn after the tabs because column 32 is also the first tab's last column; the separator
    // replaces it in the selected row of looks only.
    pg_fill(img, 32, 0, 3, 7, dim);
    pg_fill(img, 33, 0, 1, 7, white);
    return write("winfoview_sel.tga", img);
}

// The preview's nine tabs (modes 0, 7, 5, 6, 1, 2, 3, 4, 8) in the colours
// of their frames: selected looks in rows 0 to 8, the others 9 rows lower.
static int preview_tabs()
{
    // First and last column, both included. The three tables run in step by position on the sheet,
    // not by mode number.
    static const int32_t tabs[9][2] = {{0, 51},    {56, 108},  {113, 159}, {164, 210}, {215, 279},
                                       {284, 348}, {353, 417}, {422, 475}, {480, 518}};
    static const char* const names[9] = {"OUTPUT", "2 X 2", "MIX 1", "MIX 2", "SOURCE 1",
                                         "SOURCE 2", "SOURCE 3", "SOURCE 4", "TOOL"};
    static const uint32_t colours[9] = {0xFFFFFF, 0xC0C0C0, 0xC08000, 0x808080, 0xC00000,
                                        0x008000, 0x0000C0, 0xFFFFFF, 0xFFA800};
    pg_image img(519, 18);
    for (int32_t t = 0; t < 9; t++)
        for (int32_t look = 0; look < 2; look++) {
            const int32_t y0 = look * 9, w = tabs[t][1] - tabs[t][0] + 1;
            const pg_pixel c = rgb(colours[t]);
            pg_fill(img, tabs[t][0], y0, w, 9, look ? panel : c);
            // Six pixels to a character: "OUTPUT" is 36 wide in a tab of 52, so it starts 8 pixels
            // in.
            const int32_t text_w = 6 * (int32_t)std::string(names[t]).size();
            // A selected tab is filled with its frame colour and lettered in black on the two
            // light fills, white on the rest; an unselected one keeps the colour for its letters.
            pg_bitmap_text(img, tabs[t][0] + (w - text_w) / 2, y0 + 2, names[t],
                           look ? c : (colours[t] == 0xFFFFFF || colours[t] == 0xC0C0C0 ? black : white));
        }
    return write("preview_tabs.tga", img);
}

// A 640 x 8 bar under the preview, behind the tabs: the panel colour with an
// amber rule fading to the right along its bottom.
static int preview_back()
{
    pg_image img(640, 8);
    pg_fill(img, 0, 0, 640, 8, panel);
    for (int32_t x = 0; x < 640; x++) {
        // Runs from 1 at the left to about 0.2 at column 639, so the amber is still faintly there
        // at the right end: red falls from 0.8 to about 0.24, against the panel's 0.1.
        const float k = 1.0f - x / 800.0f;
        img.at(x, 7) = {0.1f + 0.7f * k, 0.1f + 0.45f * k, 0.13f, 1};
    }
    return write("preview_back.tga", img);
}

// Eight 11 x 11 cross-hair markers side by side, one per layer, on black.
static int preview_markers()
{
    static const uint32_t colours[8] = {0xFFFFFF, 0xFF8000, 0xB0B0B0, 0xFF0000,
                                        0x00FF00, 0x4080FF, 0xFFFFFF, 0xFFA800};
    pg_image img(88, 11);
    for (int32_t k = 0; k < 8; k++) {
        const pg_pixel c = rgb(colours[k]);
        // Each arm is 4 pixels long and stops one short of the centre pixel at (5, 5) of the cell,
        // so the white centre stands apart from the arms.
        pg_fill(img, 11 * k + 5, 0, 1, 4, c);
        pg_fill(img, 11 * k + 5, 7, 1, 4, c);
        pg_fill(img, 11 * k, 5, 4, 1, c);
        pg_fill(img, 11 * k + 7, 5, 4, 1, c);
        pg_fill(img, 11 * k + 5, 5, 1, 1, white);
    }
    return write("preview_markers.tga", img);
}

// ---- the top bar's icons ----

static int icon_monoscope()
{
    pg_image img(32, 24);
    static const uint32_t bars[8] = {0xC0C0C0, 0xC0C000, 0x00C0C0, 0x00C000,
                                     0xC000C0, 0xC00000, 0x0000C0, 0x101010};
    for (int32_t i = 0; i < 8; i++)
        pg_fill(img, 4 * i, 0, 4, 24, rgb(bars[i]));
    disc(img, 16, 12, 7.5f, 9.0f, white);
    pg_fill(img, 8, 11, 16, 2, black);
    return write("ico_monoscope.tga", img);
}

static int icon_rec(const char* name, bool dot)
{
    pg_image img(16, 16);
    pg_fill(img, 0, 0, 16, 16, panel);
    if (dot)
        disc(img, 8, 8, 0, 5.5f, {0.9f, 0.1f, 0.1f, 1});
    else
        pg_fill(img, 4, 4, 8, 8, {0.55f, 0.55f, 0.6f, 1});
    return write(name, img);
}

static int icon_snap()
{
    pg_image img(17, 16);
    pg_fill(img, 1, 4, 15, 10, dim);
    pg_fill(img, 5, 2, 6, 2, dim);
    disc(img, 8.5f, 9, 0, 3.5f, white);
    // The smaller black disc over the white one leaves a white ring.
    disc(img, 8.5f, 9, 0, 2.0f, black);
    pg_fill(img, 1, 13, 15, 3, {0.6f, 0.6f, 0.65f, 1});
    return write("ico_snap.tga", img);
}

static int icon_preset()
{
    pg_image img(17, 16);
    pg_fill(img, 1, 0, 15, 13, {0.2f, 0.35f, 0.7f, 1});
    pg_fill(img, 4, 0, 9, 5, {0.85f, 0.85f, 0.9f, 1});
    pg_fill(img, 4, 8, 9, 5, {0.1f, 0.1f, 0.15f, 1});
    pg_fill(img, 1, 13, 15, 3, {0.6f, 0.6f, 0.65f, 1});
    return write("ico_preset.tga", img);
}

static int icon_off()
{
    pg_image img(24, 17);
    const pg_pixel green = {0.25f, 1.0f, 0.35f, 1};
    disc(img, 12, 9, 5.5f, 7.5f, green);
    // Cuts a gap in the ring's top; the upright stroke must come after it, or its upper part would
    // be wiped out.
    pg_fill(img, 9, 0, 6, 8, black);
    pg_fill(img, 11, 0, 2, 9, green);
    return write("ico_off.tga", img);
}

static int icon_korvalt()
{
    pg_image img(17, 17);
    pg_fill(img, 0, 0, 17, 17, panel);
    const pg_pixel c = {1.0f, 0.65f, 0.1f, 1};
    pg_fill(img, 3, 2, 3, 13, c);
    // Both arms start at row 8 beside the stem and step one pixel out and right each turn; at i =
    // 6 they reach rows 2 and 14, level with the stem's ends.
    for (int32_t i = 0; i < 7; i++) {
        pg_fill(img, 6 + i, 8 - i, 3, 1, c);
        pg_fill(img, 6 + i, 8 + i, 3, 1, c);
    }
    return write("ico_korvalt.tga", img);
}

static int icon_setup()
{
    pg_image img(17, 16);
    for (int32_t i = 0; i < 3; i++) {
        pg_fill(img, 2, 3 + 5 * i, 13, 1, dim);
        // Each knob starts 2 rows above its line and is 5 high, so the line runs through its
        // middle; the third ends on row 15, the picture's last.
        pg_fill(img, 4 + 4 * i, 1 + 5 * i, 3, 5, {0.9f, 0.75f, 0.3f, 1});
    }
    return write("ico_setup.tga", img);
}

static int icon_structure()
{
    pg_image img(21, 16);
    const pg_pixel c = {0.4f, 0.8f, 1.0f, 1};
    pg_fill(img, 0, 1, 6, 5, c);
    pg_fill(img, 0, 10, 6, 5, c);
    pg_fill(img, 14, 5, 7, 6, c);
    pg_fill(img, 6, 3, 4, 1, dim);
    pg_fill(img, 6, 12, 4, 1, dim);
    // The upright joins the stubs from the two left boxes, at rows 3 and 12, and the next fill
    // leads from it to the right box.
    pg_fill(img, 9, 3, 1, 10, dim);
    pg_fill(img, 9, 8, 5, 1, dim);
    return write("ico_structure.tga", img);
}

static int icon_fps25(const char* name, bool on)
{
    pg_image img(16, 16);
    pg_fill(img, 0, 0, 16, 16, on ? pg_pixel{0.1f, 0.45f, 0.15f, 1} : panel);
    pg_bitmap_text(img, 2, 5, "25", on ? white : dim);
    return write(name, img);
}

int pg_set_mainscreen()
{
    // The bitwise | calls every painter even when one has failed, where || would stop at the first
    // failure and leave later pictures unwritten.
    const int r = infoview_tabs() | preview_tabs() | preview_back() | preview_markers() | icon_monoscope() |
                  icon_rec("ico_rec_on.tga", true) | icon_rec("ico_rec_off.tga", false) | icon_snap() | icon_off() |
                  icon_korvalt() | icon_preset() | icon_setup() | icon_structure() |
                  icon_fps25("ico_fps25_off.tga", false) | icon_fps25("ico_fps25_on.tga", true);
    return r ? -1 : 0;
}
