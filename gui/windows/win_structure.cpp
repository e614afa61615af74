// "STRUCTURE": the signal path from the four sources through their channels
// and the three mixes to the output, drawn for the master chain's order, with
// the two switches that change that order.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/engine_state.h"
#include "gfx/font.h"
#include "gui/gui_kit.h"
#include "gui/kit/core/gui_blit.h"
#include "gui/kit/core/gui_cells_now.h"
#include "gui/kit/core/gui_draw.h"
#include "gui/kit/core/gui_element.h"
#include "gui/kit/elements/gui_callback.h"
#include "gui/kit/elements/gui_choice.h"
#include "gui/windows/win_overlay_back.h"
#include "gui/windows/win_overlays.h"
#include "mixer/mixer.h"
#include "modules/mod_slot.h"
#include "modules/mod_table.h"
#include "posteffects/pfx_proc.h"

gui_window win_structure_window;
static picture label;   // 8-bit 52 x 32

enum { S1, S2, S3, S4, P1, P2, P3, P4, M1, M2, M3, FINAL, OUT, END = -1, NONE = -2 };
#define RED {255, 0, 0}
#define GREEN {0, 255, 0}
#define BLUE {0, 0, 255}
#define WHITE {255, 255, 255}
#define ORANGE {255, 128, 0}
#define GREY {176, 176, 176}
#define SOURCES {S4, 0, WHITE, NONE, NONE, 0, 0}, {S3, 0, BLUE, NONE, NONE, 0, 0}, \
                {S2, 0, GREEN, NONE, NONE, 0, 0}, {S1, 0, RED, NONE, NONE, 0, 0}
#define CHANNELS3 {P3, 1, BLUE, S3, NONE, 0, 0}, {P2, 1, GREEN, S2, NONE, 0, 0}, {P1, 1, RED, S1, NONE, 0, 0}
#define MIX12 {M1, 2, ORANGE, P2, P1, 0, 0}, {M2, 3, GREY, P3, M1, 0, 0}

static structure_node layouts[4][14] = {
    {SOURCES, CHANNELS3, MIX12, {M3, 4, WHITE, S4, M2, 0, 0}, {FINAL, 5, WHITE, M3, NONE, 0, 0},
     {P4, 6, WHITE, FINAL, NONE, 0, 0}, {OUT, 7, WHITE, P4, NONE, 0, 0}, {END, 0, {}, 0, 0, 0, 0}},
    {SOURCES, {P4, 1, WHITE, S4, NONE, 0, 0}, CHANNELS3, MIX12, {M3, 4, WHITE, P4, M2, 0, 0},
     {FINAL, 5, WHITE, M3, NONE, 0, 0}, {OUT, 6, WHITE, FINAL, NONE, 0, 0}, {END, 0, {}, 0, 0, 0, 0}},
    {SOURCES, CHANNELS3, MIX12, {FINAL, 4, WHITE, M2, NONE, 0, 0}, {P4, 5, WHITE, FINAL, NONE, 0, 0},
     {M3, 6, WHITE, S4, P4, 0, 0}, {OUT, 7, WHITE, M3, NONE, 0, 0}, {END, 0, {}, 0, 0, 0, 0}},
    {SOURCES, {P4, 1, WHITE, S4, NONE, 0, 0}, CHANNELS3, MIX12, {FINAL, 4, WHITE, M2, NONE, 0, 0},
     {M3, 5, WHITE, P4, FINAL, 0, 0}, {OUT, 6, WHITE, M3, NONE, 0, 0}, {END, 0, {}, 0, 0, 0, 0}},
};

int32_t win_structure_layout(uint8_t with_fx, uint8_t last)
{
    return (with_fx ? 1 : 0) + (last ? 2 : 0);
}

const structure_node* win_structure_nodes(int32_t layout)
{
    return layout >= 0 && layout < 4 ? layouts[layout] : nullptr;
}

static const structure_node* node_by_id(const structure_node* nodes, int32_t id)
{
    for (const structure_node* n = nodes; n->id != END; n++)
        if (n->id == id)
            return n;
    return nullptr;
}

// The text drawn into the label picture, then copied: a shadow and the text.
static void label_put(const char* text, int32_t sx, int32_t sy, uint32_t shadow, int32_t x, int32_t y,
                      const uint8_t colour[3])
{
    if (!label.pixels)
        return;
    memset(label.pixels, 0, (size_t)label.width * label.height);
    font_printf(&label, 255, 3, 1, FONT_6X6_PROP, "%s", text);
    const uint8_t s[3] = {(uint8_t)(shadow >> 16), (uint8_t)(shadow >> 8), (uint8_t)shadow};
    gui_blit8_key_recolour(sx, sy, -1, -1, &label, 0, 0, 0, 255, s);
    gui_blit8_key_recolour(x, y, -1, -1, &label, 0, 0, 0, 255, colour);
}

// A channel's effect names under its title, inside the box's 20 free rows
// below the title line: up to three in one column, four to six in two
// columns of three (down the first, then the second). They start a row
// higher than a source's line, so that a descender's shadow on the third
// line stays off the bottom edge; each name is cut at a whole glyph to its
// column's advance, so neither a letter nor its shadow reaches the next
// column or the box's edge.
#define NAMES_SHOWN 6
#define NAMES_PER_COLUMN 3
#define NAMES_COLUMN_STEP 24   // pixels from one column to the next
#define NAMES_WIDE 47          // advance a name may take in a single column
#define NAMES_NARROW 23        // and in each of two

static int32_t advance_of(const char* text, int32_t len)
{
    int w = 0, h = 0;
    font_measure(&w, &h, FONT_6X6_PROP, "%.*s", (int)len, text);
    return w;
}

static void channel_names(const char* list, int32_t x, int32_t y, uint32_t shadow, const uint8_t colour[3])
{
    const char* names[NAMES_SHOWN];
    int32_t lens[NAMES_SHOWN], n = 0;
    for (const char* p = list; *p && n < NAMES_SHOWN;) {
        const char* end = strchr(p, '\n');
        const int32_t len = end ? (int32_t)(end - p) : (int32_t)strlen(p);
        names[n] = p;
        lens[n++] = len;
        p += len + (end ? 1 : 0);
    }
    const int32_t columns = n > NAMES_PER_COLUMN ? 2 : 1;
    const int32_t room = columns == 2 ? NAMES_NARROW : NAMES_WIDE;
    for (int32_t c = 0; c < columns; c++) {
        char text[128] = "";
        size_t used = 0;
        for (int32_t i = c * NAMES_PER_COLUMN; i < n && i < (c + 1) * NAMES_PER_COLUMN; i++) {
            int32_t len = lens[i];
            while (len > 0 && advance_of(names[i], len) > room)
                len--;
            const int k = snprintf(text + used, sizeof text - used, "%.*s\n", (int)len, names[i]);
            if (k < 0 || (size_t)k >= sizeof text - used)
                break;
            used += (size_t)k;
        }
        label_put(text, x + 1 + c * NAMES_COLUMN_STEP, y + 12, shadow, x + c * NAMES_COLUMN_STEP, y + 11, colour);
    }
}

static void title_text(int32_t id, char* out, size_t size)
{
    if (id <= S4)
        snprintf(out, size, "Source %d", id + 1);
    else if (id <= P4)
        snprintf(out, size, "PFX %d | %d", id - 3, pfx_count_active(id - P1));
    else if (id <= M3)
        snprintf(out, size, "Mix %d", id - 7);
    else if (id == FINAL)
        snprintf(out, size, "%s", "Final Color\nCorrection\n+ Blur\n+Time Dst");
    else
        snprintf(out, size, "%s", "Output");
}

void win_structure_second_line(int32_t id, char* out, int32_t size)
{
    if (!out || size <= 0)
        return;
    out[0] = 0;
    if (id >= S1 && id <= S4) {
        const module_desc* row = mod_slot_row(id);
        char name[32] = "<none>";
        if (row && row->short_name) {
            snprintf(name, sizeof name, "%.16s", row->short_name);
            for (char* c = name; *c; c++)
                *c = (char)toupper((unsigned char)*c);
        }
        snprintf(out, (size_t)size, "\n%s", name);
    } else if (id >= P1 && id <= P4) {
        pfx_list_active_first(id - P1, NAMES_SHOWN, out, size);
    } else if (id >= M1 && id <= M3) {
        const char* names[3] = {mixer_state.fader_type_name, mixer_state.fader2_type_name,
                                mixer_state.fader3_type_name};
        snprintf(out, (size_t)size, "\n%.*s", (int)MIXER_NAME, names[id - M1]);
    }
}

static bool focused(int32_t id)
{
    const int32_t f = mod_key_focus;
    if (f >= 0 && f <= 3)
        return id == f || id - 4 == f;
    if (f >= 5 && f <= 7)
        return id == M1 + (f - 5) || id == FINAL;
    return false;
}

void win_structure_diagram(int32_t ox, int32_t oy, int32_t layout)
{
    if (layout < 0 || layout > 3)
        return;
    structure_node* nodes = layouts[layout];
    char text[256];
    for (int32_t s = 0; s < 8; s++) {
        const int32_t x = ox + 68 * s;
        int32_t y = oy;
        for (structure_node* n = nodes; n->id != END; n++) {
            if (n->stage != s)
                continue;
            const structure_node* a = n->input1 >= 0 ? node_by_id(nodes, n->input1) : nullptr;
            const structure_node* b = n->input2 >= 0 ? node_by_id(nodes, n->input2) : nullptr;
            if (a && b) {
                y = (a->y + b->y) / 2;
                gui_line(a->x + 52, a->y + 16, x, y + 8, a->colour);
                gui_line(b->x + 52, b->y + 16, x, y + 24, b->colour);
            } else if (a) {
                y = a->y;
                gui_line(x - 16, y + 16, x, y + 16, a->colour);
            }
            title_text(n->id, text, sizeof text);
            const uint8_t* c = n->colour;
            if (n->id == OUT) {
                gui_line(x, y + 16, x + 52, y, c);
                gui_line(x + 52, y, x + 52, y + 32, c);
                gui_line(x + 52, y + 32, x, y + 17, c);
                label_put(text, x + 17, y + 14, 0x808080, x + 16, y + 13, c);
            } else {
                gui_rect(x, y, 52, 32, c);
                if (n->id != FINAL)
                    gui_line(x + 2, y + 10, x + 49, y + 10, c);
                label_put(text, x + 1, y + 3, n->id == M2 ? 0 : 0x808080, x, y + 2, c);
                if (focused(n->id))
                    gui_rect_dotted(x - 3, y - 3, 58, 38, 3, c);
                win_structure_second_line(n->id, text, sizeof text);
                const uint32_t shadow = n->id == M2 ? 0 : 0x808080;
                if (n->id >= P1 && n->id <= P4)
                    channel_names(text, x, y, shadow, c);
                else if (text[0])
                    label_put(text, x + 1, y + 13, shadow, x, y + 12, c);
            }
            n->x = x;
            n->y = y;
            y += 48;
        }
    }
}

// What a drawing of the layout shows: the layout, the focus and every text.
static std::string diagram_look(int32_t layout)
{
    std::string look = std::to_string(layout) + "|" + std::to_string(mod_key_focus);
    const structure_node* nodes = win_structure_nodes(layout);
    char text[256];
    for (const structure_node* n = nodes; n && n->id != END; n++) {
        title_text(n->id, text, sizeof text);
        look += "|";
        look += text;
        win_structure_second_line(n->id, text, sizeof text);
        look += "|";
        look += text;
    }
    return look;
}

// The diagram's cells inside the window: every stroke and label of any
// layout lies in columns 5..74 and rows 19..43.
#define DIAGRAM_COL 5
#define DIAGRAM_ROW 19
#define DIAGRAM_W 70
#define DIAGRAM_H 25

void win_structure_draw()
{
    // The diagram is drawn over the window's cells on every pass; one that
    // looks different clears the old drawing first (the cells beneath
    // painted again), so boxes, lines and texts never pile up.
    static std::string shown;
    const int32_t layout = win_structure_layout(master_with_fx, master_last);
    const std::string look = diagram_look(layout);
    if (look != shown) {
        gui_cells_paint_now(win_structure_window.x + DIAGRAM_COL, win_structure_window.y + DIAGRAM_ROW, DIAGRAM_W,
                            DIAGRAM_H);
        shown = look;
    }
    win_structure_diagram(win_structure_window.x * 8 + 48, win_structure_window.y * 8 + 160, layout);
}

static void back_draw(int32_t col, int32_t row, gui_custom*)
{
    win_overlay_back(col, row, 5, 15, 70, 30, 5, 30, "#21# STRUCTURE #20#", 29);
}

static void refresh(int32_t)
{
    win_structure_draw();
}

static gui_custom back = {0, nullptr, back_draw, nullptr, 0};
static gui_hook diagram_hook = {2, refresh};
static gui_toggle with_fx_toggle = {&master_with_fx, -1, {"#23#master with fx~166~#15#~160~~161~", "^HELP^"},
                                    {"#23#master with fx~166~#11#~162~~163~", "^HELP^"}};
static gui_toggle last_toggle = {&master_last, -1, {"#23#master last~166~#15#~160~~161~", "^HELP^"},
                                 {"#23#master last~166~#11#~162~~163~", "^HELP^"}};

void win_structure_build()
{
    gfx_pic_create8(&label, 52, 32);
    gui_window_init(&win_structure_window, "STRUCTURE", 0, 0, OVERLAY_W, OVERLAY_H);
    gui_window_register(&win_structure_window);
    gui_window_add(&win_structure_window, 0, 0, &back, GUI_KIND_CUSTOM);
    gui_window_add(&win_structure_window, 55, 39, &with_fx_toggle, GUI_KIND_TOGGLE);
    gui_window_add(&win_structure_window, 58, 41, &last_toggle, GUI_KIND_TOGGLE);
    gui_window_add(&win_structure_window, 0, 0, &diagram_hook, GUI_KIND_HOOK);
}
