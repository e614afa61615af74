// The mixer's right-Ctrl commands: display re-creation, resets, switches,
// state browsing, a state snapshot and the time-distortion modes.
#include <cstdio>

#include "app/app_windows.h"
#include "app/engine_clock.h"
#include "app/engine_state.h"
#include "app/log.h"
#include "config/confman.h"
#include "config/file_ops.h"
#include "gui/gui_kit.h"
#include "mixer/mixer.h"
#include "mixer/mixer_keys.h"
#include "modules/compositor.h"
#include "modules/mod_slot.h"
#include "modules/mod_table.h"
#include "modules/osd.h"
#include "platform/plat_path.h"
#include "records/rec_event.h"

static void full_repaint()
{
    gui_full_repaint = gui_repaint_count;
}

static void displays_recreate()
{
    disp_release_all_req();
    disp_recreate();
    disp_recreate_output();
    full_repaint();
}

// The preview selector's display switch; the GUI screen is painted anew when
// it turns off.
static void preview_display()
{
    gui_flag_f12 ^= 1;
    if (!gui_flag_f12)
        full_repaint();
}

void mixer_keys_full_reset()
{
    mixer_reset();
    osd_info_on = 0;
    mixer_browse_index = 0;
    osd_pointer_on = 0;
    monoscope = 0;
}

// Every layer slot emptied with its posteffects channel reset, then the full reset.
static void all_reset()
{
    for (int32_t s = 0; s < MOD_CHANNELS; s++) {
        mod_pfx_channel_reset(s);
        mod_slot_release(s);
        mod_slots[s].module = MOD_NONE;
    }
    mixer_keys_full_reset();
}

// The previous (step -1) or next state file of "browse_states_dir" below
// "dat/" (where "insert" reads saved states), posted as an "insert" now. The
// folder comes from data: it must stay below "dat/".
static void browse(int32_t step)
{
    const char* folder = confman_get("browse_states_dir");
    char pattern[PLAT_PATH_MAX];
    if (!folder[0] || snprintf(pattern, sizeof pattern, "%s\\*.zrs", folder) >= (int)sizeof pattern ||
        !plat_path_is_confined(pattern))
        return;
    int32_t n = file_count(pattern, 0);
    if (n <= 0)
        return;
    int32_t& i = mixer_browse_index;
    if (step < 0)
        i = i <= 0 || i > n ? n - 1 : i - 1;
    else
        i = i >= n - 1 || i < 0 ? 0 : i + 1;
    const char* name = file_find_nth(pattern, i, 0, nullptr);
    char path[PLAT_PATH_MAX];
    if (!name || snprintf(path, sizeof path, "%s\\%s", folder, name) >= (int)sizeof path)
        return;
    log_msg("%s", path);
    rec_event_add(engine_time_ms, "insert", path, 0);
}

// T, Y and U: their time-distortion type, or off when it is on already.
static void time_distort(int32_t type)
{
    int32_t& t = mixer_state.time_distort_type;
    t = t == type ? 0 : type;
}

void mixer_keys_right_ctrl(uint8_t key)
{
    mixer_state_rec& m = mixer_state;
    switch (key) {
    case '1': displays_recreate(); break;
    case '4': preview_display(); break;
    case 'A': all_reset(); break;
    case 'R': mixer_keys_full_reset(); break;
    case 'B': monoscope ^= 1; break;
    case 'C': m.key_level_clear ^= 1; break;
    case 'F': full_repaint(); break;
    case 'G': m.gray ^= 1; break;
    case 'I': osd_info_on ^= 1; break;
    case 'L': badge_on ^= 1; break;
    case 'P': osd_pointer_on ^= 1; break;
    case 'Q': browse(-1); break;
    case 'W': browse(1); break;
    case 'S': engine_request_state_snap(); break;
    case 'T': time_distort(1); break;
    case 'Y': time_distort(2); break;
    case 'U': time_distort(3); break;
    case 'Z': m.output_scanline_blank ^= 1; break;
    default: break;
    }
}
