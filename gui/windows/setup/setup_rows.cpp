// The configuration table: the rows of the four pages as they start, the
// lookups by key, the hotkeys of the source rows, and the row's default and
// current text.
#include "gui/windows/setup/setup_rows.h"

#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "app/parse.h"
#include "config/confman.h"
#include "gui/kit/core/gui_element.h"
#include "gui/kit/elements/gui_entry.h"
#include "gui/windows/setup/setup_fields.h"

// Keeps each configuration row in two forms: a constant definition in page1_rows to page4_rows,
// and a live row in setup_page1 to setup_page4 that also carries a value, loaded text and GUI
// items. setup_rows_reset rebuilds the live rows from the definitions, once during static
// initialisation and again whenever it is called. setup_hotkeys_load then writes hotkey numbers
// into page 2 and clears none, so a reset has to come first if old assignments are to go. The key
// lookups walk a page until a row without a key, so every page must hold at least one such row.
const char setup_resolutions[] = "640x480|800x600|1024x768|1280x720|1920x1080";
// Entries are separated by "|" and a list row holds a position in its list as its value, so
// inserting or reordering entries changes what a value already held refers to. Adding at the end
// leaves the earlier positions as they are.
const char setup_gui_modes[] =
    "1024x768|1152x864|1280x768|1280x800|1280x960|1280x1024|1360x768|1366x768|1400x1050|1440x900|1600x900|"
    "1600x1200|1680x1050|1920x1080|1920x1200|2048x1152|1920x1080|1920x1200|2560x1440|2560x1600|3840x2160|1536x864";
const char setup_window_sizes[] = "small|normal|wide";

// The order is the numbering: entry 0 is hotkey 1 and entry 10, "cf1", is hotkey 11. The same
// strings are the configuration keys that setup_hotkeys_load asks for, so a changed name also
// changes which setting is read.
static const char* const hotkey_names[SETUP_HOTKEYS] = {"f1",  "f2",  "f3",  "f4",  "f5",  "f6",  "f7",
                                                        "f8",  "f9",  "f10", "cf1", "cf2", "cf3", "cf4",
                                                        "cf5", "cf6", "cf7", "cf8", "cf9", "cf10"};

// A row as it starts.
struct row_def {
    // Layout bits, copied to the live row unread by this code. They combine: 0x48 is
    // SETUP_ROW_UPPER (0x40) together with 0x08.
    uint8_t flags;
    // The starting state only, since the live copy can change. While the live flag is 0,
    // setup_row_find treats the key as not there, but setup_row_find_page still returns the row.
    uint8_t active;
    // Null ends every key search of the page, so a keyed row placed after a keyless one can't be
    // found. The live row shares this pointer instead of copying the text, so it must not be freed
    // or written through.
    const char* key;
    uint8_t type;
    // Null means that the row continues the group above it. Any other pointer begins a group, even
    // when the title has no characters.
    const char* section;
    // Its meaning depends on the type. A number row packs four comma-separated fields, so
    // "%03d,1,120,25" is the print format, minimum 1, maximum 120 and default 25. A text row holds
    // its default text here as it stands, and the other types leave it null.
    const char* format;
};

// 68 definitions fill an array of 88, and the language zeroes the other 20, whose null keys end
// the page. The title rows do have keys, the banner lines themselves, so a search runs on past
// them to the settings below.
static const row_def page1_rows[SETUP_PAGE1_ROWS] = {
    {0x00, 1, "###########################", SETUP_ROW_TITLE, nullptr, nullptr},
    {0x00, 1, "# Zelvane config file #", SETUP_ROW_TITLE, nullptr, nullptr},
    {0x00, 1, "###########################", SETUP_ROW_TITLE, nullptr, nullptr},
    {0x08, 1, "resolution", SETUP_ROW_RESOLUTION, "Startup & Engine", nullptr},
    {0x00, 1, "render_cores", SETUP_ROW_CORES, nullptr, nullptr},
    {0x00, 0, "master_last", SETUP_ROW_FLAG, nullptr, nullptr},
    {0x00, 0, "master_with_fx", SETUP_ROW_FLAG, nullptr, nullptr},
    {0x00, 0, "glgpu", SETUP_ROW_FLAG, nullptr, nullptr},
    {0x00, 1, "interactive", SETUP_ROW_FLAG, nullptr, nullptr},
    {0x00, 0, "fastquit", SETUP_ROW_FLAG, nullptr, nullptr},
    {0x00, 1, "log", SETUP_ROW_FLAG, nullptr, nullptr},
    {0x00, 0, "noloader", SETUP_ROW_FLAG, nullptr, nullptr},
    {0x00, 0, "loader_priority", SETUP_ROW_NUMBER, nullptr, "%02d,1,5,3"},
    {0x00, 0, "fps25", SETUP_ROW_FLAG, nullptr, nullptr},
    {0x00, 1, "fps_max", SETUP_ROW_NUMBER, nullptr, "%02d,1,99,60"},
    {0x00, 0, "fps_nolimit", SETUP_ROW_FLAG, nullptr, nullptr},
    {0x00, 0, "info_show", SETUP_ROW_FLAG, nullptr, nullptr},
    {0x00, 0, "mac_keyb", SETUP_ROW_FLAG, nullptr, nullptr},
    {0x00, 0, "gen_old", SETUP_ROW_FLAG, nullptr, nullptr},
    {0x12, 0, "app_switch_on", SETUP_ROW_FLAG, nullptr, nullptr},
    {0x08, 1, "state_dir", SETUP_ROW_TEXT, "Video, Image and Preset Saving", "states"},
    {0x00, 1, "avi_dir", SETUP_ROW_TEXT, nullptr, "avi"},
    {0x00, 1, "snap_dir", SETUP_ROW_TEXT, nullptr, "snap"},
    {0x00, 1, "state_source_dir", SETUP_ROW_TEXT, nullptr, "snap_source"},
    {0x00, 0, "saveavi", SETUP_ROW_FLAG, nullptr, nullptr},
    {0x00, 0, "saveavi_fps", SETUP_ROW_NUMBER, nullptr, "%03d,1,120,25"},
    {0x00, 0, "saveavi_split_seconds", SETUP_ROW_NUMBER, nullptr, "%03d,1,999,30"},
    {0x12, 0, "saveavi_nosplit", SETUP_ROW_FLAG, nullptr, nullptr},
    {0x08, 0, "timeline", SETUP_ROW_TEXT, "Timeline", "timeline.ztd"},
    {0x00, 0, "timeline_music", SETUP_ROW_TEXT, nullptr, "music.mp3"},
    {0x00, 0, "timeline_play", SETUP_ROW_FLAG, nullptr, nullptr},
    {0x12, 0, "timeline_midi_start_play", SETUP_ROW_FLAG, nullptr, nullptr},
    {0x08, 0, "replay", SETUP_ROW_TEXT, "Recording and Replay of Timeline/State Script", "timeline.ztl"},
    {0x00, 0, "record", SETUP_ROW_TEXT, nullptr, "timeline.ztl"},
    {0x00, 0, "norecord", SETUP_ROW_FLAG, nullptr, nullptr},
    {0x00, 0, "record_key", SETUP_ROW_TEXT, nullptr, ""},
    {0x14, 0, "record_mouse", SETUP_ROW_FLAG, nullptr, nullptr},
    {0x08, 1, "display_primary", SETUP_ROW_DISPLAY_PRIMARY, "Display Settings", nullptr},
    {0x01, 1, "display_secondary", SETUP_ROW_DISPLAY_SECONDARY, nullptr, nullptr},
    {0x00, 0, "output_mode", SETUP_ROW_OUTPUT_MODE, nullptr, nullptr},
    {0x00, 0, "output_mode_nostretch", SETUP_ROW_FLAG, nullptr, nullptr},
    {0x00, 0, "output_scanline_start", SETUP_ROW_NUMBER, nullptr, "%03d,0,638,60"},
    {0x00, 0, "output_scanline_end", SETUP_ROW_NUMBER, nullptr, "%03d,1,639,420"},
    {0x00, 0, "output_scanline_blank", SETUP_ROW_FLAG, nullptr, nullptr},
    {0x00, 0, "output_shader", SETUP_ROW_TEXT, nullptr, "zelvane\\shader.tga"},
    {0x00, 0, "output_shift_x", SETUP_ROW_NUMBER, nullptr, "%03d,0,639,0"},
    {0x12, 0, "output_shift_y", SETUP_ROW_NUMBER, nullptr, "%03d,0,479,0"},
    {0x08, 0, "gui_windowed", SETUP_ROW_FLAG, "GUI Customization", nullptr},
    {0x00, 0, "gui_mode", SETUP_ROW_GUI_MODE, nullptr, nullptr},
    {0x00, 0, "gui_windowed_type", SETUP_ROW_WINDOW_SIZE, nullptr, nullptr},
    {0x00, 0, "gui_wallpaper", SETUP_ROW_TEXT, nullptr, "zelvane\\wallpaper.tga"},
    {0x00, 0, "gui_windowed_topmost", SETUP_ROW_FLAG, nullptr, nullptr},
    {0x00, 0, "gui_plock_on", SETUP_ROW_FLAG, nullptr, nullptr},
    {0x00, 0, "quadra_raw", SETUP_ROW_FLAG, nullptr, nullptr},
    {0x12, 0, "posteffects_gens_all", SETUP_ROW_FLAG, nullptr, nullptr},
    {0x08, 0, "midi_control_device", SETUP_ROW_MIDI_IN, "Midi Devices", nullptr},
    {0x00, 0, "midi_launch_device", SETUP_ROW_MIDI_IN, nullptr, nullptr},
    {0x00, 0, "midi_launch_device_out", SETUP_ROW_MIDI_OUT, nullptr, nullptr},
    {0x12, 0, "midi_sync_device", SETUP_ROW_MIDI_IN, nullptr, nullptr},
    {0x08, 0, "bpm", SETUP_ROW_NUMBER, "BPM", "%03d,1,999,90"},
    {0x12, 0, "bpm_sync", SETUP_ROW_BPM_SYNC, nullptr, nullptr},
    {0x08, 0, "sound_device", SETUP_ROW_NUMBER, "Audio Options", "%02d,0,15,0"},
    {0x12, 0, "music", SETUP_ROW_TEXT, nullptr, "music.mp3"},
    {0x08, 0, "osc_ip", SETUP_ROW_TEXT, "Networking", "192.168.1.100"},
    {0x00, 0, "osc_port", SETUP_ROW_NUMBER, nullptr, "%04d,0,9999,7777"},
    {0x12, 0, "osc_address", SETUP_ROW_TEXT, nullptr, "/zelvane"},
    {0x00, 0, "preset_xfmotion_frames", SETUP_ROW_NUMBER, "Misc Options", "%02d,1,70,1"},
    {0x04, 0, "launchpad_load_states", SETUP_ROW_FLAG, nullptr, nullptr},
};

// 55 definitions stand in an array of 56, so a single zeroed row ends the page. Raise
// SETUP_PAGE2_ROWS along with any added row, or the key searches would run off the end of
// setup_page2. A source's key must be "source_" followed by the name used in the configuration,
// because setup_hotkeys_load builds exactly that string to find it.
static const row_def page2_rows[SETUP_PAGE2_ROWS] = {
    {0x1a, 0, "sources_off", SETUP_ROW_FLAG, "Sources", nullptr},
    {0x48, 0, "source_aviplay", SETUP_ROW_SOURCE, nullptr, nullptr},
    {0x00, 0, "aviplay_list", SETUP_ROW_TEXT, nullptr, "list.txt"},
    {0x00, 0, "aviplay_hd_list", SETUP_ROW_TEXT, nullptr, "list_hd.txt"},
    {0x00, 0, "aviplay_xfd", SETUP_ROW_FLAG, nullptr, nullptr},
    {0x00, 0, "aviplay_xfd_time", SETUP_ROW_NUMBER, nullptr, "%03d,1,5000,1000"},
    {0x11, 0, "aviplay_bank_start", SETUP_ROW_NUMBER, nullptr, "%02d,0,99,77"},
    {0x48, 0, "source_picblur", SETUP_ROW_SOURCE, nullptr, nullptr},
    {0x11, 0, "picblur_dir", SETUP_ROW_TEXT, nullptr, "list.txt"},
    {0x59, 1, "source_shifter", SETUP_ROW_SOURCE, nullptr, nullptr},
    {0x59, 1, "source_black", SETUP_ROW_SOURCE, nullptr, nullptr},
    {0x48, 0, "source_noise", SETUP_ROW_SOURCE, nullptr, nullptr},
    {0x11, 0, "noise_list", SETUP_ROW_TEXT, nullptr, "list.txt"},
    {0x48, 1, "source_capture", SETUP_ROW_SOURCE, nullptr, nullptr},
    {0x00, 0, "capture_device", SETUP_ROW_NUMBER, nullptr, "%02d,0,15,0"},
    {0x00, 0, "capture_buffer_size", SETUP_ROW_NUMBER, nullptr, "%02d,1,128,16"},
    {0x00, 0, "capture_nodialogs", SETUP_ROW_FLAG, nullptr, nullptr},
    {0x00, 0, "capture_16:9", SETUP_ROW_FLAG, nullptr, nullptr},
    {0x00, 0, "capture_wide_full", SETUP_ROW_FLAG, nullptr, nullptr},
    {0x00, 0, "capture_deinterlace", SETUP_ROW_FLAG, nullptr, nullptr},
    {0x00, 0, "capture_tis_fullhd", SETUP_ROW_FLAG, nullptr, nullptr},
    {0x11, 0, "capture_flip_vert", SETUP_ROW_FLAG, nullptr, nullptr},
    {0x48, 1, "source_typer", SETUP_ROW_SOURCE, nullptr, nullptr},
    {0x11, 0, "typer_font", SETUP_ROW_TEXT, nullptr, "list.txt"},
    {0x59, 0, "source_slider", SETUP_ROW_SOURCE, nullptr, nullptr},
    {0x59, 1, "source_render", SETUP_ROW_SOURCE, nullptr, nullptr},
    {0x48, 0, "source_swfplay", SETUP_ROW_SOURCE, nullptr, nullptr},
    {0x14, 0, "swfplay_list", SETUP_ROW_TEXT, nullptr, "list.txt"},
    {0x00, 0, "source_painter", SETUP_ROW_SOURCE, nullptr, nullptr},
    {0x00, 0, "source_tq-3d", SETUP_ROW_SOURCE, nullptr, nullptr},
    {0x00, 0, "source_rotozoom", SETUP_ROW_SOURCE, nullptr, nullptr},
    {0x00, 0, "source_alfapic", SETUP_ROW_SOURCE, nullptr, nullptr},
    {0x00, 0, "source_picliner", SETUP_ROW_SOURCE, nullptr, nullptr},
    {0x00, 0, "source_picblock", SETUP_ROW_SOURCE, nullptr, nullptr},
    {0x00, 0, "source_picslicer", SETUP_ROW_SOURCE, nullptr, nullptr},
    {0x00, 0, "source_tq-schm", SETUP_ROW_SOURCE, nullptr, nullptr},
    {0x00, 0, "source_copper", SETUP_ROW_SOURCE, nullptr, nullptr},
    {0x00, 0, "source_mtadist", SETUP_ROW_SOURCE, nullptr, nullptr},
    {0x00, 0, "source_picwave", SETUP_ROW_SOURCE, nullptr, nullptr},
    {0x00, 0, "source_picmaze", SETUP_ROW_SOURCE, nullptr, nullptr},
    {0x00, 0, "source_picplasma", SETUP_ROW_SOURCE, nullptr, nullptr},
    {0x00, 0, "source_genetron", SETUP_ROW_SOURCE, nullptr, nullptr},
    {0x00, 0, "source_lumatron", SETUP_ROW_SOURCE, nullptr, nullptr},
    {0x00, 0, "source_poemviz", SETUP_ROW_SOURCE, nullptr, nullptr},
    {0x00, 0, "source_banner", SETUP_ROW_SOURCE, nullptr, nullptr},
    {0x00, 0, "tool_shaders", SETUP_ROW_TOOL, nullptr, nullptr},
    {0x00, 0, "tool_colors", SETUP_ROW_TOOL, nullptr, nullptr},
    {0x00, 0, "tool_generators", SETUP_ROW_TOOL, nullptr, nullptr},
    {0x00, 0, "tool_painter", SETUP_ROW_TOOL, nullptr, nullptr},
    {0x00, 0, "tool_gifmaker", SETUP_ROW_TOOL, nullptr, nullptr},
    {0x00, 0, "tool_browser", SETUP_ROW_TOOL, nullptr, nullptr},
    {0x00, 0, "tool_clipboard", SETUP_ROW_TOOL, nullptr, nullptr},
    {0x00, 0, "gifmaker_fixdim", SETUP_ROW_FLAG, nullptr, nullptr},
    {0x00, 0, "gifmaker_wid", SETUP_ROW_NUMBER, nullptr, "%04d,0,3840,512"},
    {0x00, 0, "gifmaker_hei", SETUP_ROW_NUMBER, nullptr, "%04d,0,2160,512"},
};

// The keyed rows come first and the monitor rows last. Monitor rows have no key, so the first of
// them already ends a search of this page, and a new setting has to go above them to be found. No
// row here has a format, so each starts with value 0.
static const row_def page3_rows[SETUP_PAGE3_ROWS] = {
    {0x08, 0, "midi_mixer_xfade", SETUP_ROW_MIDI_CONTROL, "Sources' Crossfades", nullptr},
    {0x00, 0, "midi_mixer_xfade2", SETUP_ROW_MIDI_CONTROL, nullptr, nullptr},
    {0x12, 0, "midi_mixer_xfade3", SETUP_ROW_MIDI_CONTROL, nullptr, nullptr},
    {0x08, 0, "midi_mixer_contrast", SETUP_ROW_MIDI_CONTROL, "Master Mixer Posteffects", nullptr},
    {0x00, 0, "midi_mixer_brightness", SETUP_ROW_MIDI_CONTROL, nullptr, nullptr},
    {0x00, 0, "midi_mixer_colorize", SETUP_ROW_MIDI_CONTROL, nullptr, nullptr},
    {0x00, 0, "midi_mixer_colorize_color", SETUP_ROW_MIDI_CONTROL, nullptr, nullptr},
    {0x00, 0, "midi_mixer_blur", SETUP_ROW_MIDI_CONTROL, nullptr, nullptr},
    {0x00, 0, "midi_mixer_tdistort", SETUP_ROW_MIDI_CONTROL, nullptr, nullptr},
    {0x00, 0, "midi_mixer_tdistort_map", SETUP_ROW_MIDI_CONTROL, nullptr, nullptr},
    {0x80, 0, "midi_mixer_key_down", SETUP_ROW_MIDI_CONTROL, nullptr, nullptr},
    {0x00, 0, "midi_mixer_key_up", SETUP_ROW_MIDI_CONTROL, nullptr, nullptr},
    {0x00, 0, "midi_mixer_key_color", SETUP_ROW_MIDI_CONTROL, nullptr, nullptr},
    {0x00, 0, "midi_mixer_row_size", SETUP_ROW_MIDI_CONTROL, nullptr, nullptr},
    {0x00, 0, "midi_mixer_row_pos", SETUP_ROW_MIDI_CONTROL, nullptr, nullptr},
    {0x12, 0, "midi_mixer_row_start", SETUP_ROW_MIDI_CONTROL, nullptr, nullptr},
    {0x08, 0, "midi_mixer_fader_gen_rnd", SETUP_ROW_MIDI_CONTROL, "Generators", nullptr},
    {0x00, 0, "midi_mixer_fader_gen_sin", SETUP_ROW_MIDI_CONTROL, nullptr, nullptr},
    {0x00, 0, "midi_mixer_fader_gen_frq", SETUP_ROW_MIDI_CONTROL, nullptr, nullptr},
    {0x00, 0, "midi_mixer_fader_gen_dly", SETUP_ROW_MIDI_CONTROL, nullptr, nullptr},
    {0x80, 0, "midi_mixer_fader2_gen_rnd", SETUP_ROW_MIDI_CONTROL, nullptr, nullptr},
    {0x00, 0, "midi_mixer_fader2_gen_sin", SETUP_ROW_MIDI_CONTROL, nullptr, nullptr},
    {0x00, 0, "midi_mixer_fader2_gen_frq", SETUP_ROW_MIDI_CONTROL, nullptr, nullptr},
    {0x00, 0, "midi_mixer_fader2_gen_dly", SETUP_ROW_MIDI_CONTROL, nullptr, nullptr},
    {0x80, 0, "midi_mixer_fader3_gen_rnd", SETUP_ROW_MIDI_CONTROL, nullptr, nullptr},
    {0x00, 0, "midi_mixer_fader3_gen_sin", SETUP_ROW_MIDI_CONTROL, nullptr, nullptr},
    {0x00, 0, "midi_mixer_fader3_gen_frq", SETUP_ROW_MIDI_CONTROL, nullptr, nullptr},
    {0x00, 0, "midi_mixer_fader3_gen_dly", SETUP_ROW_MIDI_CONTROL, nullptr, nullptr},
    {0x80, 0, "midi_mixer_mouse_gen_rnd", SETUP_ROW_MIDI_CONTROL, nullptr, nullptr},
    {0x00, 0, "midi_mixer_mouse_gen_sin", SETUP_ROW_MIDI_CONTROL, nullptr, nullptr},
    {0x00, 0, "midi_mixer_mouse_gen_frq", SETUP_ROW_MIDI_CONTROL, nullptr, nullptr},
    {0x14, 0, "midi_mixer_mouse_gen_dly", SETUP_ROW_MIDI_CONTROL, nullptr, nullptr},
    {0x08, 0, "midi_mixer_fader_fmap", SETUP_ROW_MIDI_CONTROL, "Faders' Parameters", nullptr},
    {0x00, 0, "midi_mixer_fader_key_level", SETUP_ROW_MIDI_CONTROL, nullptr, nullptr},
    {0x00, 0, "midi_mixer_fader_outline", SETUP_ROW_MIDI_SWITCH, nullptr, nullptr},
    {0x00, 0, "midi_mixer_fader_outline_r", SETUP_ROW_MIDI_CONTROL, nullptr, nullptr},
    {0x00, 0, "midi_mixer_fader_outline_g", SETUP_ROW_MIDI_CONTROL, nullptr, nullptr},
    {0x00, 0, "midi_mixer_fader_outline_b", SETUP_ROW_MIDI_CONTROL, nullptr, nullptr},
    {0x00, 0, "midi_mixer_fader_rotate", SETUP_ROW_MIDI_SWITCH, nullptr, nullptr},
    {0x00, 0, "midi_mixer_fader_rotate_add", SETUP_ROW_MIDI_CONTROL, nullptr, nullptr},
    {0x00, 0, "midi_mixer_fader_rotate_dir", SETUP_ROW_MIDI_SWITCH, nullptr, nullptr},
    {0x00, 0, "midi_mixer_fader_seq", SETUP_ROW_MIDI_SWITCH, nullptr, nullptr},
    {0x00, 0, "midi_mixer_fader_seq_delay", SETUP_ROW_MIDI_CONTROL, nullptr, nullptr},
    {0x00, 0, "midi_mixer_fader_fmap_3rd", SETUP_ROW_MIDI_SWITCH, nullptr, nullptr},
    {0x80, 0, "midi_mixer_fader2_fmap", SETUP_ROW_MIDI_CONTROL, nullptr, nullptr},
    {0x00, 0, "midi_mixer_fader2_key_level", SETUP_ROW_MIDI_CONTROL, nullptr, nullptr},
    {0x00, 0, "midi_mixer_fader2_outline", SETUP_ROW_MIDI_SWITCH, nullptr, nullptr},
    {0x00, 0, "midi_mixer_fader2_outline_r", SETUP_ROW_MIDI_CONTROL, nullptr, nullptr},
    {0x00, 0, "midi_mixer_fader2_outline_g", SETUP_ROW_MIDI_CONTROL, nullptr, nullptr},
    {0x00, 0, "midi_mixer_fader2_outline_b", SETUP_ROW_MIDI_CONTROL, nullptr, nullptr},
    {0x00, 0, "midi_mixer_fader2_rotate", SETUP_ROW_MIDI_SWITCH, nullptr, nullptr},
    {0x00, 0, "midi_mixer_fader2_rotate_add", SETUP_ROW_MIDI_CONTROL, nullptr, nullptr},
    {0x00, 0, "midi_mixer_fader2_rotate_dir", SETUP_ROW_MIDI_SWITCH, nullptr, nullptr},
    {0x00, 0, "midi_mixer_fader2_seq", SETUP_ROW_MIDI_SWITCH, nullptr, nullptr},
    {0x00, 0, "midi_mixer_fader2_seq_delay", SETUP_ROW_MIDI_CONTROL, nullptr, nullptr},
    {0x80, 0, "midi_mixer_fader3_fmap", SETUP_ROW_MIDI_CONTROL, nullptr, nullptr},
    {0x00, 0, "midi_mixer_fader3_key_level", SETUP_ROW_MIDI_CONTROL, nullptr, nullptr},
    {0x00, 0, "midi_mixer_fader3_outline", SETUP_ROW_MIDI_SWITCH, nullptr, nullptr},
    {0x00, 0, "midi_mixer_fader3_outline_r", SETUP_ROW_MIDI_CONTROL, nullptr, nullptr},
    {0x00, 0, "midi_mixer_fader3_outline_g", SETUP_ROW_MIDI_CONTROL, nullptr, nullptr},
    {0x00, 0, "midi_mixer_fader3_outline_b", SETUP_ROW_MIDI_CONTROL, nullptr, nullptr},
    {0x00, 0, "midi_mixer_fader3_rotate", SETUP_ROW_MIDI_SWITCH, nullptr, nullptr},
    {0x00, 0, "midi_mixer_fader3_rotate_add", SETUP_ROW_MIDI_CONTROL, nullptr, nullptr},
    {0x00, 0, "midi_mixer_fader3_rotate_dir", SETUP_ROW_MIDI_SWITCH, nullptr, nullptr},
    {0x00, 0, "midi_mixer_fader3_seq", SETUP_ROW_MIDI_SWITCH, nullptr, nullptr},
    {0x14, 0, "midi_mixer_fader3_seq_delay", SETUP_ROW_MIDI_CONTROL, nullptr, nullptr},
    {0x08, 0, nullptr, SETUP_ROW_MONITOR, "Midi Monitor", nullptr},
    {0x82, 0, nullptr, SETUP_ROW_MONITOR, nullptr, nullptr},
    {0x02, 0, nullptr, SETUP_ROW_MONITOR, nullptr, nullptr},
    {0x02, 0, nullptr, SETUP_ROW_MONITOR, nullptr, nullptr},
    {0x02, 0, nullptr, SETUP_ROW_MONITOR, nullptr, nullptr},
    {0x02, 0, nullptr, SETUP_ROW_MONITOR, nullptr, nullptr},
    {0x02, 0, nullptr, SETUP_ROW_MONITOR, nullptr, nullptr},
    {0x02, 0, nullptr, SETUP_ROW_MONITOR, nullptr, nullptr},
    {0x02, 0, nullptr, SETUP_ROW_MONITOR, nullptr, nullptr},
    {0x02, 0, nullptr, SETUP_ROW_MONITOR, nullptr, nullptr},
    {0x02, 0, nullptr, SETUP_ROW_MONITOR, nullptr, nullptr},
    {0x02, 0, nullptr, SETUP_ROW_MONITOR, nullptr, nullptr},
    {0x02, 0, nullptr, SETUP_ROW_MONITOR, nullptr, nullptr},
    {0x02, 0, nullptr, SETUP_ROW_MONITOR, nullptr, nullptr},
    {0x02, 0, nullptr, SETUP_ROW_MONITOR, nullptr, nullptr},
    {0x02, 0, nullptr, SETUP_ROW_MONITOR, nullptr, nullptr},
    {0x02, 0, nullptr, SETUP_ROW_MONITOR, nullptr, nullptr},
    {0x10, 0, nullptr, SETUP_ROW_MONITOR, nullptr, nullptr},
};

// Built like page 3, with the keyless monitor rows after all the settings. 51 definitions fill an
// array of 52, so an added row uses up the last spare place. A key search stops at the first
// monitor row either way.
static const row_def page4_rows[SETUP_PAGE4_ROWS] = {
    {0x08, 0, "midi_snap_screen", SETUP_ROW_MIDI_SWITCH, "Savings & Engine", nullptr},
    {0x00, 0, "midi_snap_state", SETUP_ROW_MIDI_SWITCH, nullptr, nullptr},
    {0x00, 0, "midi_save_avi", SETUP_ROW_MIDI_SWITCH, nullptr, nullptr},
    {0x00, 0, "midi_monoscope", SETUP_ROW_MIDI_SWITCH, nullptr, nullptr},
    {0x00, 0, "midi_timeline_play", SETUP_ROW_MIDI_SWITCH, nullptr, nullptr},
    {0x00, 0, "midi_bpm_tap", SETUP_ROW_MIDI_SWITCH, nullptr, nullptr},
    {0x12, 0, "midi_bpm_sync", SETUP_ROW_MIDI_SWITCH, nullptr, nullptr},
    {0x08, 0, "midi_touchpad_on", SETUP_ROW_FLAG, "Touch Pad", nullptr},
    {0x80, 0, "midi_touchpad_x", SETUP_ROW_MIDI_CONTROL, "", nullptr},
    {0x00, 0, "midi_touchpad_y", SETUP_ROW_MIDI_CONTROL, nullptr, nullptr},
    {0x00, 0, "midi_touchpad_onoff", SETUP_ROW_MIDI_CONTROL, nullptr, nullptr},
    {0x00, 0, "midi_touchpad_but1", SETUP_ROW_MIDI_SWITCH, nullptr, nullptr},
    {0x00, 0, "midi_touchpad_but2", SETUP_ROW_MIDI_SWITCH, nullptr, nullptr},
    {0x00, 0, "midi_touchpad_but3", SETUP_ROW_MIDI_SWITCH, nullptr, nullptr},
    {0x00, 0, "midi_touchpad_but4", SETUP_ROW_MIDI_SWITCH, nullptr, nullptr},
    {0x00, 0, "midi_touchpad_but5", SETUP_ROW_MIDI_SWITCH, nullptr, nullptr},
    {0x00, 0, "midi_touchpad_but6", SETUP_ROW_MIDI_SWITCH, nullptr, nullptr},
    {0x00, 0, "midi_touchpad_but7", SETUP_ROW_MIDI_SWITCH, nullptr, nullptr},
    {0x00, 0, "midi_touchpad_but8", SETUP_ROW_MIDI_SWITCH, nullptr, nullptr},
    {0x00, 0, "midi_touchpad_but9", SETUP_ROW_MIDI_SWITCH, nullptr, nullptr},
    {0x00, 0, "midi_touchpad_but10", SETUP_ROW_MIDI_SWITCH, nullptr, nullptr},
    {0x00, 0, "midi_touchpad_but11", SETUP_ROW_MIDI_SWITCH, nullptr, nullptr},
    {0x12, 0, "midi_touchpad_but12", SETUP_ROW_MIDI_SWITCH, nullptr, nullptr},
    {0x08, 0, "midi_presets_autochange", SETUP_ROW_MIDI_SWITCH, "Presets", nullptr},
    {0x00, 0, "midi_presets_autochange_time", SETUP_ROW_MIDI_CONTROL, nullptr, nullptr},
    {0x00, 0, "midi_presets_autochange_xfade", SETUP_ROW_MIDI_SWITCH, nullptr, nullptr},
    {0x12, 0, "midi_presets_autochange_xfade_time", SETUP_ROW_MIDI_CONTROL, nullptr, nullptr},
    {0x08, 0, "midi_mixer_master_level", SETUP_ROW_MIDI_CONTROL, "Misc", nullptr},
    {0x14, 0, "midi_generators_master_level", SETUP_ROW_MIDI_CONTROL, nullptr, nullptr},
    {0x08, 0, "midi_relative_source1", SETUP_ROW_MIDI_CONTROL, "Posteffects Relative", nullptr},
    {0x00, 0, "midi_relative_source2", SETUP_ROW_MIDI_CONTROL, nullptr, nullptr},
    {0x00, 0, "midi_relative_source3", SETUP_ROW_MIDI_CONTROL, nullptr, nullptr},
    {0x12, 0, "midi_relative_master", SETUP_ROW_MIDI_CONTROL, nullptr, nullptr},
    {0x08, 0, nullptr, SETUP_ROW_MONITOR, "Midi Monitor", nullptr},
    {0x82, 0, nullptr, SETUP_ROW_MONITOR, nullptr, nullptr},
    {0x02, 0, nullptr, SETUP_ROW_MONITOR, nullptr, nullptr},
    {0x02, 0, nullptr, SETUP_ROW_MONITOR, nullptr, nullptr},
    {0x02, 0, nullptr, SETUP_ROW_MONITOR, nullptr, nullptr},
    {0x02, 0, nullptr, SETUP_ROW_MONITOR, nullptr, nullptr},
    {0x02, 0, nullptr, SETUP_ROW_MONITOR, nullptr, nullptr},
    {0x02, 0, nullptr, SETUP_ROW_MONITOR, nullptr, nullptr},
    {0x02, 0, nullptr, SETUP_ROW_MONITOR, nullptr, nullptr},
    {0x02, 0, nullptr, SETUP_ROW_MONITOR, nullptr, nullptr},
    {0x02, 0, nullptr, SETUP_ROW_MONITOR, nullptr, nullptr},
    {0x02, 0, nullptr, SETUP_ROW_MONITOR, nullptr, nullptr},
    {0x02, 0, nullptr, SETUP_ROW_MONITOR, nullptr, nullptr},
    {0x02, 0, nullptr, SETUP_ROW_MONITOR, nullptr, nullptr},
    {0x02, 0, nullptr, SETUP_ROW_MONITOR, nullptr, nullptr},
    {0x02, 0, nullptr, SETUP_ROW_MONITOR, nullptr, nullptr},
    {0x02, 0, nullptr, SETUP_ROW_MONITOR, nullptr, nullptr},
    {0x10, 0, nullptr, SETUP_ROW_MONITOR, nullptr, nullptr},
};

// The live pages have static storage, so they are all zero before the first reset. That matters
// because the reset releases whatever the old row held, and on that first run every pointer in it
// is null.
setup_row setup_page1[SETUP_PAGE1_ROWS];
setup_row setup_page2[SETUP_PAGE2_ROWS];
setup_row setup_page3[SETUP_PAGE3_ROWS];
setup_row setup_page4[SETUP_PAGE4_ROWS];
// Index 0 is page 1. The pointers are constant but the rows behind them can be changed. The arrays
// never move, so a row's address stays valid across a reset, while its contents are replaced.
setup_row* const setup_config_pages[SETUP_CONFIG_PAGES] = {setup_page1, setup_page2, setup_page3, setup_page4};

// Numbers start at 1 because a row value of 0 stands for no hotkey. So 1 gives "f1", 10 gives
// "f10", 11 gives "cf1" and 20 gives "cf10", while 0 and 21 give null, which a caller must check
// before printing.
const char* setup_hotkey_name(int32_t h)
{
    return h >= 1 && h <= SETUP_HOTKEYS ? hotkey_names[h - 1] : nullptr;
}

// Reads the default out of the format text each time instead of storing it. The result is not
// compared with the minimum and maximum in the same text, so a definition has to keep its default
// within its own range.
int32_t setup_row_default(const setup_row* row)
{
    // The type has to be tested as well as the format, because text rows use the same field for
    // their default: "avi" or "list.txt" must not be taken apart as a number specification.
    if (!row || row->type != SETUP_ROW_NUMBER || !row->format)
        return 0;
    // Fields count from 0, so index 3 is the fourth. For "%02d,1,99,60" the fields are "%02d", 1,
    // 99 and 60, and the result is 60.
    return parse_field_int(row->format, 3, ',');
}

// Both arrays must have at least count rows. Each live row is released, cleared and refilled in
// turn, so pointers to its old text or GUI items must not be used afterwards.
static void page_reset(setup_row* live, const row_def* rows, int32_t count)
{
    // Runs over the whole array size, not just up to the first null key. Keyless monitor rows need
    // their flags and type as well, and the unused rows at the end are copied as zeros, which
    // keeps the end of the page in place.
    for (int32_t i = 0; i < count; i++) {
        // Must come before the row is cleared, since the row's item pointers are what this call
        // has to work from.
        setup_row_items_free(&live[i]);
        // The text belongs to the row and is released with free, so whoever loads it must allocate
        // it with malloc or a matching function. A null text is fine here, as free ignores it.
        free(live[i].text);
        // Clears the fields that have no counterpart in the definition, among them the item
        // pointers, the text just freed and the learning and highlight state. Without this the
        // freed text would be released a second time at the next reset.
        live[i] = setup_row{};
        live[i].flags = rows[i].flags;
        live[i].active = rows[i].active;
        live[i].key = rows[i].key;
        live[i].type = rows[i].type;
        live[i].section = rows[i].section;
        live[i].format = rows[i].format;
        // Comes last because setup_row_default reads the type and format of the live row, which
        // have only just been set. For fps_max this stores 60, and for every row that is not a
        // number it stores 0.
        live[i].value = setup_row_default(&live[i]);
    }
}

// Discards everything loaded or assigned on all four pages, hotkey numbers included. After it the
// configuration texts and setup_hotkeys_load have to be applied again.
void setup_rows_reset()
{
    page_reset(setup_page1, page1_rows, SETUP_PAGE1_ROWS);
    page_reset(setup_page2, page2_rows, SETUP_PAGE2_ROWS);
    page_reset(setup_page3, page3_rows, SETUP_PAGE3_ROWS);
    page_reset(setup_page4, page4_rows, SETUP_PAGE4_ROWS);
}

// The table holds its defaults before anything reads it.
static const int rows_ready = (setup_rows_reset(), 1);

// Compares whole keys with case, in row order, so the first of two equal keys wins. The page must
// be the start of an array that contains a null key, since no length is passed to stop the walk.
setup_row* setup_row_find_page(setup_row* page, const char* key)
{
    if (!page || !key)
        return nullptr;
    // Stops at the first null key, which on pages 3 and 4 is the first monitor row and on pages 1
    // and 2 the zeroed space after the definitions.
    for (setup_row* r = page; r->key; r++)
        if (strcmp(r->key, key) == 0)
            return r;
    return nullptr;
}

// Finds only settings that are switched on. With the starting table "fps_max" returns its row,
// while "bpm" returns null because it starts inactive. Null therefore can't tell an inactive key
// from an unknown one; use setup_row_find_page where that difference matters.
setup_row* setup_row_find(const char* key)
{
    (void)rows_ready;
    // Pages 3 and 4 are left out, so a MIDI key of theirs such as "midi_bpm_tap" gives null here
    // whatever its state.
    for (setup_row* page : {setup_page1, setup_page2}) {
        setup_row* r = setup_row_find_page(page, key);
        // An inactive match ends the search at once. A row with the same key on page 2 would not
        // be tried after one on page 1.
        if (r)
            return r->active ? r : nullptr;
    }
    return nullptr;
}

// Turns the configuration's direction, from hotkey to source name, into the table's, from source
// row to hotkey number. With "f3" set to "typer" the row "source_typer" gets value 3. A name that
// matches no row is passed over silently, and the row's active flag is neither checked nor
// changed.
void setup_hotkeys_load()
{
    // Runs upwards, so when two hotkeys name the same source the higher number stays: "f2" and
    // "cf1" both set to "black" leave 11 in "source_black".
    for (int32_t h = 1; h <= SETUP_HOTKEYS; h++) {
        // A hotkey missing from the configuration changes nothing, so a row keeps the number it
        // had from an earlier load.
        if (!confman_has(hotkey_names[h - 1]))
            continue;
        // The prefix "source_" and the closing zero take 8 bytes, so the extra 16 leave room for a
        // value of up to CONFIG_TEXT characters. A longer one would be cut by snprintf and then
        // match no row.
        char key[CONFIG_TEXT + 16];
        snprintf(key, sizeof key, "source_%s", confman_get(hotkey_names[h - 1]));
        // Walks the page directly because setup_row_find would hide inactive sources, and most
        // source rows start inactive.
        for (setup_row* r = setup_page2; r->key; r++)
            if (r->type != SETUP_ROW_TITLE && strcmp(r->key, key) == 0) {
                // Stores the number counted from 1, the same one setup_hotkey_name takes, so the
                // two can be used together without an offset.
                r->value = h;
                break;
            }
    }
}

// Tries the sources from newest to oldest: the edit field, the loaded text, the default. The
// result is never null and is borrowed, so it must not be freed, and it should be copied if it has
// to outlive an edit or a reset. It is meant for text rows, as a number row without text would
// return its whole format, such as "%03d,1,999,90".
const char* setup_row_current_text(const setup_row* row)
{
    if (!row)
        return "";
    // field_item is an untyped pointer, so field_kind has to confirm a text edit before the cast
    // below. Fields of other kinds fall through to the loaded text.
    if (row->field_item && row->field_kind == GUI_KIND_TEXT_EDIT) {
        const gui_text_edit* t = (const gui_text_edit*)row->field_item;
        // Only a null pointer falls through. A field the user has emptied still has a text, so it
        // yields an empty string and not the default.
        if (t->text)
            return t->text;
    }
    if (row->text)
        return row->text;
    // Reached when nothing was loaded and no field gave a text. Rows without a format, such as
    // flags, give an empty string, so callers can compare or print the result without a null
    // check.
    return row->format ? row->format : "";
}
