// The mixer's tick: every source, tool and posteffects channel gets its tick
// time, the presets change by themselves when the presets window says so, and
// a due preset script is read into events.
#include <string>

#include "app/engine_state.h"
#include "gui/win_presets.h"
#include "mixer/fader_maps.h"
#include "mixer/mixer.h"
#include "mixer/preset.h"
#include "modules/mod_input.h"
#include "modules/mod_slot.h"
#include "modules/mod_startup.h"
#include "modules/mod_table.h"
#include "platform/plat_rand.h"
#include "records/rec_text.h"

// The presets window's own shortest autochange time.
#define AUTOCHANGE_MIN_MS 15

mixer_tick_rec mixer_ticks = {0, {0, 0, 0, 0}, 0, -1};
void (*mixer_autochange_play)(int32_t bank, int32_t entry) = win_presets_pick;

// Whole 20 ms ticks of t plus the carried rest; the new rest stays.
static int32_t whole_ticks(int32_t t, int32_t* rest)
{
    int32_t sum = t + *rest;
    *rest = sum % 20;
    return sum / 20;
}

static void autochange(int32_t t)
{
    mixer_tick_rec& k = mixer_ticks;
    // Held below any overflow while no preset is marked.
    k.autochange_clock = k.autochange_clock > (1 << 30) ? (1 << 30) : k.autochange_clock + t;
    int32_t m = preset_count_marked();
    if (m <= 0)
        return;
    int32_t time = presets_gui.autochange_time < AUTOCHANGE_MIN_MS ? AUTOCHANGE_MIN_MS : presets_gui.autochange_time;
    int32_t mode = presets_gui.autochange_mode;
    int64_t period = (int64_t)(mode == 2 ? 2 * m - 1 : m) * time;
    if (k.autochange_clock >= period)
        k.autochange_clock = 0;
    int32_t step = k.autochange_clock / time;
    if (step == k.autochange_last)
        return;
    k.autochange_last = step;
    int32_t index = step;
    if (mode == 1)
        index = m - 1 - step;
    else if (mode == 2)
        index = step < m ? step : 2 * m - 1 - step;
    else if (mode == 3)
        index = crt_rand() % m;
    int32_t bank, entry;
    if (preset_find_marked(index, &bank, &entry) == 0)
        mixer_autochange_play(bank, entry);
}

void mixer_tick(int32_t t)
{
    // A clock that went back gives no time, never a wrapped tick byte.
    if (t < 0)
        t = 0;
    mixer_tick_rec& k = mixer_ticks;
    int32_t w = whole_ticks(t, &k.rest);
    module_ctx ctx{};
    ctx.env = &mod_input;
    for (int32_t i = 0; i < MIXER_LAYERS; i++) {
        int32_t s = (int32_t)((int64_t)t * mod_slots[i].speed / 100);
        int32_t wi = whole_ticks(s, &k.slot_rest[i]);
        ctx.arg = (uint8_t)(mod_slots[i].tick_steps ? wi : s);
        mod_slot_call(i, MOD_CMD_TICK, &ctx);
    }
    if (mod_tool_count > 0) {
        mod_slot_call(MOD_SLOT_TOOL, MOD_CMD_TICK, &ctx);
        if (preview_mode == 8)
            mod_layer_render(MOD_SLOT_TOOL, &layer_frames[LAYER_FRAME_TOOL]);
    }
    if (presets_gui.autochange)
        autochange(t);
    // A preset played, picked or dropped runs once it is due.
    std::string script;
    if (preset_pending_take(engine_time_ms, &script))
        script_load_text(script, engine_time_ms);
    module_desc* over = mod_overcontrol ? mod_row(mod_overcontrol) : nullptr;
    if (over && over->proc) {
        module_ctx oc{};
        oc.env = &mod_input;
        oc.arg = (uint8_t)w;
        over->proc(MOD_CMD_TICK, &oc);
    }
    for (int32_t c = 0; c < MOD_CHANNELS; c++) {
        module_ctx pc{};
        pc.env = &mod_input;
        pc.arg = (uint8_t)w;
        mod_pfx_call(c, MOD_CMD_TICK, &pc);
    }
}
