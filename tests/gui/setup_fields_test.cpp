// The items of the configuration rows: label switches with their leaders,
// the field of each row type with its labels, and the values the fields
// start from.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/midi_devices.h"
#include "gui/kit/core/gui_element.h"
#include "gui/kit/elements/gui_choice.h"
#include "gui/kit/elements/gui_entry.h"
#include "gui/kit/elements/gui_number.h"
#include "gui/kit/elements/gui_option.h"
#include "gui/windows/setup/setup_fields.h"
#include "gui/windows/setup/setup_midi.h"
#include "gui/windows/setup/setup_rows.h"
#include "tests/gui/gui_fixture.h"
#include "tests/log_capture.h"

namespace {

// Three column layouts: the whole widths, then the label widths, then the index of the one in use.
// The tests copy this and change one member, so the sums below start from a width of 60 and a
// label width of 20.
const setup_column kColumns = {{60, 45, 30}, {20, 16, 12}, 0};

// Rows and device counts are global, so both ends of a test reset them. The counts go to zero
// first and the names are reset after them, which keeps the device labels independent of the MIDI
// hardware of the machine. The base fixture is set up first and torn down last.
struct SetupFields : GuiFixture {
    void SetUp() override
    {
        GuiFixture::SetUp();
        setup_rows_reset();
        midi_in_count = 0;
        midi_out_count = 0;
        setup_midi_names_reset();
    }
    void TearDown() override
    {
        setup_rows_reset();
        midi_in_count = 0;
        midi_out_count = 0;
        setup_midi_names_reset();
        GuiFixture::TearDown();
    }
    static setup_row* row(const char* key)
    {
        for (setup_row* page : setup_config_pages) {
            setup_row* r = setup_row_find_page(page, key);
            if (r)
                return r;
        }
        ADD_FAILURE() << "no row " << key;
        return nullptr;
    }
    // Builds the row's items in place and returns the row, whose label_item, field_item and
    // learn_item can then be read. The field item of a type can be shared between rows, so a test
    // looks at it before it builds another row of that type.
    static setup_row* built(const char* key, const setup_column& c = kColumns)
    {
        setup_row* r = row(key);
        setup_row_build(r, &c);
        return r;
    }
    static const gui_toggle* label(const setup_row* r) { return (const gui_toggle*)r->label_item; }
    static std::string repeat(const char* s, int n)
    {
        std::string out;
        for (int i = 0; i < n; i++)
            out += s;
        return out;
    }
    // The cast is unchecked, so this fits only rows whose field is a GUI_KIND_CYCLE. Hotkey and
    // device rows hold other item types and are read through their own casts.
    static std::vector<std::string> cycle_labels(setup_row* r)
    {
        std::vector<std::string> out;
        gui_cycle* c = (gui_cycle*)r->field_item;
        for (int32_t i = 0; i < c->count; i++)
            out.push_back(gui_cycle_labels(c)[i].label);
        return out;
    }
};

TEST_F(SetupFields, LabelsCarryTheNameAndTheLeader)
{
    setup_row* r = built("midi_mixer_xfade");
    // The label width is 20 and "mixer_xfade" has 11 characters, so nine 167 glyphs fill the gap
    // between 170 and 212. The name is shown without its "midi_" prefix.
    const std::string leader = "#02#~170~" + repeat("~167~", 9) + "~212~";
    EXPECT_EQ(std::string(label(r)->off.text), "#05#~200~~201~~166~mixer_xfade" + leader);
    EXPECT_EQ(std::string(label(r)->on.text), "#01#~210~~211~#05#~166~mixer_xfade" + leader);
    EXPECT_STREQ(label(r)->off.help, "^DESC^");
    // The toggle points straight at the row's active flag, so a click on the label comments the
    // row in or out without any copying back.
    EXPECT_EQ(label(r)->value, &r->active);

    // Upper case with markup, the leader by the column in use.
    setup_column second = kColumns;
    // Layout 1 has a label width of 16. "SOURCE_AVIPLAY" takes 14 of it, which leaves two fill
    // glyphs.
    second.current = 1;
    r = built("source_aviplay", second);
    EXPECT_EQ(std::string(label(r)->off.text),
              "#05#~200~~201~~166~SOURCE_AVIPLAY#02#~170~" + repeat("~167~", 2) + "~212~");

    // As long as the label width or longer: no 167.
    setup_column narrow = kColumns;
    narrow.label_width[0] = 11;
    r = built("midi_mixer_xfade", narrow);
    EXPECT_EQ(std::string(label(r)->off.text), "#05#~200~~201~~166~mixer_xfade#02#~170~~212~");
    // With a width of 3 the difference is 3 - 11 = -8. It has to count as zero fills, giving the
    // same label as the exact fit above.
    narrow.label_width[0] = 3;
    r = built("midi_mixer_xfade", narrow);
    EXPECT_EQ(std::string(label(r)->on.text), "#01#~210~~211~#05#~166~mixer_xfade#02#~170~~212~");

    // Flags and tools have no leader, titles have one.
    EXPECT_EQ(std::string(label(built("interactive"))->off.text), "#05#~200~~201~~166~interactive");
    EXPECT_EQ(std::string(label(built("tool_colors"))->on.text), "#01#~210~~211~#05#~166~tool_colors");
    // The title is 23 characters long, more than the label width of 20, so its leader is just the
    // two end glyphs. A title has nothing to edit and therefore no field.
    r = built("# Zelvane config file #");
    EXPECT_EQ(std::string(label(r)->off.text), "#05#~200~~201~~166~# Zelvane config file ##02#~170~~212~");
    EXPECT_EQ(r->field_item, nullptr);
}

TEST_F(SetupFields, OverlongLabelsAreCutAndLogged)
{
    setup_column wide = kColumns;
    wide.label_width[0] = 60;
    LogCapture log;
    setup_row* r = built("midi_mixer_xfade", wide);
    const std::vector<std::string> lines = log.lines();
    // The off label would need 39 characters up to the fill, 49 fills of 5 (60 - 11) and 5 for the
    // end glyph, 289 in all. The on label has one more colour code of 4 characters, so 293. The
    // single log line carries both lengths.
    const size_t full = strlen("#05#~200~~201~~166~mixer_xfade#02#~170~") + 49 * 5 + 5;
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("error setup midi_mixer_xfade " + std::to_string(full) + " " +
                            std::to_string(full + 4)),
              std::string::npos)
        << lines[0];
    // Both labels are cut to 255 characters, which can fall in the middle of a glyph code.
    EXPECT_EQ(strlen(label(r)->off.text), 255u);
    EXPECT_EQ(strlen(label(r)->on.text), 255u);
}

TEST_F(SetupFields, EveryRowTypeGetsItsFieldKind)
{
    struct Case {
        const char* key;
        int32_t kind;   // -1: no field
        bool learn;
    } cases[] = {
        {"interactive", -1, false},
        {"tool_browser", -1, false},
        {"###########################", -1, false},
        {"fps_max", GUI_KIND_NUMBER_FMT, false},
        {"avi_dir", GUI_KIND_TEXT_EDIT, false},
        {"midi_mixer_blur", GUI_KIND_NUMBER_FMT, true},
        {"midi_snap_state", GUI_KIND_NUMBER_FMT, true},
        {"display_primary", GUI_KIND_CYCLE, false},
        {"display_secondary", GUI_KIND_CYCLE, false},
        {"source_copper", GUI_KIND_CYCLE_LIST, false},
        {"resolution", GUI_KIND_CYCLE, false},
        {"render_cores", GUI_KIND_CYCLE, false},
        {"output_mode", GUI_KIND_CYCLE, false},
        {"gui_mode", GUI_KIND_CYCLE, false},
        {"gui_windowed_type", GUI_KIND_CYCLE, false},
        {"bpm_sync", GUI_KIND_CYCLE, false},
        {"midi_sync_device", GUI_KIND_CYCLE_LABELFN, false},
        {"midi_launch_device_out", GUI_KIND_CYCLE_LABELFN, false},
    };
    for (const Case& c : cases) {
        setup_row* r = built(c.key);
        ASSERT_NE(r->label_item, nullptr) << c.key;
        if (c.kind < 0) {
            EXPECT_EQ(r->field_item, nullptr) << c.key;
        } else {
            EXPECT_NE(r->field_item, nullptr) << c.key;
            EXPECT_EQ(r->field_kind, c.kind) << c.key;
        }
        // Only the two MIDI number rows of the table have a learn item; the MIDI device rows are
        // chosen from a list and have none.
        EXPECT_EQ(r->learn_item != nullptr, c.learn) << c.key;
    }
    // Monitor rows get nothing.
    setup_row* monitor = &setup_page3[68];
    // Monitor rows have no key, so row() can't find them and one is taken by index. The assertion
    // stops the test if the table has shifted and index 68 is another type of row.
    ASSERT_EQ(monitor->type, SETUP_ROW_MONITOR);
    setup_row_build(monitor, &kColumns);
    EXPECT_EQ(monitor->label_item, nullptr);
}

TEST_F(SetupFields, NumbersStartFromTheirDefaultWhenInactive)
{
    struct Case {
        const char* key;
        int32_t stored, shown, min, max;
        const char* format;
    } cases[] = {
        {"saveavi_fps", 99, 25, 1, 120, "%03d"},
        {"loader_priority", 1, 3, 1, 5, "%02d"},
        {"osc_port", 5, 7777, 0, 9999, "%04d"},
    };
    for (const Case& c : cases) {
        setup_row* r = row(c.key);
        // A stored value is put in first to show that building an inactive row discards it: 99
        // becomes the default 25, and 5 becomes 7777.
        r->value = c.stored;
        setup_row_build(r, &kColumns);
        const gui_number_fmt* n = (const gui_number_fmt*)r->field_item;
        EXPECT_EQ(r->value, c.shown) << c.key;
        EXPECT_STREQ(n->format, c.format);
        EXPECT_EQ(n->min, c.min);
        EXPECT_EQ(n->max, c.max);
        EXPECT_EQ(n->width, 3);
        // The field edits the row's value in place, so the saved configuration sees a change
        // without a step to copy it back.
        EXPECT_EQ(n->value, &r->value);
        EXPECT_STREQ(n->help, "^DESC^");
    }
    // An active row keeps its value.
    setup_row* r = row("fps_max");
    r->value = 42;
    setup_row_build(r, &kColumns);
    EXPECT_EQ(r->value, 42);
}

TEST_F(SetupFields, TextFieldsHoldAtMost127Characters)
{
    setup_row* r = built("timeline");
    const gui_text_edit* t = (const gui_text_edit*)r->field_item;
    EXPECT_STREQ(t->text, "timeline.ztd") << "inactive: the default";
    EXPECT_EQ(t->max_len, 127);
    // The text field gets what the column leaves after the label and 11 further cells: 60 - 20 -
    // 11 = 29. In the third layout below the same sum is 30 - 12 - 11 = 7.
    EXPECT_EQ(t->width, 60 - 20 - 11);
    EXPECT_STREQ(t->label, "");
    EXPECT_STREQ(t->help, "^DESC^");
    EXPECT_STREQ(setup_row_current_text(r), "timeline.ztd");

    // Active without a loaded text: the default; with one: the whole text.
    EXPECT_STREQ(((const gui_text_edit*)built("state_dir")->field_item)->text, "states");
    r = row("avi_dir");
    // The field keeps a copy cut to 127 characters, while the row's own text stays at 200. A long
    // value from the file is thus not shortened merely by showing it.
    r->text = strdup(std::string(200, 'v').c_str());
    setup_column third = kColumns;
    third.current = 2;
    setup_row_build(r, &third);
    t = (const gui_text_edit*)r->field_item;
    EXPECT_EQ(std::string(t->text), std::string(127, 'v'));
    EXPECT_EQ(t->width, 30 - 12 - 11);
    EXPECT_EQ(strlen(r->text), 200u) << "the loaded text stays whole";
    // A column too narrow still shows a cell.
    setup_column tight = kColumns;
    // Here the sum is 25 - 20 - 11 = -6, which is raised to 1 so the field keeps a width that can
    // be drawn.
    tight.width[0] = 25;
    EXPECT_EQ(((const gui_text_edit*)built("music", tight)->field_item)->width, 1);
}

TEST_F(SetupFields, MidiValuesClampedWithTheirIndicator)
{
    struct Case {
        int32_t stored, shown;
    } cases[] = {{300, 255}, {-5, 0}, {64, 64}};
    for (const Case& c : cases) {
        setup_row* r = row("midi_mixer_xfade");
        // This row is inactive in the default table, yet it keeps its stored value and does not
        // fall back to a default as the number rows do. Only the range is enforced, and the
        // clamped value is written back to the row.
        r->value = c.stored;
        setup_row_build(r, &kColumns);
        EXPECT_EQ(r->value, c.shown) << c.stored;
        const gui_number_fmt* n = (const gui_number_fmt*)r->field_item;
        EXPECT_STREQ(n->format, "%03d %02x");
        EXPECT_EQ(n->min, 0);
        EXPECT_EQ(n->max, 255);
        // Six cells hold three decimal digits, a space and two hex digits, as in "200 c8".
        EXPECT_EQ(n->width, 6);
        const gui_text_fn* learn = (const gui_text_fn*)r->learn_item;
        ASSERT_NE(learn, nullptr);
        // The learn item gets the row itself as its argument, so its text function can tell which
        // row it is drawn for.
        EXPECT_EQ(learn->arg, r);
        EXPECT_STREQ(learn->help, "^DESC^");
    }
}

TEST_F(SetupFields, OptionLabelsArePadded)
{
    setup_row* primary = row("display_primary");
    primary->active = 0;
    primary->value = 0;
    setup_row_build(primary, &kColumns);
    EXPECT_EQ(primary->value, 1) << "inactive primary: gui";
    // A label gets one padding glyph for each character it is shorter than the longest of its
    // list: "gui" has three fewer than "output", so two glyphs go before it and one after. Labels
    // of full length carry none.
    EXPECT_EQ(cycle_labels(primary), (std::vector<std::string>{"<none>", "#0a#~183~~182~#00#gui#0a#~182~", "output"}));
    setup_row* secondary = row("display_secondary");
    secondary->active = 0;
    setup_row_build(secondary, &kColumns);
    EXPECT_EQ(secondary->value, 2) << "inactive secondary: output";

    EXPECT_EQ(cycle_labels(built("resolution")),
              (std::vector<std::string>{"#0a#~183~#00#640x480#0a#~182~", "#0a#~183~#00#800x600#0a#~182~",
                                        "1024x768#0a#~182~", "1280x720#0a#~182~", "1920x1080"}));
    EXPECT_EQ(cycle_labels(built("render_cores")), (std::vector<std::string>{"A", "1", "2", "4"}));
    EXPECT_EQ(cycle_labels(built("gui_windowed_type")),
              (std::vector<std::string>{"small#0a#~182~", "normal", "#0a#~183~#00#wide#0a#~182~"}));
    EXPECT_EQ(cycle_labels(built("bpm_sync")), (std::vector<std::string>{"int", "ext"}));
    const std::vector<std::string> outputs = cycle_labels(built("output_mode"));
    ASSERT_EQ(outputs.size(), 29u);
    EXPECT_EQ(outputs[0], "#0a#~183~#00#640x480#0a#~182~");
    EXPECT_EQ(outputs[4], "1024x576#0a#~182~");
    EXPECT_EQ(outputs[14], "1280x1024");
    EXPECT_EQ(outputs[28], "3840x2160");
    const std::vector<std::string> modes = cycle_labels(built("gui_mode"));
    ASSERT_EQ(modes.size(), 22u);
    EXPECT_EQ(modes[0], "1024x768#0a#~182~");
    EXPECT_EQ(modes[21], "1536x864#0a#~182~");
    EXPECT_EQ(modes[5], "1280x1024");

    // Helps by type; the shared item edits the value of the row built last.
    gui_cycle* c = (gui_cycle*)row("output_mode")->field_item;
    EXPECT_STREQ(gui_cycle_labels(c)[0].help, "_HELP_");
    EXPECT_STREQ(gui_cycle_labels((gui_cycle*)primary->field_item)[0].help, "^DESC^");
    *c->value = 7;
    EXPECT_EQ(row("output_mode")->value, 7);
}

TEST_F(SetupFields, HotkeysAndDevices)
{
    setup_row* r = built("source_picblur");
    const gui_cycle_list* c = (const gui_cycle_list*)r->field_item;
    // One entry for no hotkey, ten for f1 to f10 and ten for ctrl-f1 to ctrl-f10. The index is the
    // row's value, the same numbering that the file writer turns into f and cf lines.
    ASSERT_EQ(c->count, 21);
    const char* expect[21] = {"#0a#~183~#00#<none>#0a#~182~"};
    EXPECT_STREQ(*c->labels[0], expect[0]);
    EXPECT_STREQ(*c->labels[1], "#0a#~183~~182~~181~#00#f1#0a#~181~~183~~182~");
    EXPECT_STREQ(*c->labels[9], "#0a#~183~~182~~181~#00#f9#0a#~181~~183~~182~");
    EXPECT_STREQ(*c->labels[10], "#0a#~183~~182~~181~#00#f10#0a#~183~~182~");
    EXPECT_STREQ(*c->labels[11], "ctrl-f1#0a#~182~");
    EXPECT_STREQ(*c->labels[19], "ctrl-f9#0a#~182~");
    EXPECT_STREQ(*c->labels[20], "ctrl-f10");
    *c->value = 12;
    EXPECT_EQ(r->value, 12);

    // No device: the single entry "midi not found".
    r = built("midi_control_device");
    const gui_cycle_labelfn* d = (const gui_cycle_labelfn*)r->field_item;
    // Even without a device the list has one entry, so the field has something to show and index 0
    // stays usable.
    EXPECT_EQ(d->count, 1);
    EXPECT_STREQ(d->label(0), "midi not found           ");
    midi_in_count = 2;
    snprintf(midi_in_names[0].name, sizeof midi_in_names[0].name, "keys");
    // The names are reset after the device list has changed and before the row is built again, so
    // that the new field shows the current devices.
    setup_midi_names_reset();
    r = built("midi_control_device");
    d = (const gui_cycle_labelfn*)r->field_item;
    EXPECT_EQ(d->count, 2);
    EXPECT_STREQ(d->label(0), "keys                     ");
    r = built("midi_launch_device_out");
    // Inputs and outputs are counted apart: two inputs leave the output list at its single
    // placeholder entry.
    EXPECT_EQ(((const gui_cycle_labelfn*)r->field_item)->count, 1);
    // TearDown zeroes the counts but not the entries, so the test clears the name it wrote.
    midi_in_names[0] = midi_device_entry{};
}

TEST_F(SetupFields, BuiltItemsDrawThroughTheKit)
{
    gui_window* page = window("page", 0, 0, 120, 37);
    setup_row* r = built("midi_mixer_xfade");
    // Set after the build on purpose: the field reads the row through its pointer when it draws,
    // so 200 shows without building again.
    r->value = 200;
    gui_window_add(page, 0, 0, r->label_item, GUI_KIND_TOGGLE);
    gui_window_add(page, 33, 0, r->field_item, GUI_KIND_NUMBER_FMT);
    setup_row* t = built("timeline");
    gui_window_add(page, 0, 1, t->label_item, GUI_KIND_TOGGLE);
    gui_window_add(page, 33, 1, t->field_item, GUI_KIND_TEXT_EDIT);
    gui_window_show(page);
    pass();   // the text entry writes its field on a refresh
    // glyph_text takes the column first and cell_text the row first. The label's three glyphs fill
    // columns 0 to 2, the name 3 to 13, the leader starts at 14, its nine fills run from 15 to 23
    // and its end glyph sits at 24.
    EXPECT_EQ(glyph_text(0, 0, 4), "<200><201><166>m");
    EXPECT_EQ(cell_text(0, 3, 11), "mixer_xfade");
    EXPECT_EQ(glyph_text(14, 0, 2), "<170><167>");
    EXPECT_EQ(glyph_text(23, 0, 2), "<167><212>");
    EXPECT_EQ(cell_text(0, 33, 6), "200 c8");
    // The text field opens with a glyph of its own at column 33, so the text begins one cell
    // later, at 34.
    EXPECT_EQ(glyph_text(33, 1, 1), "<208>");
    EXPECT_EQ(cell_text(1, 34, 12), "timeline.ztd");
    EXPECT_TRUE(guard_intact());
}

}  // namespace
