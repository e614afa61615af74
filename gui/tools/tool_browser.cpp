// The browser's commands: set-up, keys and the layer mouse, the render of
// the held picture, opening the cursor entry and handing the picture over.
#include <cstdlib>
#include <cstring>

#include "app/engine_state.h"
#include "app/log.h"
#include "config/picture_load.h"
#include "config/tga.h"
#include "gfx/gfx_blit.h"
#include "gfx/gfx_fill.h"
#include "gfx/imgcache.h"
#include "gfx/sprite.h"
#include "gui/tools/tool_browser.h"
#include "modules/mod_startup.h"
#include "posteffects/pfx_buffers.h"

// Turns module commands and panel links into cursor moves, folder changes and picture loads, and
// draws the picture it holds. Opening an entry either changes the folder path and discards the
// shared listing, which the panel's refresh hook then reads again, or decodes a file into the
// state. The state owns the pixels until the next successful load frees them or "add" passes them
// to the image cache. MOD_CMD_INIT has to come first, because it puts the root into the folder
// path.
#define ROOT "/"

browser_state browser_block;

// Input and rendering work on the context's instance when there is one, else on the shared block.
static browser_state* state_of(module_ctx* ctx)
{
    return ctx->instance ? (browser_state*)ctx->instance : &browser_block;
}

void tool_browser_path_init(browser_state* st)
{
    memset(st, 0, sizeof *st);
    strcpy(st->dir, ROOT);
}

// An 8-bit picture in 32 bits: through its palette (R, G, B), else as grey.
static void to_32bit(picture* pic)
{
    if (pic->kind != PIC_8BIT || !pic->pixels)
        return;
    if (!pic->palette_rgb) {
        gfx_pic_grey_to_rgb(pic);
        return;
    }
    // Widened before multiplying, so the pixel count is not limited to 32 bits.
    const size_t n = (size_t)pic->width * (size_t)pic->height;
    uint32_t* out = (uint32_t*)malloc(n * 4 + 4);
    if (out) {
        const uint8_t* in = pic_px8(pic);
        const uint8_t* pal = pic->palette_rgb;
        // Each index picks three palette bytes: index 2 reads bytes 6, 7 and 8, and 255, 192, 0
        // there become 0xFFC000.
        for (size_t i = 0; i < n; i++)
            out[i] = (uint32_t)pal[in[i] * 3] << 16 | (uint32_t)pal[in[i] * 3 + 1] << 8 | pal[in[i] * 3 + 2];
    }
    // Also reached when the allocation failed: pixels then becomes null, which tool_browser_decode
    // turns into a failure.
    free(pic->pixels);
    pic->pixels = out;
    pic->kind = PIC_32BIT;
}

bool tool_browser_decode(const uint8_t* data, size_t len, picture* pic)
{
    *pic = picture{};
    // The decoders report success differently (0, 1 and 0), and the first success stops the chain.
    bool ok = stb_picture_decode_rgba(data, len, pic) == 0 || jpeg_decode(data, len, pic) == 1 ||
              tga_decode(data, len, pic) == 0;
    if (ok)
        to_32bit(pic);
    // The palettes can go only now, since to_32bit reads palette_rgb.
    free(pic->palette_planes);
    free(pic->palette_rgb);
    pic->palette_planes = pic->palette_rgb = nullptr;
    if (!ok || pic->kind != PIC_32BIT || !pic->pixels) {
        free(pic->pixels);
        *pic = picture{};
        return false;
    }
    return true;
}

// Builds and decodes into locals first, so a failure at any step leaves the held picture and its
// path as they were.
static void load_file(browser_state* st, const char* name)
{
    char full[BROWSER_PATH_MAX];
    int n = snprintf(full, sizeof full, "%s%s", st->dir, name);
    if (n < 0 || (size_t)n >= sizeof full) {
        log_msg("browser: path too long");
        return;
    }
    size_t len = 0;
    uint8_t* data = picture_file_bytes_any(full, &len);
    picture pic{};
    bool ok = data && tool_browser_decode(data, len, &pic);
    free(data);
    if (!ok) {
        log_printf("browser: no pic file %s", full);
        return;
    }
    // The extra byte copies the terminator; n was checked against the same buffer size above.
    memcpy(st->pic_path, full, (size_t)n + 1);
    free(st->pic.pixels);
    st->pic = pic;
    st->has_pic = 1;
}

// Cuts the folder after the '/' before its last part; the root stays.
static void go_up(char* dir)
{
    // Starting two from the end skips the closing slash: "/a/b/" is cut to "/a/". For "/" the
    // signed index starts at -1 and the loop does not run.
    for (int64_t i = (int64_t)strlen(dir) - 2; i >= 0; i--)
        if (dir[i] == '/') {
            dir[i + 1] = 0;
            return;
        }
}

static void enter(char* dir, const char* name)
{
    size_t d = strlen(dir), n = strlen(name);
    // The 2 covers the closing slash and the terminator.
    if (d + n + 2 > BROWSER_PATH_MAX) {
        log_msg("browser: path too long");
        return;
    }
    memcpy(dir + d, name, n);
    dir[d + n] = '/';
    dir[d + n + 1] = 0;
}

void tool_browser_open(browser_state* st)
{
    browser_entry* e = nullptr;
    for (int32_t i = 0; browser_list.entries && i < browser_list.count; i++)
        if (browser_list.entries[i].flags & BROWSER_ENTRY_CURSOR)
            e = &browser_list.entries[i];
    // Without a cursor entry nothing is opened; only a redraw is requested.
    if (!e) {
        browser_list.changed = 1;
        return;
    }
    if (e->flags & BROWSER_ENTRY_DIR) {
        // The name belongs to the listing, so it must be used before the listing is freed.
        enter(st->dir, e->name);
        tool_browser_list_free();
    } else if (e->flags & BROWSER_ENTRY_PARENT) {
        go_up(st->dir);
        tool_browser_list_free();
    } else if (e->flags & BROWSER_ENTRY_DRIVE) {
        // The one drive is the root.
        strcpy(st->dir, ROOT);
        tool_browser_list_free();
    } else {
        load_file(st, e->name);
        browser_list.changed = 1;
    }
}

static void browser_input(browser_state* st, const mod_env* env)
{
    if (!env)
        return;
    if (env->kind == MOD_EVENT_KEY_DOWN && !env->ctrl) {
        switch (env->key) {
        case ' ':
            // Marks, then steps down, so repeated presses mark a run of files; a folder is passed
            // over unmarked.
            tool_browser_toggle_mark();
            tool_browser_cursor_move(1);
            break;
        case 'A': tool_browser_cursor_move(1); break;
        case 'Q': tool_browser_cursor_move(-1); break;
        case 'P': tool_browser_cursor_move(BROWSER_PAGE_ROWS); break;
        case 'O': tool_browser_cursor_move(-BROWSER_PAGE_ROWS); break;
        case 'R': tool_browser_list_free(); break;
        default: break;
        }
    }
    // Tested apart from the key switch, so it does not depend on the event kind or on ctrl.
    if (env->enter)
        tool_browser_open(st);
    if (env->kind == MOD_EVENT_POINTER && env->left) {
        st->pan_x = env->x;
        st->pan_y = env->y;
    }
}

// The picture's offset for a pan position: the pan's share of what sticks
// out (nothing when the picture is not larger).
static int32_t pan_offset(int32_t pic_size, int32_t frame_size, int32_t pan)
{
    if (pic_size < frame_size || frame_size < 2)
        return 0;
    // A 1000-pixel picture in a 640-pixel frame has 360 to spare: pan 0 gives 0, pan 320 gives 180
    // and pan 639 gives 360. The product is taken in 64 bits to avoid overflow.
    return (int32_t)((int64_t)(pic_size - frame_size) * pan / (frame_size - 1));
}

static void browser_render(const browser_state* st, uint32_t* frame)
{
    if (!frame)
        return;
    // Cleared before the picture test, so a slot without a picture does not keep old pixels.
    gfx_clear(frame);
    if (!st->has_pic || !st->pic.pixels)
        return;
    const int32_t sx = pan_offset(st->pic.width, frame_width, st->pan_x);
    const int32_t sy = pan_offset(st->pic.height, frame_height, st->pan_y);
    if (st->pic.format & 2) {
        static const uint8_t orange[3] = {255, 192, 0};
        // Pictures with alpha are drawn over orange, which shows where they are transparent.
        gfx_fill(frame, orange);
        gfx_blit_sprite(frame, 0, 0, -1, -1, &st->pic, sx, sy, 1, 0, 255);
    } else {
        gfx_blit(frame, 0, 0, -1, -1, &st->pic, sx, sy);
    }
}

// "add": the held picture goes to the image cache as a record of its own
// (which then owns the pixels); a refused entry leaves the picture held.
static void browser_add(browser_state* st)
{
    if (!st->has_pic)
        return;
    picture* copy = (picture*)malloc(sizeof(picture));
    if (!copy)
        return;
    *copy = st->pic;
    // On refusal only the new record is freed; its pixels pointer is still shared with st->pic.
    if (!gfx_imgcache_add(copy, st->pic_path, "browser")) {
        free(copy);
        return;
    }
    mod_notify_picture(0, copy);
    pfx_picture_list_refresh();
    // Emptying the state's record gives up the pixels; otherwise the next load would free memory
    // the cache now owns.
    st->pic = picture{};
    st->has_pic = 0;
}

// The cases follow the order of the link rows in the panel, so the two must be changed together.
void tool_browser_link(int32_t index)
{
    switch (index) {
    case 0: tool_browser_cursor_move(-1); break;
    case 1: tool_browser_cursor_move(1); break;
    case 2: tool_browser_cursor_move(-BROWSER_PAGE_ROWS); break;
    case 3: tool_browser_cursor_move(BROWSER_PAGE_ROWS); break;
    case 4: tool_browser_list_free(); break;
    case 5: browser_add(&browser_block); break;
    default: break;
    }
}

void tool_browser_proc(uint8_t cmd, module_ctx* ctx)
{
    switch (cmd) {
    case MOD_CMD_INIT:
        tool_browser_path_init(&browser_block);
        break;
    case MOD_CMD_INPUT:
        browser_input(state_of(ctx), ctx->env);
        break;
    case MOD_CMD_RENDER:
        browser_render(state_of(ctx), ctx->target ? *ctx->target : nullptr);
        break;
    case MOD_CMD_BUILD_GUI:
        tool_browser_build_panels(ctx);
        break;
    default:
        break;
    }
    // Set after every command, including those the switch ignores.
    ctx->state_block = &browser_block;
    ctx->state_size = (int32_t)sizeof browser_block;
}
