// The crypto source's entry: the pictures loaded at start-up, the reset that
// builds the puzzle and the walk graph, the render of the puzzle, the knobs
// and walk keys, the level lines and the panel.
//
// The render takes no lock: it reads only the slot's instance, its layer
// frame and constant tables, and writes only into them. The module's own
// block is written on the engine thread alone (reset, knobs, panel).
#include "sources/crypto/src_crypto.h"

#include "config/picture_load.h"
#include "sources/crypto/crypto_input.h"
#include "sources/crypto/crypto_render.h"
#include "sources/frame/src_frame.h"

src_crypto_state crypto_block;
picture src_crypto_pics[CRYPTO_PICS];

static const src_line crypto_rows[] = {SRC_LEVEL_LINES(src_crypto_state, levels)};
const src_line_table crypto_lines = {crypto_rows, (int32_t)(sizeof crypto_rows / sizeof crypto_rows[0]), nullptr};

static void load_pictures()
{
    static const struct {
        int32_t slot;
        const char* name;
    } files[] = {
        {CRYPTO_PIC_DOT, "crypto\\dot.png"},     {CRYPTO_PIC_MINUS, "crypto\\minus.png"},
        {CRYPTO_PIC_SIGNS, "crypto\\signs.png"}, {CRYPTO_PIC_EMBLEM, "crypto\\ltcc.png"},
        {CRYPTO_PIC_KEY, "crypto\\ltcpriv.tga"},
    };
    for (const auto& f : files)
        if (!src_crypto_pics[f.slot].pixels)
            dpack_load_picture(f.name, &src_crypto_pics[f.slot], -1, -1);
}

void src_crypto_snap(int32_t link)
{
    if (link == 0)
        crypto_block.snap_request = 1;
}

static src_panel_slider crypto_sliders[] = {
    SRC_SLIDER(1, 0, "ang", 5, 0, 320, &crypto_block.ang),
    SRC_SLIDER(7, 0, "pos", 5, 0, 27, &crypto_block.pos),
};
static gui_links_rows<1> snap_link = {{1, src_crypto_snap}, {{0, 0, "~175~snap~134~", SRC_PANEL_HELP}}};
static const src_panel_element crypto_elements[] = {{1, 10, &snap_link, GUI_KIND_LINKS}};
static src_panels crypto_panels;

void src_crypto_proc(uint8_t cmd, module_ctx* ctx)
{
    src_crypto_state* st = src_instance<src_crypto_state>(ctx);
    switch (cmd) {
    case MOD_CMD_INIT:
        load_pictures();
        break;
    case MOD_CMD_RESET:
        src_crypto_reset(&crypto_block, frame_width, frame_height, src_crypto_phrase);
        break;
    case MOD_CMD_INPUT:
        src_crypto_input(ctx);
        break;
    case MOD_CMD_RENDER:
        if (st && ctx->target && *ctx->target)
            src_crypto_render(st, *ctx->target);
        break;
    case MOD_CMD_SAVE:
        if (st)
            src_lines_save(&crypto_lines, st, ctx->line_writer);
        break;
    case MOD_CMD_LOAD_LINE:
        if (st)
            src_lines_load(&crypto_lines, st, ctx->line);
        break;
    case MOD_CMD_BUILD_GUI:
        src_panel_build(&crypto_panels, "BLACK", crypto_sliders,
                        (int32_t)(sizeof crypto_sliders / sizeof crypto_sliders[0]), crypto_elements,
                        (int32_t)(sizeof crypto_elements / sizeof crypto_elements[0]), ctx);
        break;
    default:
        // The other commands only report the block.
        break;
    }
    src_report(ctx, crypto_block);
}
