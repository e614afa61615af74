// The presets' and the timeline's state cleared for a test: no presets, no
// timeline rows, no row selected, the cursor at 0, the presets window's
// settings zero, its grid idle and no snapshot asked for.
#pragma once
#include "gui/win_presets.h"
#include "mixer/preset.h"
#include "records/state_snap.h"
#include "records/timeline.h"

inline void presets_state_clear()
{
    presets_gui = {};
    presets_grid.prev = presets_grid.hover = -1;
    presets_grid.stamp = 0;
    presets_last_item.repaint = 0;
    preset_clear_all();
    timeline_clear();
    timeline_state = timeline_state_rec{};
    timeline_state.selected = -1;
    timeline_cursor = 0;
    state_snap_request = 0;
    state_snap_update_path.clear();
}
