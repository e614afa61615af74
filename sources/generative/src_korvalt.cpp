// The maker-logo source's commands, resources and credits; the screen itself
// is drawn in src_korvalt_render.cpp.
#include "sources/generative/src_korvalt.h"

#include <cstring>

#include "app/about_texts.h"
#include "app/engine_state.h"
#include "app/log.h"
#include "app/mem.h"
#include "config/picture_load.h"
#include "r3d/model3d_build.h"
#include "r3d/model3d_file.h"
#include "r3d/r3d_math.h"
#include "sources/frame/src_frame.h"

#define KORVALT_TEXTURE "zelvane\\korvalt\\txt3.tga"
#define KORVALT_MODEL "zelvane\\korvalt\\korvalt.3d"
#define KORVALT_FONT "zelvane\\korvalt\\fontterminal12.tga"
#define KORVALT_LOGO "zelvane\\korvalt\\zelv_logo.tga"

korvalt_state korvalt_block;
picture korvalt_texture;
uint32_t* korvalt_texture_base;
model3d korvalt_model;
uint32_t* korvalt_trail;
picture korvalt_font;
picture korvalt_logo;
uint8_t korvalt_texture_ok, korvalt_model_ok, korvalt_font_ok, korvalt_logo_ok;

// Every line is one of the program's own texts (app/about_texts.h), in
// their order, or an empty one.
const char* const korvalt_credits[] = {
    "_" ABOUT_PRODUCT_LINE,
    "_" ABOUT_MAKERS_LINE,
    "_",
    "=" ABOUT_USES_LINE,
    "_" ABOUT_LIBRARIES_LINE,
    "_" ABOUT_GRAPHICS_LINE,
    "_",
    "-" ABOUT_GREETING_LINE,
    nullptr,
};

// The kind has to match because the pixels are later read as 32-bit or 8-bit values.
static uint8_t picture_usable(const picture* p, uint8_t kind)
{
    return p->pixels && p->kind == kind && p->width > 0 && p->height > 0;
}

// What an earlier command 0 made (the show runs it once).
static void korvalt_release()
{
    // Drawing moves the texture's pixel pointer to the current scroll row, so an accepted texture
    // is freed through its base. A rejected one never got a base and still has the loader's
    // pointer. The flag must therefore be read before it is cleared below.
    free(korvalt_texture_ok ? korvalt_texture_base : korvalt_texture.pixels);
    free(korvalt_font.pixels);
    free(korvalt_logo.pixels);
    korvalt_texture = korvalt_font = korvalt_logo = picture{};
    korvalt_texture_base = nullptr;
    free(korvalt_trail);
    korvalt_trail = nullptr;
    model3d_free(&korvalt_model);
    korvalt_model = model3d{};
    korvalt_texture_ok = korvalt_model_ok = korvalt_font_ok = korvalt_logo_ok = 0;
}

// Loads the four assets, each checked: the render leaves out what failed.
static void korvalt_init()
{
    korvalt_release();
    if (dpack_load_picture(KORVALT_TEXTURE, &korvalt_texture, -1, -1) == 0 &&
        picture_usable(&korvalt_texture, PIC_32BIT) && korvalt_texture.width == KORVALT_TEX_W &&
        korvalt_texture.height >= KORVALT_TEX_MIN_H) {
        korvalt_texture_base = pic_px32(&korvalt_texture);
        // The true height is checked before this line replaces it. Scroll rows run from 0 to 127
        // and a window shows 128 rows, so the last row read is 127 + 127 = 254, which is why 255
        // rows are enough.
        korvalt_texture.height = KORVALT_TEX_ROWS;
        korvalt_texture_ok = 1;
    } else if (korvalt_texture.pixels) {
        log_printf("WARNING (korvalt) >> texture %s is not 256 pixels wide with 255 rows of 32 bits",
                   KORVALT_TEXTURE);
    }
    if (model3d_load(KORVALT_MODEL, &korvalt_model) && korvalt_model.object_count > 0 && korvalt_model.objects &&
        korvalt_model.objects[0].face_count > 0)
        korvalt_model_ok = 1;
    mem_alloc(&korvalt_trail, engine_frame_pixels() * 4, 1);
    if (dpack_load_picture(KORVALT_FONT, &korvalt_font, -1, -1) == 0 && picture_usable(&korvalt_font, PIC_8BIT))
        korvalt_font_ok = 1;
    if (dpack_load_picture(KORVALT_LOGO, &korvalt_logo, -1, -1) == 0 && picture_usable(&korvalt_logo, PIC_32BIT))
        korvalt_logo_ok = 1;
}

static void korvalt_reset()
{
    memset(&korvalt_block, 0, sizeof korvalt_block);
    // The trail exists only after a successful init, so a reset without it just skips the
    // clearing.
    if (korvalt_trail)
        memset(korvalt_trail, 0, engine_frame_pixels() * 4);
    // The memset above left the matrix all zero, so it has to become the identity before it can be
    // moved.
    r3d_mat_identity(&korvalt_block.view_matrix);
    r3d_mat_translate(&korvalt_block.view_matrix, 0, 0, -200);
}

void korvalt_tick(korvalt_state* st, uint8_t t)
{
    st->spin = (float)(st->spin + 0.005 * t);
    st->tilt = (float)(st->tilt + 0.0115 * t);
    st->phase = (float)(st->phase - 0.0075 * t);
    // The factor is 2 pi / 256, so the pulse goes through one full cycle in 256 ms.
    st->pulse = (float)(st->pulse + 0.0245436926015625 * t);
    // Row 120 with t 16 gives 136 and wraps to 8. The second addition and remainder bring a
    // negative row back into range, -5 becoming 123, and the 64-bit sum cannot overflow.
    st->tex_row = (int32_t)((((int64_t)st->tex_row + t) % KORVALT_TEX_ROWS + KORVALT_TEX_ROWS) % KORVALT_TEX_ROWS);
    // Counts calls, not milliseconds: t has no effect here, and 31 is followed by 0.
    st->beat = (uint8_t)((st->beat + 1) % 32);
}

// Works on korvalt_block directly instead of an instance, so there is one state for the whole
// program. The slot number only picks the scratch frames and drawing channel of the render.
void src_korvalt_proc(uint8_t cmd, module_ctx* ctx)
{
    switch (cmd) {
    case MOD_CMD_INIT:
        korvalt_init();
        break;
    case MOD_CMD_RESET:
        korvalt_reset();
        break;
    case MOD_CMD_TICK:
        korvalt_tick(&korvalt_block, ctx->arg);
        break;
    case MOD_CMD_RENDER:
        if (ctx->target && *ctx->target)
            korvalt_render(&korvalt_block, ctx->target, ctx->slot);
        break;
    default:
        break;
    }
    src_report(ctx, korvalt_block);
}
