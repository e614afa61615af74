// The items of a configuration row.
#include "gui/windows/setup/setup_fields.h"

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/engine_init.h"
#include "app/log.h"
#include "app/mem.h"
#include "app/parse.h"
#include "gui/kit/core/gui_element.h"
#include "gui/kit/elements/gui_choice.h"
#include "gui/kit/elements/gui_entry.h"
#include "gui/kit/elements/gui_number.h"
#include "gui/kit/elements/gui_option.h"
#include "gui/windows/setup/setup_midi.h"
#include "gui/windows/setup/setup_state.h"

// Creates the interface items for one configuration row: a label switch, an input field that
// depends on the row type and, for MIDI assignments, a learn text. Items edit the row in place
// through pointers to its active flag and value, so the row must outlive them; text fields instead
// edit a copy held in their own record. Most items are allocated per row, while option lists use
// one static item per type. field_kind records which sort a field is, and setup_row_items_free
// relies on it to decide what to release. setup_row_build frees the old items before making new
// ones.
static_assert(std::endian::native == std::endian::little,
              "byte-wide fields edit the low byte of a row's value in place");

// The label switch with its two texts.
struct setup_label_rec {
    // The switch points at the two texts behind it, so the whole label is one allocation and is
    // released by one free.
    gui_toggle toggle;
    char off[SETUP_LABEL_TEXT];
    char on[SETUP_LABEL_TEXT];
};

// The format is kept beside the number because the item holds a pointer to it, and the caller's
// format may be a local buffer.
struct setup_number_rec {
    gui_number_fmt number;
    char format[16];
};

// The edit must stay the first member: setup_row_items_free treats the field pointer as a
// gui_text_edit to reach its undo memory.
struct setup_text_rec {
    gui_text_edit edit;
    char text[SETUP_TEXT_FIELD];
};

static const char desc_help[] = "^DESC^";
static const char help_help[] = "_HELP_";

// ---- padded labels -----------------------------------------------------------

size_t setup_pad_label(char* out, size_t size, const char* text, int32_t cells)
{
    static const char* const before[4] = {"", "~183~", "~183~~182~", "~183~~182~~181~"};
    static const char* const after[4] = {"", "~182~", "~183~~182~", "~181~~183~~182~"};
    const int32_t len = (int32_t)strlen(text);
    // The missing cells are split around the text with the odd one in front: 5 gives three before
    // and two after. A single missing cell is the exception and goes behind. Padding is capped at
    // 6 because the tables reach three glyphs a side, and a text longer than cells gets none.
    int32_t d = cells - len;
    if (d > 6)
        d = 6;
    int n;
    if (d <= 0)
        n = snprintf(out, size, "%s", text);
    else if (d == 1)
        n = snprintf(out, size, "%s#0a#%s", text, after[1]);
    else
        n = snprintf(out, size, "#0a#%s#00#%s#0a#%s", before[(d + 1) / 2], text, after[d / 2]);
    // snprintf reports the length it wanted, not what fitted. The result is the length really
    // stored: in a buffer of 48, a wanted 60 returns 47, and an error or a size of 0 returns 0.
    return n < 0 ? 0 : (size_t)n < size ? (size_t)n : size ? size - 1 : 0;
}

// ---- shared option items -----------------------------------------------------

#define OPTION_LABEL 48
// This count and the next must match the number of entries in engine_output_modes and
// setup_gui_modes; an index past the end of its list gets an empty entry.
#define OUTPUT_MODES 29
#define GUI_MODES 22

template <int32_t N>
struct option_item {
    gui_cycle_of<N> cycle;
    char labels[N][OPTION_LABEL];
};

// These items are shared, so each one edits the row of its type that was built last.
static option_item<3> display_primary_item;
static option_item<3> display_secondary_item;
static option_item<5> resolution_item;
static option_item<4> cores_item;
static option_item<OUTPUT_MODES> output_mode_item;
static option_item<GUI_MODES> gui_mode_item;
static option_item<3> window_size_item;
static option_item<2> bpm_sync_item;

// Entry i of a "|" list, as written.
static void list_entry(char* out, size_t size, const char* entries, int32_t i)
{
    // Skips i separators: in "int|ext", entry 1 is "ext". For entry 2 the search runs out, p
    // becomes null and the result is empty.
    const char* p = entries;
    for (; i > 0 && p; i--) {
        p = strchr(p, '|');
        if (p)
            p++;
    }
    const size_t n = p ? strcspn(p, "|") : 0;
    snprintf(out, size, "%.*s", (int)n, p ? p : "");
}

// Fills an item's labels from a "|" list, each padded to cells.
template <int32_t N>
static gui_cycle* option_make(option_item<N>* o, const char* entries, int32_t cells, const char* help)
{
    // The cycle's labels point into the item's own text array, so the item has to stay in place
    // while it is shown. The labels are written again at each build.
    o->cycle.head.count = N;
    for (int32_t i = 0; i < N; i++) {
        char entry[OPTION_LABEL] = "";
        list_entry(entry, sizeof entry, entries, i);
        setup_pad_label(o->labels[i], OPTION_LABEL, entry, cells);
        o->cycle.labels[i] = gui_cycle_label{o->labels[i], help};
    }
    return &o->cycle.head;
}

// The shared item of an option type, its labels made; null for other types.
static gui_cycle* option_for(uint8_t type)
{
    switch (type) {
    case SETUP_ROW_DISPLAY_PRIMARY:
        return option_make(&display_primary_item, "<none>|gui|output", 6, desc_help);
    case SETUP_ROW_DISPLAY_SECONDARY:
        return option_make(&display_secondary_item, "<none>|gui|output", 6, desc_help);
    case SETUP_ROW_RESOLUTION:
        return option_make(&resolution_item, setup_resolutions, 9, desc_help);
    case SETUP_ROW_CORES:
        // The label has a single cell, hence the letter; the file writer writes "auto" for this
        // index.
        return option_make(&cores_item, "A|1|2|4", 1, desc_help);
    case SETUP_ROW_OUTPUT_MODE:
        return option_make(&output_mode_item, engine_output_modes, 9, help_help);
    case SETUP_ROW_GUI_MODE:
        return option_make(&gui_mode_item, setup_gui_modes, 9, help_help);
    case SETUP_ROW_WINDOW_SIZE:
        return option_make(&window_size_item, setup_window_sizes, 6, help_help);
    case SETUP_ROW_BPM_SYNC:
        return option_make(&bpm_sync_item, "int|ext", 3, help_help);
    default:
        return nullptr;
    }
}

// ---- hotkey labels -----------------------------------------------------------

#define HOTKEY_ENTRIES (SETUP_HOTKEYS + 1)

static char hotkey_texts[HOTKEY_ENTRIES][OPTION_LABEL];
static const char* hotkey_labels[HOTKEY_ENTRIES];

static void hotkey_labels_make()
{
    // Index 0 is no hotkey, 1 to 10 are f1 to f10, and from 11 on the ctrl keys follow: 11 is
    // ctrl-f1. The longest name of this pattern with a two-digit key, ctrl-f10, fills the eight
    // cells exactly.
    for (int32_t h = 0; h < HOTKEY_ENTRIES; h++) {
        char name[16];
        if (h == 0)
            snprintf(name, sizeof name, "<none>");
        else if (h <= 10)
            snprintf(name, sizeof name, "f%d", (int)h);
        else
            snprintf(name, sizeof name, "ctrl-f%d", (int)(h - 10));
        setup_pad_label(hotkey_texts[h], OPTION_LABEL, name, 8);
        hotkey_labels[h] = hotkey_texts[h];
    }
}

// ---- the label switch ----------------------------------------------------------

// A bounded text that knows how long it would have grown.
struct label_text {
    char* s;
    size_t len;
    // Characters that do not fit are dropped but still counted, so len can pass SETUP_LABEL_TEXT
    // and tell label_build the size needed. The terminator goes at len or, once full, in the last
    // byte.
    void put(const char* text)
    {
        for (; *text; text++, len++)
            if (len + 1 < SETUP_LABEL_TEXT)
                s[len] = *text;
        s[len + 1 < SETUP_LABEL_TEXT ? len : SETUP_LABEL_TEXT - 1] = 0;
    }
};

static void label_build(setup_row* row, const setup_column* column)
{
    setup_label_rec* l;
    if (!mem_alloc(&l, sizeof *l, 1))
        return;
    const bool midi = row->type == SETUP_ROW_MIDI_CONTROL || row->type == SETUP_ROW_MIDI_SWITCH;
    const char* name = row->key;
    // MIDI labels leave out the first five characters of the key; strnlen stops the skip at the
    // end of a shorter key.
    if (midi)
        name += strnlen(name, 5);
    label_text off{l->off, 0};
    label_text on{l->on, 0};
    off.put("#05#~200~~201~~166~");
    off.put(name);
    on.put("#01#~210~~211~#05#~166~");
    on.put(name);
    if (row->type != SETUP_ROW_FLAG && row->type != SETUP_ROW_TOOL) {
        const int32_t col = column->current < 3 ? column->current : 0;
        // Leader glyphs fill the label up to the column's width: a width of 12 and a name of 9
        // give three. A name that is too long makes n negative and gets none. Flags and tools have
        // no field to lead to and skip this.
        const int32_t n = (int32_t)column->label_width[col] - (int32_t)strlen(name);
        for (label_text* t : {&off, &on}) {
            t->put("#02#~170~");
            for (int32_t i = 0; i < n; i++)
                t->put("~167~");
            t->put("~212~");
        }
    }
    if (row->flags & SETUP_ROW_UPPER) {
        setup_upper_case(l->off);
        setup_upper_case(l->on);
    }
    // An overlong label is only reported, with the lengths it wanted; the cut text is still used.
    if (off.len >= SETUP_LABEL_TEXT || on.len >= SETUP_LABEL_TEXT)
        log_msg("error setup %s %d %d", row->key, (int)off.len, (int)on.len);
    l->toggle = gui_toggle{&row->active, -1, {l->off, desc_help}, {l->on, desc_help}};
    row->label_item = l;
}

// ---- fields --------------------------------------------------------------------

// The low byte of the value, which the byte-wide option fields edit; the
// value is first brought into a byte's range.
static uint8_t* value_byte(setup_row* row)
{
    if (row->value < 0)
        row->value = 0;
    if (row->value > 255)
        row->value = 255;
    // On a little-endian machine the low byte has the address of the value itself. After the clamp
    // the upper bytes are zero, so a change to this byte changes the whole value consistently: 300
    // first becomes 255 and -1 becomes 0.
    return (uint8_t*)&row->value;
}

static void number_build(setup_row* row, const char* format, int32_t min, int32_t max, int32_t width)
{
    setup_number_rec* n;
    if (!mem_alloc(&n, sizeof *n, 1))
        return;
    snprintf(n->format, sizeof n->format, "%s", format);
    n->number = gui_number_fmt{n->format, min, max, width, &row->value, -1, desc_help, -1};
    row->field_item = n;
    row->field_kind = GUI_KIND_NUMBER_FMT;
}

// The kit hands back the arg stored by learn_build, which is the row; this and learn_input only
// restore its type.
static const char* learn_produce(void* arg, uint8_t* force)
{
    return setup_learn_text((setup_row*)arg, force);
}

static void learn_input(void* arg)
{
    setup_learn_click((setup_row*)arg);
}

static void learn_build(setup_row* row)
{
    gui_text_fn* t;
    if (!mem_alloc(&t, sizeof *t, 1))
        return;
    t->produce = learn_produce;
    t->arg = row;
    t->input = learn_input;
    t->help = desc_help;
    t->length = 5;
    row->learn_item = t;
}

static void text_build(setup_row* row, const setup_column* column)
{
    setup_text_rec* t;
    if (!mem_alloc(&t, sizeof *t, 1))
        return;
    const int32_t col = column->current < 3 ? column->current : 0;
    // What remains of the column after the label, less 11 cells: a width of 60 and a label of 20
    // leave 29. Narrow columns still get one cell.
    int32_t width = (int32_t)column->width[col] - (int32_t)column->label_width[col] - 11;
    if (width < 1)
        width = 1;
    // The whole text (the field scrolls), the default where none was loaded.
    const char* text = row->active && row->text ? row->text : row->format ? row->format : "";
    snprintf(t->text, sizeof t->text, "%s", text);
    t->edit.label = "";
    t->edit.text = t->text;
    t->edit.width = width;
    // One less than the buffer, which keeps room for the terminator.
    t->edit.max_len = SETUP_TEXT_FIELD - 1;
    t->edit.help = desc_help;
    row->field_item = t;
    row->field_kind = GUI_KIND_TEXT_EDIT;
}

static void hotkey_build(setup_row* row)
{
    gui_cycle_list* c;
    if (!mem_alloc(&c, sizeof *c, 1))
        return;
    // The hotkey labels are the same for all source rows, so they are made once, at the first such
    // row; the first pointer tells whether that has happened.
    if (!hotkey_labels[0])
        hotkey_labels_make();
    c->count = HOTKEY_ENTRIES;
    c->value = value_byte(row);
    c->shown = -1;
    for (int32_t i = 0; i < HOTKEY_ENTRIES; i++)
        c->labels[i] = &hotkey_labels[i];
    row->field_item = c;
    row->field_kind = GUI_KIND_CYCLE_LIST;
}

static void device_build(setup_row* row)
{
    gui_cycle_labelfn* c;
    if (!mem_alloc(&c, sizeof *c, 1))
        return;
    const bool in = row->type == SETUP_ROW_MIDI_IN;
    const int32_t devices = in ? midi_in_count : midi_out_count;
    const setup_midi_extra_rec& extra = in ? setup_midi_extra_in : setup_midi_extra_out;
    // The list holds the devices followed by the extra entries; a negative device count is taken
    // as none.
    c->count = (devices > 0 ? devices : 0) + extra.count;
    c->value = value_byte(row);
    c->shown = -1;
    c->label = in ? setup_midi_in_name : setup_midi_out_name;
    row->field_item = c;
    row->field_kind = GUI_KIND_CYCLE_LABELFN;
}

static void field_build(setup_row* row, const setup_column* column)
{
    switch (row->type) {
    case SETUP_ROW_NUMBER: {
        char format[16] = "";
        // The row's format packs three comma-separated parts: the print format, the minimum and
        // the maximum, as in "%03d,0,127".
        parse_field(row->format ? row->format : "", format, sizeof format, 0, ',', 1);
        const char* f = row->format ? row->format : "";
        if (!row->active)
            row->value = setup_row_default(row);
        number_build(row, format, parse_field_int(f, 1, ','), parse_field_int(f, 2, ','), 3);
        break;
    }
    case SETUP_ROW_TEXT:
        text_build(row, column);
        break;
    case SETUP_ROW_MIDI_CONTROL:
    case SETUP_ROW_MIDI_SWITCH:
        // Called only for its clamping, so the number starts within the 0-255 limits given below.
        value_byte(row);
        number_build(row, "%03d %02x", 0, 255, 6);
        learn_build(row);
        break;
    case SETUP_ROW_SOURCE:
        hotkey_build(row);
        break;
    case SETUP_ROW_MIDI_IN:
    case SETUP_ROW_MIDI_OUT:
        device_build(row);
        break;
    default: {
        gui_cycle* c = option_for(row->type);
        if (!c)
            break;
        // Inactive display rows start from fixed entries of their list: index 1, "gui", for the
        // primary and index 2, "output", for the secondary.
        if (!row->active && row->type == SETUP_ROW_DISPLAY_PRIMARY)
            row->value = 1;
        if (!row->active && row->type == SETUP_ROW_DISPLAY_SECONDARY)
            row->value = 2;
        c->value = value_byte(row);
        c->shown = -1;
        row->field_item = c;
        // This kind marks the field as a shared static item, which setup_row_items_free must not
        // free.
        row->field_kind = GUI_KIND_CYCLE;
        break;
    }
    }
}

void setup_row_build(setup_row* row, const setup_column* column)
{
    // Stands in for a missing column: all widths are zero, so labels get no leader glyphs and a
    // text field gets its minimum of one cell.
    static const setup_column none{};
    if (!row || !row->key || row->type == SETUP_ROW_MONITOR)
        return;
    if (!column)
        column = &none;
    // Must come before the builders: they overwrite the item pointers, which would lose the old
    // allocations. It also leaves the pointers null should an allocation then fail.
    setup_row_items_free(row);
    label_build(row, column);
    field_build(row, column);
}

void setup_row_items_free(setup_row* row)
{
    if (!row)
        return;
    free(row->label_item);
    // The undo memory belongs to the edit record, so it has to be released before the record that
    // holds its address.
    if (row->field_kind == GUI_KIND_TEXT_EDIT && row->field_item)
        free(((gui_text_edit*)row->field_item)->undo);
    if (row->field_item && row->field_kind != GUI_KIND_CYCLE)
        free(row->field_item);
    free(row->learn_item);
    // Clearing the pointers and the kind lets this run again on the same row without freeing
    // anything twice.
    row->label_item = row->field_item = row->learn_item = nullptr;
    row->field_kind = 0;
}
