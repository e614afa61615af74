// The main screen: its build in show mode, the full repaint that shows its
// windows, and the frame-rate text.
#include "gui/win_main.h"

#include <cstdio>
#include <cstring>

#include "app/engine_state.h"
#include "gui/gui_kit.h"
#include "gui/kit/core/gui_window.h"
#include "gui/win_pfx.h"
#include "gui/win_sources.h"
#include "gui/win_upbar.h"
#include "gui/windows/mixer/win_mixer.h"
#include "gui/windows/win_infoview.h"
#include "gui/windows/win_overlays.h"
#include "gui/windows/win_pfx_windows.h"
#include "gui/windows/win_presets.h"
#include "gui/windows/win_preview.h"
#include "gui/windows/win_timeline.h"

uint8_t win_main_built;
uint8_t win_main_presets_on;
uint8_t win_main_timeline_on;
win_shade_rect_rec win_shade_rect;

// The sentinel that makes each source area embed its module panel again.
#define SHOWN_MODULE_AGAIN ((int32_t)0xFFFF8888u)

void win_fps_text(char* out, int32_t size, const char* format, float value)
{
    if (!out || size <= 0)
        return;
    char digits[32];
    const double v = value != value ? 0.0 : value > 999.0f ? 999.0 : value < -9999.0f ? -9999.0 : value;
    snprintf(digits, sizeof digits, "%.1f", v);
    const size_t len = strlen(digits);
    char zeros[5] = "";
    if (len < 5) {
        memcpy(zeros, "0000", 5 - len);
        zeros[5 - len] = 0;
    }
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    snprintf(out, (size_t)size, format, zeros, digits);
#pragma GCC diagnostic pop
}

// The n-th registered window with this title (0 the first), or null.
static gui_window* find_window(const char* title, int32_t n)
{
    for (gui_window_node* node = gui_window_list; node; node = node->next) {
        gui_window* w = node->window;
        if (w && w->name && strcmp(w->name, title) == 0 && n-- == 0)
            return w;
    }
    return nullptr;
}

static void show(const char* title, int32_t n = 0)
{
    if (gui_window* w = find_window(title, n))
        gui_window_show(w);
}

// The window an area shows for its selected slot, and its tab bar: the
// slots' windows are registered area by area, so area a's is the a-th of its
// title. The area is the current one while its windows draw.
static void show_area(int32_t area)
{
    static const char* const titles[6] = {"SOURCE 1", "SOURCE 2", "SOURCE 3", "SOURCE M", "TOOL", "TOOL"};
    const int32_t slot = gui_area_state.selected_slot[area];
    gui_area_state.current_area = area;
    if (slot >= 0 && slot < 6)
        show(titles[slot], area);
    show("SOURCE TABS", area);
}

void win_main_show()
{
    gui_area_state.shown_module[0] = SHOWN_MODULE_AGAIN;
    gui_area_state.shown_module[1] = SHOWN_MODULE_AGAIN;
    show("MIXER ALL");
    show("INFO LINE");
    show("UPBAR");
    if (win_main_presets_on)
        show("PRESETS");
    if (win_main_timeline_on)
        show("TIMELINE");
    show("INFOVIEW");
    show("PREVIEW");
    if (win_menu_open)
        show("MENU");
    if (win_structure_open)
        show("STRUCTURE");
    if (win_about_open)
        show("ABOUT");
    static const char* const pfx_titles[4] = {"POSTEFFECTS 1", "POSTEFFECTS 2", "POSTEFFECTS 3",
                                              "MASTER POSTEFFECTS"};
    if (pfx_gui_channel >= 0 && pfx_gui_channel < 4)
        show(pfx_titles[pfx_gui_channel]);
    show_area(0);
    show_area(1);
}

void win_main_build()
{
    gui_kit_init();
    win_preview_build();
    win_mixer_build();
    win_info_line_build();
    win_upbar_build();
    win_infoview_build();
    win_menu_build();
    win_structure_build();
    win_about_build();
    win_presets_build();
    win_main_presets_on = 1;
    win_pfx_build();
    win_module_panels_build();
    win_sources_build(0);
    win_sources_build(1);
    timeline_window_build();
    win_main_timeline_on = 1;
    gui_full_repaint = gui_repaint_count;
    win_main_built = 1;
}
