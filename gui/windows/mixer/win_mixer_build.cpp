// "MIXER ALL": the first two fader windows and the master window side by
// side at the bottom of the main screen.
#include "gui/kit/core/gui_element.h"
#include "gui/kit/elements/gui_callback.h"
#include "gui/windows/mixer/win_mix_parts.h"
#include "gui/windows/mixer/win_mixer.h"
#include "mixer/fader_maps.h"

// Assembles the mixer's main window from windows made by the fader and master steps. Inner windows
// are made first, then hung into the outer one through holder items, then laid out from the inside
// out before the whole is shown.
gui_window mixer_all_window;

static gui_window_item holders[4];

void win_mixer_build()
{
    // Has to precede win_mixer_faders_make, which copies this limit into the map numbers: 12 maps
    // give 11.
    fader_map_number_max = fader_map_count > 0 ? fader_map_count - 1 : 0;
    mix_pairs_reset();
    win_mixer_faders_make();
    win_mixer_master_make();
    gui_window_init(&mixer_all_window, "MIXER ALL", MIXER_ALL_COL, MIXER_ALL_ROW, MIXER_ALL_W, MIXER_ALL_H);
    gui_window_register(&mixer_all_window);
    holders[0] = {&mixer_fader_windows[0]};
    holders[1] = {&mixer_fader_windows[1]};
    holders[2] = {nullptr};
    holders[3] = {&mixer_master_window};
    const gui_placement places[] = {
        {GUI_KIND_WINDOW, 0, 0, &holders[0]},
        {GUI_KIND_WINDOW, 20, 0, &holders[1]},
        {GUI_KIND_WINDOW, 40, 0, &holders[2]},
        {GUI_KIND_WINDOW, 40, 0, &holders[3]},
        {-1, 0, 0, nullptr},
    };
    gui_window_add_placements(&mixer_all_window, places);
    // This also lays out the third fader window, which has no holder.
    for (gui_window& w : mixer_fader_windows)
        gui_window_layout(&w);
    gui_window_layout(&mixer_master_window);
    gui_window_layout(&mixer_all_window);
    gui_window_show(&mixer_all_window);
}
