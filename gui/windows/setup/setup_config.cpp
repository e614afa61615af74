// The configuration file writer.
#include "gui/windows/setup/setup_config.h"

#include <cstdio>
#include <string>

#include "app/engine_init.h"
#include "app/log.h"
#include "app/parse.h"
#include "app/app_shell.h"
#include "config/confman.h"
#include "config/file_save.h"
#include "gui/windows/setup/setup_midi.h"

// Turns the setup pages into the text of the configuration file. Each row is assembled in a string
// from an optional section header, its key and a value chosen by row type, then handed to the open
// save as one piece. setup_config_save frames this: it begins the save, asks for a backup, writes
// the pages and ends the save. The lists here translate a row's stored index into the word written
// to the file, so their order is part of the meaning of that index.
static const char display_entries[] = "<none>|gui|output";
// The setup field shows its own list, "A|1|2|4", for the same index, so both lists must keep the
// same order: index 3 is written as 4.
static const char core_entries[] = "auto|1|2|4";
static const char bpm_entries[] = "int|ext";

// A value as written: no line breaks or other control characters, which
// would start a line of their own.
static void append_clean(std::string& line, const char* text)
{
    // A null text counts as empty. The cast matters where char is signed: bytes above 127 would be
    // negative, fail the test and be lost.
    for (const char* p = text ? text : ""; *p; p++)
        if ((uint8_t)*p >= 32 && *p != 127)
            line += *p;
}

// "=" and entry value of a list, trimmed and lower-cased; nothing behind the
// sign for an index the list does not have.
static void append_entry(std::string& line, int32_t value, const char* entries)
{
    char item[64] = "";
    // The range test comes before the cast to a byte; otherwise 256 would become 0 and write the
    // first entry. With the test failed, item stays empty.
    if (value >= 0 && value <= 255)
        parse_option_text(item, sizeof item, nullptr, (uint8_t)value, entries);
    parse_trim_lower(item);
    line += '=';
    append_clean(line, item);
}

// A device label without the blanks that pad it.
static void append_device(std::string& line, const char* label)
{
    std::string name = label ? label : "";
    // Only blanks at the end go, so blanks inside a name are kept. The empty test must come first,
    // because back() needs at least one character.
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    line += '=';
    append_clean(line, name.c_str());
}

// What a row writes behind its key.
static void append_value(std::string& line, const setup_row* r)
{
    switch (r->type) {
    case SETUP_ROW_NUMBER:
    case SETUP_ROW_MIDI_CONTROL:
    case SETUP_ROW_MIDI_SWITCH:
        line += '=';
        // MIDI assignments are written as one decimal number, although their field uses a decimal
        // and hexadecimal format.
        line += std::to_string(r->value);
        break;
    case SETUP_ROW_TEXT:
        line += '=';
        append_clean(line, setup_row_current_text(r));
        break;
    case SETUP_ROW_DISPLAY_PRIMARY:
    case SETUP_ROW_DISPLAY_SECONDARY:
        append_entry(line, r->value, display_entries);
        break;
    case SETUP_ROW_RESOLUTION:
        append_entry(line, r->value, setup_resolutions);
        break;
    case SETUP_ROW_CORES:
        append_entry(line, r->value, core_entries);
        break;
    case SETUP_ROW_OUTPUT_MODE:
        append_entry(line, r->value, engine_output_modes);
        break;
    case SETUP_ROW_GUI_MODE:
        append_entry(line, r->value, setup_gui_modes);
        break;
    case SETUP_ROW_WINDOW_SIZE:
        append_entry(line, r->value, setup_window_sizes);
        break;
    case SETUP_ROW_BPM_SYNC:
        append_entry(line, r->value, bpm_entries);
        break;
    case SETUP_ROW_MIDI_IN:
        append_device(line, setup_midi_in_name(r->value));
        break;
    case SETUP_ROW_MIDI_OUT:
        append_device(line, setup_midi_out_name(r->value));
        break;
    default:   // flags, titles, sources, tools: the key alone
        break;
    }
}

void setup_config_write_page(file_save* out, const setup_row* page)
{
    // The page ends at its first row without a key, so a table needs such a closing row. A null
    // page writes nothing.
    for (const setup_row* r = page; r && r->key; r++) {
        if (r->type == SETUP_ROW_MONITOR)
            continue;
        std::string text;
        if (r->section) {
            text += "# ----------------------------------\r\n# ";
            append_clean(text, r->section);
            text += "\r\n# ----------------------------------\r\n";
        }
        // An inactive row is still written with its value, but as a comment: a number row with
        // value 3 becomes ";key=3".
        if (!r->active)
            text += ';';
        append_clean(text, r->key);
        append_value(text, r);
        text += "\r\n";
        const char* hotkey = r->type == SETUP_ROW_SOURCE ? setup_hotkey_name(r->value) : nullptr;
        if (hotkey) {
            text += hotkey;
            text += '=';
            // The hotkey line names the source by its key without the first seven characters, so
            // the key of a source row must be at least that long.
            append_clean(text, r->key + 7);
            text += "\r\n";
        }
        file_save_text(out, text);
    }
}

int32_t setup_config_save()
{
    const char* name = config_store.config_file_name[0] ? config_store.config_file_name : APP_CONFIG_FILE;
    file_save out;
    int32_t r = file_save_begin(&out, name, 0, 0666);
    // Only a save that began is ended. setup_config_write_page returns no result, so success is
    // judged from file_save_begin and file_save_end alone, and a failure of either reaches the
    // same log line.
    if (r == 0) {
        file_save_keep_backup(&out, ".bak");
        for (setup_row* page : setup_config_pages)
            setup_config_write_page(&out, page);
        r = file_save_end(&out);
    }
    if (r != 0)
        log_printf("error saving %s", name);
    return r;
}
