// The transition table, the request and the per-frame protocol the frame
// compositor follows: snapshot at the frame's start, start and step after
// the compositing.
#include "mixer/xfade.h"

#include <cstring>

#include "app/engine_state.h"
#include "app/mem.h"
#include "app/parse.h"
#include "mixer/xfade_blow.h"
#include "mixer/xfade_motion.h"

#define XFADE_FIELD 256

xfade_desc xfade_types[XFADE_TYPES + 1] = {
    {"cross", nullptr, 1, xfade_cross_step, nullptr},
    {"adds", nullptr, 1, xfade_adds_step, nullptr},
    {"blow", xfade_blow_start, 1, xfade_blow_step, nullptr},
    {"stripe_shift", xfade_stripe_shift_start, 1, xfade_stripe_shift_step, xfade_stripe_shift_param},
    {"block_move", xfade_block_move_start, 1, xfade_block_move_step, nullptr},
    {"motion", xfade_motion_start, 0, xfade_motion_step, nullptr},
    {"adds_blur", nullptr, 1, xfade_adds_blur_step, nullptr},
    {nullptr, nullptr, 0, nullptr, nullptr},
};

xfade_run_rec xfade_run;

void xfade_init()
{
    xfade_blow_init();
    xfade_motion_init();
}

int32_t xfade_level(int32_t e, int32_t d)
{
    if (d <= 0 || e <= 0)
        return 0;
    const int64_t l = (int64_t)e * 255 / d;
    return l > 255 ? 255 : (int32_t)l;
}

int32_t xfade_request(int32_t type, int32_t duration, int32_t param, uint8_t state)
{
    if (type < 0 || type >= XFADE_TYPES || (state != XFADE_START && state != XFADE_QUEUED))
        return 0;
    xfade_run.type = (uint8_t)type;
    xfade_run.duration = duration;
    xfade_run.param = param;
    xfade_run.state = state;
    return 1;
}

void fx_scene_fade(const char* text)
{
    char duration[XFADE_FIELD], name[XFADE_FIELD], param[XFADE_FIELD];
    parse_field0(text, duration, sizeof duration);
    parse_field1(text, name, sizeof name);
    parse_field2(text, param, sizeof param);
    for (int32_t i = 0; xfade_types[i].name; i++) {
        if (strcmp(xfade_types[i].name, name) != 0)
            continue;
        const xfade_desc& row = xfade_types[i];
        xfade_request(i, parse_int_or_define(duration), row.parser ? row.parser(param) : parse_decimal(param),
                      XFADE_START);
        return;
    }
}

// A row index that names no row (written by hand into the record) ends the
// transition instead of reading past the table.
static const xfade_desc* current_row()
{
    if (xfade_run.type < XFADE_TYPES)
        return &xfade_types[xfade_run.type];
    xfade_run.state = XFADE_IDLE;
    return nullptr;
}

void xfade_frame_snapshot()
{
    if (xfade_run.state != XFADE_START && xfade_run.state != XFADE_QUEUED)
        return;
    const xfade_desc* row = current_row();
    if (!row)
        return;
    if ((row->snapshot & 0xFF) && out_frame && trans_from_frame)
        memcpy(trans_from_frame, out_frame, engine_frame_pixels() * 4);
    // A queued request starts now also when it takes no snapshot ("motion").
    xfade_run.state = XFADE_START;
}

void xfade_frame_step()
{
    if (xfade_run.state == XFADE_START) {
        const xfade_desc* row = current_row();
        // The tempo a running "motion" held goes back before anything restarts.
        xfade_motion_end();
        if (row) {
            xfade_run.state = XFADE_RUN;
            xfade_run.start_time = engine_time_ms;
            if (row->start)
                row->start(trans_from_frame);
        }
    }
    if (xfade_run.state == XFADE_RUN) {
        const xfade_desc* row = current_row();
        // A clock set back counts as the start; the difference of two clock
        // readings is taken in 64 bits.
        int64_t e = (int64_t)engine_time_ms - xfade_run.start_time;
        if (e < 0)
            e = 0;
        if (!row || e >= xfade_run.duration) {
            xfade_run.state = XFADE_IDLE;
        } else {
            row->step(trans_out_frame, trans_from_frame, out_frame, (int32_t)e, xfade_run.duration,
                      xfade_run.param);
            mem_swap_ptr(&trans_out_frame, &out_frame);
        }
    }
    if (xfade_run.state != XFADE_RUN || xfade_run.type != XFADE_MOTION)
        xfade_motion_end();
}
