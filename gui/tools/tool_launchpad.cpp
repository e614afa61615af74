// The launchpad tool's entry, tick and panel. The tick runs on the engine
// thread in the mixer's tick of the first tool slot; the panel edits the
// state block in the GUI pass of the same thread.
#include "gui/tools/tool_launchpad.h"

#include <algorithm>
#include <climits>

#include "app/engine_numeric.h"
#include "app/engine_state.h"
#include "app/engine_trunc.h"
#include "control/lpad.h"
#include "mixer/mixer.h"
#include "mixer/xfade.h"
#include "platform/plat_rand.h"
#include "sources/frame/src_frame.h"
#include "sources/frame/src_panel.h"

// Runs two independent jobs from one settings block: a timer that picks a launch pad record, and a
// follower that turns sums of spectrum levels into generator values. The init command fills the
// block with defaults, the panel's widgets point straight at its fields, and each tick reads
// whatever they hold at that moment. The time of the last trigger and the last drawn interval are
// kept outside the block.
launchpad_state launchpad_block;
int32_t launchpad_last_trigger;
int32_t launchpad_cur_interval;

// Clearing the block first leaves randomize and fft off and the multipliers at 0, so neither job
// acts until it is switched on. The positions 0, 256 and 512 put the three bands of 256 levels
// side by side.
static void defaults()
{
    launchpad_state& st = launchpad_block;
    st = launchpad_state{};
    st.time = 10000;
    st.fade = 250;
    for (int32_t n = 0; n < LAUNCHPAD_BANDS; n++)
        st.pos[n] = 256 * n;
}

// The extension is drawn anew on each tick, not once per trigger. With time 10000 and trnd 500 the
// threshold wanders over 10000..10499, so at 10200 ms elapsed a draw below 200 triggers and a
// larger one waits for a later tick.
static void random_trigger(const launchpad_state& st, int32_t now)
{
    // The sum is formed in 64 bits so that large settings cannot overflow before the clamp. A trnd
    // of 0 or less skips the modulo, which would divide by zero at 0; a trnd of 1 also adds
    // nothing.
    const int64_t interval = (int64_t)st.time + (st.trnd > 0 ? crt_rand() % st.trnd : 0);
    launchpad_cur_interval = (int32_t)std::clamp<int64_t>(interval, INT32_MIN, INT32_MAX);
    if ((int64_t)now - launchpad_last_trigger <= launchpad_cur_interval)
        return;
    // The trigger time moves only here. If randomize stays off for longer than the interval,
    // switching it on therefore triggers on the next tick.
    launchpad_last_trigger = now;
    lpad_records_pick();
    if (st.crossfade)
        xfade_request(st.fade_type, st.fade, LAUNCHPAD_FADE_PARAM, XFADE_START);
}

// The generator value of a band: the product truncated toward zero and
// held to 0..128 (NaN gives 0).
static int32_t band_value(int32_t mul, float sum)
{
    // A multiplier of 100 with a sum of 0.5 gives 50, and with a sum of 2 gives 200, held to 128.
    // Large products are caught while still float, before the conversion to an integer.
    const float p = (float)mul * sum;
    if (p >= (float)LAUNCHPAD_VALUE_MAX)
        return LAUNCHPAD_VALUE_MAX;
    return engine_clamp(engine_trunc32(p), 0, LAUNCHPAD_VALUE_MAX);
}

static void spectrum_follow(const launchpad_state& st)
{
    const float* s = engine_spectrum();
    gen_state* gens[LAUNCHPAD_BANDS] = {&mixer_state.cross_fade_gen, &mixer_state.cross_fade2_gen,
                                        &mixer_state.cross_fade3_gen};
    for (int32_t n = 0; n < LAUNCHPAD_BANDS; n++) {
        // A position from outside the slider's range is held to it, so the
        // band stays inside the table.
        const int32_t pos = engine_clamp(st.pos[n], 0, LAUNCHPAD_POS_MAX);
        // At the highest position, 768, the sum reads levels 768..1023, so the spectrum table must
        // hold at least 1024 levels.
        float sum = 0.0f;
        for (int32_t i = 0; i < LAUNCHPAD_BAND_LEVELS; i++)
            sum += s[pos + i];
        // A multiplier of 0 leaves the generator's field as it is instead of writing 0, so a band
        // can be taken out without disturbing a value set elsewhere.
        if (st.mul[n] == 0)
            continue;
        const int32_t v = band_value(st.mul[n], sum);
        gen_state& g = *gens[n];
        // The order here gives target its meaning: 0 rand, 1 sin, 2 freq. A target of 3 or more
        // writes nothing.
        int32_t* fields[3] = {&g.rand, &g.sin, &g.freq};
        if (st.target[n] < 3)
            *fields[st.target[n]] = v;
    }
}

void tool_launchpad_tick()
{
    const launchpad_state& st = launchpad_block;
    if (st.randomize)
        random_trigger(st, engine_time_ms);
    if (st.fft)
        spectrum_follow(st);
}

static gui_toggle randomize = SRC_TOGGLE("randomize", &launchpad_block.randomize);
static gui_toggle crossfade = SRC_TOGGLE("crossfade", &launchpad_block.crossfade);
static gui_toggle fft = SRC_TOGGLE("fft", &launchpad_block.fft);
static gui_cycle_of<3> fade_type = {{3, &launchpad_block.fade_type, -1}, {{"CROSS", ""}, {"ADDSA", ""}, {"BLOOW", ""}}};

#define BAR(label, lo, hi, field) \
    gui_slider{GUI_SLIDER_VERTICAL, label, 4, 8, lo, hi, field, -1, "", 0, nullptr, {}, 0, 0, 0, 0, 0, 0}

// The element table refers to these sliders by index, so a change of order here moves them on the
// panel.
static gui_slider bars[9] = {
    BAR("time", 100, 30000, &launchpad_block.time), BAR("trnd", 1, 10000, &launchpad_block.trnd),
    BAR("fade", 100, 5000, &launchpad_block.fade),  BAR("mul1", 0, 10000, &launchpad_block.mul[0]),
    BAR("mul2", 0, 10000, &launchpad_block.mul[1]), BAR("mul3", 0, 10000, &launchpad_block.mul[2]),
    BAR("pos1", 0, 768, &launchpad_block.pos[0]),   BAR("pos2", 0, 768, &launchpad_block.pos[1]),
    BAR("pos3", 0, 768, &launchpad_block.pos[2]),
};

// f must be a string literal, because it is joined with the suffix at compile time: "F1" becomes
// "F1 RND".
#define TARGET(n, f)                                                                               \
    {                                                                                              \
        {3, &launchpad_block.target[n], -1}, { {f " RND", ""}, {f " SIN", ""}, {f " FRQ", ""} } \
    }

static gui_cycle_of<3> targets[LAUNCHPAD_BANDS] = {TARGET(0, "F1"), TARGET(1, "F2"), TARGET(2, "F3")};

static const src_panel_element elements[] = {
    {1, 1, &randomize, GUI_KIND_TOGGLE},
    {15, 1, &crossfade, GUI_KIND_TOGGLE},
    {30, 1, &fft, GUI_KIND_TOGGLE},
    {7, 13, &fade_type, GUI_KIND_CYCLE},
    {1, 3, &bars[0], GUI_KIND_SLIDER},
    {6, 3, &bars[1], GUI_KIND_SLIDER},
    {11, 3, &bars[2], GUI_KIND_SLIDER},
    {16, 3, &bars[3], GUI_KIND_SLIDER},
    {21, 3, &bars[4], GUI_KIND_SLIDER},
    {26, 3, &bars[5], GUI_KIND_SLIDER},
    {31, 3, &bars[6], GUI_KIND_SLIDER},
    {36, 3, &bars[7], GUI_KIND_SLIDER},
    {41, 3, &bars[8], GUI_KIND_SLIDER},
    {18, 13, &targets[0], GUI_KIND_CYCLE},
    {18, 14, &targets[1], GUI_KIND_CYCLE},
    {18, 15, &targets[2], GUI_KIND_CYCLE},
};

static src_panel panel;

// Init restores the settings but leaves launchpad_last_trigger alone. The state block is reported
// after every command, including those without a case.
void tool_launchpad_proc(uint8_t cmd, module_ctx* ctx)
{
    switch (cmd) {
    case MOD_CMD_INIT:
        ctx->tool_flag = 1;
        defaults();
        break;
    case MOD_CMD_TICK:
        tool_launchpad_tick();
        break;
    case MOD_CMD_BUILD_GUI:
        src_panel_build_one(&panel, "LAUNCHPAD", nullptr, 0, elements, (int32_t)(sizeof elements / sizeof elements[0]),
                            ctx);
        break;
    default:
        break;
    }
    src_report(ctx, launchpad_block);
}
