/*
 * Draws two lines of text, held as one grey picture, over a cleared layer. The text, size and
 * picture are shared between instances; position and centring come from the instance. Rendering
 * merely blits the picture that is there, so a change to either line shows only after
 * typer_make_text has rebuilt it.
 */
#include "sources/generative/src_typer.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "config/confman.h"
#include "gfx/font_ttf.h"
#include "gfx/gfx_blit.h"
#include "gfx/gfx_fill.h"
#include "platform/plat_path.h"
#include "sources/frame/src_frame.h"

typer_state typer_block;
char typer_line1[TYPER_LINE_BYTES];
char typer_line2[TYPER_LINE_BYTES];
picture typer_pic;

void typer_font(char* out, size_t out_size)
{
    char resolved[PLAT_PATH_MAX];
    const char* name = confman_has("typer_font") ? confman_get("typer_font") : nullptr;
    if (name && *name) {
        char font[PLAT_PATH_MAX];
        const int n = snprintf(font, sizeof font, "fonts\\%s", name);
        // The length tests reject a name that would be cut off. The resolved path only proves that
        // the font can be found; the caller gets the relative name.
        if (n > 0 && n < (int)sizeof font && (size_t)n < out_size &&
            plat_path_resolve_data(font, resolved, sizeof resolved) == 0) {
            snprintf(out, out_size, "%s", font);
            return;
        }
    }
    snprintf(out, out_size, "fonts\\default.ttf");
}

void typer_make_text()
{
    char text[2 * TYPER_LINE_CHARS + 1];
    // The precision bounds each line, so both fit the buffer. No break is put between them: "AB|"
    // and "CD" give two rows, "AB" and "CD" one.
    snprintf(text, sizeof text, "%.*s%.*s", TYPER_LINE_CHARS, typer_line1, TYPER_LINE_CHARS, typer_line2);
    for (char* p = text; *p; p++)
        if (*p == '|')
            *p = '\n';
    free(typer_pic.pixels);
    typer_pic = picture{};
    char font[PLAT_PATH_MAX];
    typer_font(font, sizeof font);
    // Held in range before the byte cast, which alone would turn 288 into 32; the stored size
    // stays as it was.
    const int32_t size = typer_block.size < TYPER_SIZE_MIN   ? TYPER_SIZE_MIN
                         : typer_block.size > TYPER_SIZE_MAX ? TYPER_SIZE_MAX
                                                             : typer_block.size;
    if (font_ttf_render((const uint8_t*)text, 0, -1, font, (uint8_t)size, 1.0f, 1.3f, &typer_pic, 0, 0, 0, 0) != 0) {
        // Whatever a failed call left is dropped, and render then draws no text.
        free(typer_pic.pixels);
        typer_pic = picture{};
    }
}

int32_t typer_size_get()
{
    return typer_block.size;
}

void typer_size_set(int32_t size)
{
    typer_block.size = size < TYPER_SIZE_MIN ? TYPER_SIZE_MIN : size > TYPER_SIZE_MAX ? TYPER_SIZE_MAX : size;
    typer_make_text();
}

static void render(const typer_state* st, uint32_t* frame)
{
    gfx_clear(frame);
    if (!typer_pic.pixels || typer_pic.kind != PIC_8BIT || typer_pic.width <= 0 || typer_pic.height <= 0)
        return;
    // A picture larger than the frame gets a negative start and loses both edges evenly: 700
    // columns in a frame of 640 start at -30.
    const int64_t x = st->center ? ((int64_t)frame_width - typer_pic.width) >> 1 : st->x;
    const int64_t y = st->center ? ((int64_t)frame_height - typer_pic.height) >> 1 : st->y;
    gfx_blit8_grey(frame, src_clamp32(x), src_clamp32(y), typer_pic.width, typer_pic.height, &typer_pic, 0, 0);
}

void src_typer_proc(uint8_t cmd, module_ctx* ctx)
{
    typer_state* st = src_instance<typer_state>(ctx);
    switch (cmd) {
    case MOD_CMD_INIT:
        free(typer_pic.pixels);
        typer_pic = picture{};
        typer_line1[0] = typer_line2[0] = 0;
        typer_block.size = 32;
        break;
    case MOD_CMD_RESET:
        // Unlike MOD_CMD_INIT, this keeps the text, size and picture.
        typer_block.x = typer_block.y = 0;
        break;
    case MOD_CMD_RENDER:
        if (st && ctx->target && *ctx->target)
            render(st, *ctx->target);
        break;
    case MOD_CMD_BUILD_GUI:
        typer_build_panel(ctx);
        break;
    default:
        break;
    }
    src_report(ctx, typer_block);
}
