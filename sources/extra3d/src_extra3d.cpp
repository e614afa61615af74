// The extra3d source's entry: the model set at start-up, the reset, the
// tick of the styles' values, the "type" and "phase" lines, the render and
// a panel with only the background. It takes no input and saves no lines.
#include "sources/extra3d/src_extra3d.h"

#include <cstring>
#include <mutex>

#include "app/engine_state.h"
#include "app/parse.h"
#include "sources/extra3d/extra3d_models.h"
#include "sources/extra3d/extra3d_render.h"
#include "sources/frame/src_frame.h"
#include "sources/frame/src_lines.h"
#include "sources/frame/src_panel.h"

extra3d_state extra3d_block;

// "type" is applied here, with what the style starts from.
static const src_line extra3d_lines[] = {
    SRC_CUSTOM("type", 0),
    SRC_I32(extra3d_state, "phase", phase, 0, 255),
};
const src_line_table extra3d_line_table = {extra3d_lines, (int32_t)(sizeof extra3d_lines / sizeof extra3d_lines[0]),
                                                  nullptr};

// The value field of a line holds at most this much; longer text is cut.
#define EXTRA3D_VALUE_LEN 120

static src_panel extra3d_panel;

static void start_style(extra3d_state* st)
{
    switch (st->type) {
    case 2: {
        static const float depth[EXTRA3D_FIGURES] = {-75, -375, -675, -975};
        std::lock_guard<plat_mutex> hold(extra3d_render_lock);
        for (int32_t k = 0; k < EXTRA3D_FIGURES; k++) {
            st->figure_z[k] = depth[k];
            st->face_first[k] = (float)(extra3d_face_count(1 + k) * k / 4);
            extra3d_stamps_clear(k, extra3d_stamp_len);
        }
        break;
    }
    case 3: {
        std::lock_guard<plat_mutex> hold(extra3d_render_lock);
        extra3d_stamps_clear(0, extra3d_stamp_len);
        st->face_first[0] = 0;
        break;
    }
    case 4: {
        std::lock_guard<plat_mutex> hold(extra3d_render_lock);
        for (int32_t k = 0; k < EXTRA3D_WINDOWS; k++) {
            st->face_first[k] = (float)(k * extra3d_face_count(EXTRA3D_HEAD) / 7);
            extra3d_stamps_clear(k, extra3d_stamp_len);
        }
        break;
    }
    case 5:
        st->sweep = -100;
        st->sweep_back = 0;
        break;
    default:
        break;
    }
}

void extra3d_load_line(extra3d_state* st, const char* line)
{
    const src_line* row = src_lines_load(&extra3d_line_table, st, line);
    if (!row || row->type != SRC_LINE_CUSTOM)
        return;
    char value[EXTRA3D_VALUE_LEN];
    parse_field1(line, value, sizeof value);
    st->type = parse_int_clamped(value, 0, 255);
    start_style(st);
}

// A face window moved past the model's last face comes back by one face
// count (a window exactly at the count stays); a model without faces has
// none to wrap.
static void wrap(float* first, int32_t faces)
{
    if (faces > 0 && *first > (float)faces)
        *first -= (float)faces;
}

void extra3d_tick(extra3d_state* st, uint8_t t)
{
    switch (st->type) {
    case 2:
        for (int32_t k = 0; k < EXTRA3D_FIGURES; k++) {
            st->figure_z[k] = (float)(st->figure_z[k] + 0.1 * t);
            st->face_first[k] = (float)(st->face_first[k] + 0.5 * t);
            wrap(&st->face_first[k], extra3d_face_count(1 + k));
        }
        break;
    case 3:
        st->face_first[0] += (float)(2 * t);
        wrap(&st->face_first[0], extra3d_face_count(EXTRA3D_HEAD2));
        break;
    case 4:
        for (int32_t k = 0; k < EXTRA3D_WINDOWS; k++) {
            st->face_first[k] = (float)(st->face_first[k] + 0.035 * t);
            wrap(&st->face_first[k], extra3d_face_count(EXTRA3D_HEAD));
        }
        break;
    case 5: {
        const double d = 0.05 * t;
        st->sweep = (float)(st->sweep_back ? st->sweep - d : st->sweep + d);
        if (st->sweep < -50)
            st->sweep_back = 0;
        if (st->sweep > 50)
            st->sweep_back = 1;
        break;
    }
    default:
        break;
    }
}

void src_extra3d_proc(uint8_t cmd, module_ctx* ctx)
{
    extra3d_state* st = src_instance<extra3d_state>(ctx);
    switch (cmd) {
    case MOD_CMD_INIT:
        extra3d_load_models();
        break;
    case MOD_CMD_RESET:
        memset(&extra3d_block, 0, sizeof extra3d_block);
        extra3d_block.start_time = engine_time_ms;
        break;
    case MOD_CMD_TICK:
        if (st)
            extra3d_tick(st, ctx->arg);
        break;
    case MOD_CMD_RENDER:
        if (st)
            extra3d_render(ctx);
        break;
    case MOD_CMD_LOAD_LINE:
        if (st && ctx->line)
            extra3d_load_line(st, ctx->line);
        break;
    case MOD_CMD_BUILD_GUI:
        src_panel_build_one(&extra3d_panel, "EXTRA3D", nullptr, 0, nullptr, 0, ctx);
        break;
    default:
        // No input, no saved lines, nothing to free.
        break;
    }
    src_report(ctx, extra3d_block);
}
