// The shaders tool's entry and its two panels "SHADERS". The panels edit the
// GL pass's live settings (glshader_state) from the GUI pass of the engine
// thread; choosing a shader goes through the list's selection, which holds
// glshader_lock. The frame buffer is handed between the pass and the tool's
// render through glshaders_snapshot_offer / glshaders_snapshot_take.
#include "gui/tools/tool_shaders.h"

#include <cstdlib>
#include <cstring>
#include <mutex>

#include "app/engine_state.h"
#include "app/glshader.h"
#include "app/log.h"
#include "app/mem.h"
#include "gfx/gfx_fill.h"
#include "gui/kit/core/gui_cells.h"
#include "gui/kit/elements/gui_mod_select.h"
#include "sources/frame/src_frame.h"
#include "sources/frame/src_panel.h"

// One byte that the tool's entry passes to src_report after every command; nothing in this file
// changes it, so it stays zero.
static uint8_t shaders_state;
// The tool owns this buffer and lends it to the GL pass through glshader_state.snapshot. The size
// beside it must always be that of the current allocation, because frame_buffer compares it and
// takes it off loaded_bytes.
static uint32_t* shaders_frame;
static size_t shaders_frame_bytes;
// The name cut to 32 characters with every markup sign doubled.
static char name_label[2 * SHADERS_NAME_CELLS + 1];

// Copies the current index under the lock and leaves the block before reloading, so glshader_lock
// is not held across the call.
static void shaders_reload()
{
    int32_t current;
    {
        std::lock_guard<plat_mutex> hold(glshader_lock);
        current = glshader_state.current;
    }
    glshaders_reload(current);
}

// The count starts at 0 and is filled in when the panels are first built. The cycle is bound to
// gui_index, not to the current shader; the label function is what turns a shown entry into the
// current one.
static gui_cycle_labelfn shader_cycle = {0, &glshader_state.gui_index, -1, tool_shaders_name_label, nullptr, nullptr};
static gui_button reload = {"#09#~133~reload~134~", shaders_reload, ""};
static gui_label point_label = {"#02#point~166~"};
static gui_cycle_of<8> point = {{8, &glshader_state.mix_point, -1},
                                {{"#00#OUTPUT", ""},
                                 {" #01#MIX~1~ ", ""},
                                 {" #05#MIX~2~ ", ""},
                                 {" #00#MIX~3~ ", ""},
                                 {" #40#SRC~1~#00# ", ""},
                                 {" #50#SRC~2~#00# ", ""},
                                 {" #60#SRC~3~#00# ", ""},
                                 {" #f7#SRC~4~#00# ", ""}}};
static gui_toggle on = {&glshader_state.shading_on, -1, {"#05#shaders~166~#05#~160~~161~", SRC_PANEL_HELP},
                        {"#0a#shaders~166~#01#~162~~163~", SRC_PANEL_HELP}};
static gui_slider level_bar = {GUI_SLIDER_VERTICAL, "", 5, 8, 0, 255, &glshader_state.mix_level, -1, "^HELP",
                               0, nullptr, {}, 0, 0, 0, 0, 0, 0};
// Bound to the same mix_level as the bar above it, so both need the same range, 0 to 255.
static gui_number level = SRC_NUMBER("#02#~169~~167~~170~level", 0, 255, &glshader_state.mix_level);
static gui_cycle_of<10> mix = {{10, &glshader_state.mix_fader, -1},
                               {{"CRS", ""},
                                {"LUM", ""},
                                {"LSH", ""},
                                {"COL", ""},
                                {"ADD", ""},
                                {"ADS", ""},
                                {"DIF", ""},
                                {"OFF", ""},
                                {"LMC", ""},
                                {"LCI", ""}}};
static gui_toggle dir = {&glshader_state.mix_dir, -1, {"#03#dir~166~#00#~24~", ""}, {"#03#dir~166~#00#~25~", ""}};
static gui_mod_select gen = {3, 4, &glshader_state.mix_gen, SRC_PANEL_HELP, 0, 0, -1, -1};
// The pad's two axes are the first two shader parameters, which the sliders "p 1" and "p 2" also
// edit.
static gui_xy_pad pad = SRC_PAD(65, 65, -GLSHADER_PARAM_MAX, GLSHADER_PARAM_MAX, -GLSHADER_PARAM_MAX,
                                GLSHADER_PARAM_MAX, 0, 0, &glshader_state.params[0], &glshader_state.params[1],
                                src_panel_pad_cross);

// Makes one slider over params[i], running from -GLSHADER_PARAM_MAX to GLSHADER_PARAM_MAX; i must
// be below GLSHADER_PARAMS.
#define PARAM_SLIDER(label, i)                                                                               \
    gui_slider                                                                                               \
    {                                                                                                        \
        GUI_SLIDER_VERTICAL, label, 3, 8, -GLSHADER_PARAM_MAX, GLSHADER_PARAM_MAX, &glshader_state.params[i], \
            -1, "^DESC^", 0, nullptr, {}, 0, 0, 0, 0, 0, 0                                                   \
    }

static gui_slider params[GLSHADER_PARAMS] = {PARAM_SLIDER("#02#p 1", 0), PARAM_SLIDER("#02#p 2", 1),
                                             PARAM_SLIDER("#02#p 3", 2), PARAM_SLIDER("#02#p 4", 3)};
static gui_button reset = {"#09#~133~r~134~", glshaders_reset_params, ""};

// Each row gives a position, an item and its kind. The kind has to match the item's real type,
// since items of different types share one pointer field.
static const src_panel_element elements[] = {
    {1, 1, &shader_cycle, GUI_KIND_CYCLE_LABELFN},
    {38, 1, &reload, GUI_KIND_BUTTON},
    {1, 3, &point_label, GUI_KIND_LABEL},
    {8, 3, &point, GUI_KIND_CYCLE},
    {36, 3, &on, GUI_KIND_TOGGLE},
    {1, 5, &level_bar, GUI_KIND_SLIDER},
    {2, 13, &level, GUI_KIND_NUMBER},
    {7, 5, &mix, GUI_KIND_CYCLE},
    {7, 7, &dir, GUI_KIND_TOGGLE},
    {7, 9, &gen, GUI_KIND_MOD_SELECT},
    {21, 5, &pad, GUI_KIND_XY_PAD},
    {30, 5, &params[0], GUI_KIND_SLIDER},
    {34, 5, &params[1], GUI_KIND_SLIDER},
    {39, 5, &params[2], GUI_KIND_SLIDER},
    {43, 5, &params[3], GUI_KIND_SLIDER},
    {43, 15, &reset, GUI_KIND_BUTTON},
};

static src_panels panels;

// The text lives in one static buffer, so a returned label holds only until the next call.
const char* tool_shaders_name_label(int32_t index)
{
    char cut[SHADERS_NAME_CELLS + 1];
    // Blanks go in first and the name is copied over them without its terminator: a 5-character
    // name keeps 27 blanks, and one of 40 loses its last 8.
    memset(cut, ' ', SHADERS_NAME_CELLS);
    cut[SHADERS_NAME_CELLS] = 0;
    const char* name = glshaders_name(index);
    memcpy(cut, name, strnlen(name, SHADERS_NAME_CELLS));
    // If all 32 characters are markup signs, doubling gives 64 plus the terminator, exactly the 65
    // bytes of name_label.
    gui_text_escape(name_label, sizeof name_label, cut);
    int32_t current;
    {
        std::lock_guard<plat_mutex> hold(glshader_lock);
        current = glshader_state.current;
    }
    // Runs after the lock is released, because the selection takes glshader_lock itself. The
    // comparison keeps a redraw of the current entry from selecting it again.
    if (index != current)
        glshaders_select(index);
    return name_label;
}

// The frame buffer is kept for the run; a start at another render size
// makes it again.
static int32_t frame_buffer()
{
    const size_t bytes = engine_frame_pixels() * 4;
    // The pass's pointer and size are withdrawn before the buffer may be freed, so a failed start
    // leaves them null and 0.
    glshader_state.snapshot = nullptr;
    glshader_state.snapshot_size = 0;
    // Going from 640 x 480 to 800 x 600 changes the size from 1228800 to 1920000 bytes, so the old
    // buffer goes; at an equal size it is reused.
    if (shaders_frame && shaders_frame_bytes != bytes) {
        free(shaders_frame);
        loaded_bytes.fetch_sub((int64_t)shaders_frame_bytes);
        shaders_frame = nullptr;
        shaders_frame_bytes = 0;
    }
    if (!shaders_frame && (!bytes || !mem_alloc(&shaders_frame, bytes, 1)))
        return 0;
    shaders_frame_bytes = bytes;
    // The size is stored before the pointer, and both only once a buffer exists.
    glshader_state.snapshot_size = bytes;
    glshader_state.snapshot = shaders_frame;
    return 1;
}

static void shaders_input(const module_ctx* ctx)
{
    const mod_env* env = ctx->env;
    if (!env)
        return;
    // Keys pressed with ctrl are ignored here. The pointer counts only with the left button held,
    // so the shader's mouse position otherwise stays where it was.
    if (env->kind == MOD_EVENT_KEY_DOWN && !env->ctrl) {
        glshaders_select_key(env->key);
    } else if (env->kind == MOD_EVENT_POINTER && env->left) {
        glshader_state.mouse_x = env->x;
        glshader_state.mouse_y = env->y;
    }
}

static void shaders_render(const module_ctx* ctx)
{
    // The target is a pointer to the frame pointer, and either may be null; then nothing is drawn.
    uint32_t* frame = ctx->target ? *ctx->target : nullptr;
    if (!frame)
        return;
    if (!glshaders_snapshot_take(frame, engine_frame_pixels() * 4))
        gfx_clear(frame);
}

void tool_shaders_proc(uint8_t cmd, module_ctx* ctx)
{
    switch (cmd) {
    case MOD_CMD_INIT:
        // Without the GL path the tool is not loaded and keeps no buffer.
        if (!glgpu) {
            log_msg("glgpu not initialized!");
            ctx->init_failed = 1;
        } else if (!frame_buffer()) {
            ctx->init_failed = 1;
        }
        break;
    case MOD_CMD_INPUT:
        shaders_input(ctx);
        break;
    case MOD_CMD_RENDER:
        shaders_render(ctx);
        break;
    case MOD_CMD_BUILD_GUI:
        // The count is set only before the first build, ahead of src_panel_build.
        if (!panels.built)
            shader_cycle.count = glshader_state.count;
        src_panel_build(&panels, "SHADERS", nullptr, 0, elements, (int32_t)(sizeof elements / sizeof elements[0]),
                        ctx);
        break;
    default:
        break;
    }
    src_report(ctx, shaders_state);
}
