// Checks a source's panels against the table of its elements: place, kind,
// label, range and the field of the static block each control is bound to,
// the shared background first. Two windows: both carry the title, are private
// and list the same elements. One window: the first panel, not private (its
// elements use the records themselves), and no second panel.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "gui/tool_colors.h"
#include "sources/frame/src_panel.h"

// One expected element. Which members count depends on kind, and expect_panel reads only those its
// case names. The helpers below fill the first ten by position, so a new member belongs after
// them, with a default, or the helpers' values shift.
struct panel_row {
    int32_t col, row, kind;
    // Pictures keep their help text here, cyclers their two options as "first,second", float
    // editors their label.
    const char* label;   // sliders, links ("prev,next"), buttons, numbers; toggles: the word
    // For a hook, min holds the expected message mask.
    int32_t min, max;    // sliders and numbers
    // Compared as an address, never read through. Cyclers and float editors use it as well.
    const void* field;   // sliders, toggles, numbers; pads: x; palettes: red
    int32_t width;       // sliders: the bar's width in cells
    void (*on_click)(int32_t index);   // links
    void (*action)();                  // buttons
    int32_t height = 8;                // sliders: the bar's height in cells
    const gui_xy_pad* pad = nullptr;   // pads: the expected record
    const void* field2 = nullptr;      // palettes: green
    const void* field3 = nullptr;      // palettes: blue
    const char* help = nullptr;        // numbers and links: a help other than their usual one
    int32_t second_col = 5;            // links: the second link's column
    int32_t slider_flags = GUI_SLIDER_VERTICAL;   // sliders: vertical or horizontal
    float fmin = 0, fmax = 0, fstep = 0;           // float editors: range and step
};

// With whole false the rows are the panel's first elements only.
inline void expect_panel(const module_ctx& ctx, const char* title, const std::vector<panel_row>& rows,
                         int windows = 2, bool whole = true)
{
    // A failed ASSERT leaves this function only; the calling test goes on.
    ASSERT_NE(ctx.panel1, nullptr);
    if (windows == 2) {
        ASSERT_NE(ctx.panel2, nullptr);
        ASSERT_NE(ctx.panel1, ctx.panel2);
    } else {
        ASSERT_EQ(ctx.panel2, nullptr);
    }
    // Both windows are held to the same rows, field addresses included, so the controls of both
    // must be bound to the same memory. With one window the second pointer is null and is skipped.
    for (gui_window* w : {ctx.panel1, ctx.panel2}) {
        if (!w)
            continue;
        EXPECT_STREQ(w->name, title);
        // Position and size left at zero give this sum.
        EXPECT_EQ(w->x + w->y + w->w + w->h, 0);
        EXPECT_EQ(w->private_items, windows == 2 ? 1 : 0);
        // The elements form a linked list walked in step with the rows, so the order of the rows
        // matters as well as their content.
        const gui_element* e = w->elements;
        for (const panel_row& c : rows) {
            SCOPED_TRACE(std::string(title) + " element at " + std::to_string(c.col) + "," + std::to_string(c.row));
            // Fails when the list is shorter than the table, before the element is read.
            ASSERT_NE(e, nullptr);
            EXPECT_EQ(e->col, c.col);
            EXPECT_EQ(e->row, c.row);
            // Has to stop on a mismatch: the kind decides which record type item is cast to below.
            ASSERT_EQ(e->kind, c.kind);
            EXPECT_EQ(e->enabled, 1);
            switch (c.kind) {
            // The only custom element accepted is the shared background, known by its two drawing
            // functions and its lack of an input handler.
            case GUI_KIND_CUSTOM: {
                const gui_custom* g = (const gui_custom*)e->item;
                EXPECT_EQ(g->draw_cells, mod_panel_background_clear);
                EXPECT_EQ(g->draw_pixels, mod_panel_background_draw);
                EXPECT_EQ(g->input, nullptr);
                break;
            }
            case GUI_KIND_SLIDER: {
                const gui_slider* s = (const gui_slider*)e->item;
                EXPECT_EQ(s->flags, c.slider_flags);
                EXPECT_STREQ(s->label, c.label);
                EXPECT_EQ(s->width, c.width);
                EXPECT_EQ(s->height, c.height);
                EXPECT_EQ(s->min, c.min);
                EXPECT_EQ(s->max, c.max);
                // Checks the binding, not the current value, so the field may hold anything.
                EXPECT_EQ((const void*)s->value, c.field);
                EXPECT_STREQ(s->help, "");
                break;
            }
            case GUI_KIND_TOGGLE: {
                const gui_toggle* t = (const gui_toggle*)e->item;
                EXPECT_EQ((const void*)t->value, c.field);
                // The row gives the bare word and the state marks are appended here. The word
                // "snap" must show as "snap~166~#05#~160~~161~" when off, and with the other
                // ending when on.
                EXPECT_EQ(std::string(t->off.text), std::string(c.label) + "~166~#05#~160~~161~");
                EXPECT_EQ(std::string(t->on.text), std::string(c.label) + "~166~#01#~162~~163~");
                EXPECT_STREQ(t->off.help, "^HELP^");
                EXPECT_STREQ(t->on.help, "^HELP^");
                break;
            }
            case GUI_KIND_NUMBER: {
                const gui_number* n = (const gui_number*)e->item;
                // A row without a label expects an empty string, not a null pointer.
                EXPECT_STREQ(n->label, c.label ? c.label : "");
                EXPECT_EQ(n->min, c.min);
                EXPECT_EQ(n->max, c.max);
                EXPECT_EQ((const void*)n->value, c.field);
                EXPECT_STREQ(n->help, c.help ? c.help : "^HELP^");
                break;
            }
            case GUI_KIND_LINKS: {
                // One link ("snap") or two ("prev,next").
                gui_links* head = (gui_links*)e->item;
                const gui_link* l = gui_links_of(head);
                // The comma in the row's label decides how many links are expected: "snap" is one,
                // "prev,next" two.
                const int32_t count = strchr(c.label, ',') ? 2 : 1;
                EXPECT_EQ(head->count, count);
                EXPECT_EQ(head->on_click, c.on_click);
                // Joins the links' own labels with a comma to get the row's form back: "prev" and
                // "next" become "prev,next".
                std::string labels = l[0].label;
                if (count == 2)
                    labels += std::string(",") + l[1].label;
                EXPECT_EQ(labels, c.label);
                EXPECT_EQ(l[0].col, 0);
                EXPECT_EQ(l[0].row, 0);
                // Links have an empty help unless the row names one, and with two links both must
                // carry it.
                EXPECT_STREQ(l[0].help, c.help ? c.help : "");
                if (count == 2) {
                    EXPECT_EQ(l[1].col, c.second_col);
                    EXPECT_EQ(l[1].row, 0);
                    EXPECT_STREQ(l[1].help, c.help ? c.help : "");
                }
                break;
            }
            case GUI_KIND_HOOK: {
                const gui_hook* h = (const gui_hook*)e->item;
                EXPECT_EQ(h->mask, c.min);
                // A row has no member for the expected function, so only its presence is checked.
                EXPECT_NE(h->fn, nullptr);
                break;
            }
            case GUI_KIND_PICTURE: {
                const gui_picture_item* p = (const gui_picture_item*)e->item;
                // The help text is taken from the row's label, where panel_picture puts it.
                EXPECT_STREQ(p->help, c.label);
                EXPECT_NE(p->input, nullptr);
                EXPECT_NE(p->refresh, nullptr);
                break;
            }
            case GUI_KIND_BUTTON: {
                const gui_button* b = (const gui_button*)e->item;
                EXPECT_STREQ(b->label, c.label);
                EXPECT_EQ(b->action, c.action);
                EXPECT_STREQ(b->help, c.help ? c.help : "");
                break;
            }
            case GUI_KIND_XY_PAD: {
                const gui_xy_pad* p = (const gui_xy_pad*)e->item;
                // Within this case w is the expected pad and hides the window of the outer loop.
                const gui_xy_pad* w = c.pad;
                // The pad kind needs a row that carries a record, as panel_pad makes it.
                ASSERT_NE(w, nullptr);
                EXPECT_EQ(p->w, w->w);
                EXPECT_EQ(p->h, w->h);
                EXPECT_EQ(p->x_min, w->x_min);
                EXPECT_EQ(p->x_max, w->x_max);
                EXPECT_EQ(p->y_min, w->y_min);
                EXPECT_EQ(p->y_max, w->y_max);
                EXPECT_EQ(p->x_default, w->x_default);
                EXPECT_EQ(p->y_default, w->y_default);
                EXPECT_EQ(p->x, w->x);
                EXPECT_EQ(p->y, w->y);
                EXPECT_EQ(p->background, w->background);
                EXPECT_STREQ(p->help, "^HELP^");
                break;
            }
            case GUI_KIND_CYCLE: {
                const gui_cycle_of<2>* cy = (const gui_cycle_of<2>*)e->item;
                // Checked before the labels are read, since the cast assumes exactly two options.
                ASSERT_EQ(cy->head.count, 2);
                EXPECT_EQ(std::string(cy->labels[0].label) + "," + cy->labels[1].label, c.label);
                EXPECT_EQ((const void*)cy->head.value, c.field);
                break;
            }
            case GUI_KIND_PALETTE: {
                const gui_palette* p = (const gui_palette*)e->item;
                EXPECT_EQ((const void*)p->r, c.field);
                EXPECT_EQ((const void*)p->g, c.field2);
                EXPECT_EQ((const void*)p->b, c.field3);
                break;
            }
            case GUI_KIND_FLOAT: {
                const gui_float* f = (const gui_float*)e->item;
                EXPECT_STREQ(f->label, c.label);
                // Exact comparison without a tolerance, so the row must give the very numbers the
                // source uses.
                EXPECT_EQ(f->min, c.fmin);
                EXPECT_EQ(f->max, c.fmax);
                EXPECT_EQ(f->step, c.fstep);
                EXPECT_EQ((const void*)f->value, c.field);
                EXPECT_STREQ(f->help, "");
                break;
            }
            default:
                // The element's kind has already matched the row's, so this is reached when a row
                // asks for a kind that has no case above.
                ADD_FAILURE() << "unexpected kind " << c.kind;
            }
            e = e->next;
        }
        // After the last row the list must have ended, which catches extra elements. A partial
        // table skips this and leaves the rest unexamined.
        if (whole) {
            EXPECT_EQ(e, nullptr);
        }
    }
}

// Table rows.
inline panel_row panel_background()
{
    return {0, 0, GUI_KIND_CUSTOM, nullptr, 0, 0, nullptr, 0, nullptr, nullptr};
}
inline panel_row panel_slider(int32_t col, int32_t row, const char* label, int32_t width, int32_t lo, int32_t hi,
                              const void* field)
{
    // The range goes before the field and the width after it, unlike the parameter order. Height
    // and direction keep their defaults: 8 cells, vertical.
    return {col, row, GUI_KIND_SLIDER, label, lo, hi, field, width, nullptr, nullptr};
}
// A horizontal bar one cell high.
inline panel_row panel_bar(int32_t col, int32_t row, const char* label, int32_t width, int32_t lo, int32_t hi,
                           const void* field)
{
    panel_row r = panel_slider(col, row, label, width, lo, hi, field);
    r.height = 1;
    r.slider_flags = GUI_SLIDER_HORIZONTAL;
    return r;
}
inline panel_row panel_slider_sized(int32_t col, int32_t row, const char* label, int32_t width, int32_t height,
                                    int32_t lo, int32_t hi, const void* field)
{
    panel_row r = panel_slider(col, row, label, width, lo, hi, field);
    r.height = height;
    return r;
}
inline panel_row panel_toggle(int32_t col, int32_t row, const char* word, const void* field)
{
    return {col, row, GUI_KIND_TOGGLE, word, 0, 0, field, 0, nullptr, nullptr};
}
inline panel_row panel_number(int32_t col, int32_t row, int32_t max, const void* field, const char* label = "")
{
    // The lower limit is fixed at -4, so a max of 7 expects the range -4 to 7. Use
    // panel_number_labelled for another lower limit.
    return {col, row, GUI_KIND_NUMBER, label, -4, max, field, 0, nullptr, nullptr};
}
// A number with a label and a range of its own.
inline panel_row panel_number_labelled(int32_t col, int32_t row, const char* label, int32_t min, int32_t max,
                                       const void* field)
{
    return {col, row, GUI_KIND_NUMBER, label, min, max, field, 0, nullptr, nullptr};
}
inline panel_row panel_pad(int32_t col, int32_t row, const gui_xy_pad& want)
{
    panel_row r{col, row, GUI_KIND_XY_PAD, nullptr, 0, 0, nullptr, 0, nullptr, nullptr};
    // Keeps the address of the caller's record, which must therefore live until expect_panel has
    // run.
    r.pad = &want;
    return r;
}
// A cycler of two options ("first,second") over a byte.
inline panel_row panel_cycle(int32_t col, int32_t row, const char* labels, const void* field)
{
    return {col, row, GUI_KIND_CYCLE, labels, 0, 0, field, 0, nullptr, nullptr};
}
inline panel_row panel_palette(int32_t col, int32_t row, const void* r, const void* g, const void* b)
{
    // Red travels in the common field; green and blue have members of their own.
    panel_row p{col, row, GUI_KIND_PALETTE, nullptr, 0, 0, r, 0, nullptr, nullptr};
    p.field2 = g;
    p.field3 = b;
    return p;
}
// A float editor (empty help).
inline panel_row panel_float(int32_t col, int32_t row, const char* label, float lo, float hi, float step,
                             const void* field)
{
    panel_row r{col, row, GUI_KIND_FLOAT, label, 0, 0, field, 0, nullptr, nullptr};
    // The integer min and max stay 0 and are not looked at for this kind.
    r.fmin = lo;
    r.fmax = hi;
    r.fstep = step;
    return r;
}
inline panel_row panel_links(int32_t col, int32_t row, const char* labels, void (*on_click)(int32_t))
{
    // The second link is expected at column 5 with the usual empty help; set second_col or help on
    // the returned row for anything else.
    return {col, row, GUI_KIND_LINKS, labels, 0, 0, nullptr, 0, on_click, nullptr};
}
// A hook on the messages of the mask.
inline panel_row panel_hook(int32_t col, int32_t row, int32_t mask)
{
    return {col, row, GUI_KIND_HOOK, nullptr, mask, 0, nullptr, 0, nullptr, nullptr};
}
// A picture element with its help and both callbacks.
inline panel_row panel_picture(int32_t col, int32_t row, const char* help)
{
    return {col, row, GUI_KIND_PICTURE, help, 0, 0, nullptr, 0, nullptr, nullptr};
}
inline panel_row panel_button(int32_t col, int32_t row, const char* label, void (*action)())
{
    return {col, row, GUI_KIND_BUTTON, label, 0, 0, nullptr, 0, nullptr, action};
}

// A "col" button's action copies the colors tool's first colour (stored
// blue, green, red) into the three fields.
inline void expect_colour_button(void (*action)(), const uint8_t* r, const uint8_t* g, const uint8_t* b)
{
    // The palette is global, so its first colour is put aside and restored for whatever runs
    // later.
    int32_t saved[3];
    memcpy(saved, colors_palette[0], sizeof saved);
    // Three different values, so that exchanged channels show up.
    colors_palette[0][0] = 10;
    colors_palette[0][1] = 20;
    colors_palette[0][2] = 30;
    // The action takes no arguments and writes to the fields it is bound to; r, g and b must point
    // to those same fields.
    action();
    memcpy(colors_palette[0], saved, sizeof saved);
    // Index 2 holds red, so r receives 30 and b the 10 from index 0. The three fields keep these
    // values afterwards.
    EXPECT_EQ(*r, 30);
    EXPECT_EQ(*g, 20);
    EXPECT_EQ(*b, 10);
}
