/*
 * Types up to two texts onto a cleared frame, timed by the engine clock. Start-up reads the text
 * list and then sizes one picture buffer per typing slot. Each render works out how many bytes of
 * a text are due, sets that part afresh in the slot's buffer and mixes the result into the frame.
 * Keys and loaded lines only change the state that the render reads. The buffers have to be grown
 * after the list gains texts, because a text larger than its slot's buffer is not drawn.
 */
#include "sources/generative/src_banner.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/log.h"
#include "app/parse.h"
#include "gfx/font_ttf.h"
#include "platform/plat_path.h"
#include "gfx/gfx_blit.h"
#include "gfx/gfx_fill.h"
#include "sources/frame/src_frame.h"
#include "sources/frame/src_lines.h"

banner_state banner_block;
banner_buffer banner_buffers[BANNER_SLOTS];

// Sizes count one byte per pixel, so a 640 by 40 text needs 25600 bytes. Buffers never shrink
// here, and with no usable picture the need is 0 and nothing is allocated.
int banner_buffers_reserve()
{
    size_t most = 0;
    for (int32_t i = 0; i < banner_texts.count && i < TEXT_LIST_MAX; i++) {
        const picture& p = banner_texts.entries[i].picture;
        if (p.pixels && p.width > 0 && p.height > 0 && (size_t)p.width * p.height > most)
            most = (size_t)p.width * p.height;
    }
    int ok = 1;
    for (banner_buffer& b : banner_buffers) {
        if (b.bytes >= most)
            continue;
        // The new block is obtained before the old one is freed, so on failure the slot keeps its
        // old buffer and matching size, and the remaining slots are still tried.
        uint8_t* grown = nullptr;
        if (!mem_alloc(&grown, most, 1)) {
            ok = 0;
            continue;
        }
        free(b.pixels);
        b.pixels = grown;
        b.bytes = most;
    }
    return ok;
}

void banner_forget()
{
    // Clearing the size along with the pointer makes a later reserve allocate again.
    for (banner_buffer& b : banner_buffers) {
        free(b.pixels);
        b = banner_buffer{};
    }
}

// ---- parameter lines -------------------------------------------------------

#define S banner_state
// Show and cycle times in ms; positions in pixels (-1 centres the text at
// the bottom). Saved in this order, after the two texts' names.
static const src_line banner_rows[] = {
    SRC_I32(S, "time_show", time_show, 0, 9999999),
    SRC_I32(S, "time2_show", time2_show, 0, 9999999),
    SRC_I32(S, "time_cycle", time_cycle, 0, 9999999),
    SRC_I32(S, "time2_cycle", time2_cycle, 0, 9999999),
    SRC_I32(S, "pos_x", pos_x, SRC_POS_LO, SRC_POS_HI),
    SRC_I32(S, "pos_y", pos_y, SRC_POS_LO, SRC_POS_HI),
    SRC_I32(S, "pos2_x", pos2_x, SRC_POS_LO, SRC_POS_HI),
    SRC_I32(S, "pos2_y", pos2_y, SRC_POS_LO, SRC_POS_HI),
};
#undef S

const src_line_table banner_lines = {banner_rows, (int32_t)(sizeof banner_rows / sizeof banner_rows[0]), nullptr};

// Turns an index outside the list, including -1 for none, into null, so callers need only one
// test.
static const text_list_entry* text_at(int32_t i)
{
    return i >= 0 && i < banner_texts.count && i < TEXT_LIST_MAX ? &banner_texts.entries[i] : nullptr;
}

// The first entry with the name wins and its position returns to the centred default. An unknown
// name leaves both index and position as they were.
static void select_by_name(const char* name, int32_t* index, int32_t* x, int32_t* y)
{
    for (int32_t i = 0; i < banner_texts.count && i < TEXT_LIST_MAX; i++)
        if (strcmp(banner_texts.entries[i].name, name) == 0) {
            *index = i;
            *x = *y = -1;
            return;
        }
}

void banner_load(banner_state* st, const char* line)
{
    char key[64], value[TEXT_LINE_MAX + 1];
    parse_field0(line, key, sizeof key);
    parse_field1(line, value, sizeof value);
    // The numeric rows are tried first; what they do not take is matched by key below.
    if (src_lines_load(&banner_lines, st, line))
        return;
    // A newly read list may bring a larger picture, so the buffers are grown at once. With the
    // list already full the line is passed over.
    if (strcmp(key, "load") == 0) {
        if (banner_texts.count < TEXT_LIST_MAX) {
            src_banner_load_list(value);
            banner_buffers_reserve();
        }
        return;
    }
    if (strcmp(key, "banner") == 0)
        return select_by_name(value, &st->text_index, &st->pos_x, &st->pos_y);
    if (strcmp(key, "banner2") == 0)
        return select_by_name(value, &st->text2_index, &st->pos2_x, &st->pos2_y);
    // The start is the engine time of loading, so a loaded banner types from its beginning.
    if (strcmp(key, "show") == 0) {
        st->show = 1;
        st->show_start = engine_time_ms;
        return;
    }
    if (strcmp(key, "show2") == 0) {
        st->show2 = 1;
        st->show2_start = engine_time_ms;
        return;
    }
}

// The names must be written before the numeric rows: loading a name sets its position to -1, and
// the position rows that follow put the saved values back.
void banner_save(const banner_state* st, line_writer writer)
{
    if (!writer)
        return;
    char text[96];
    const text_list_entry* a = text_at(st->text_index);
    const text_list_entry* b = text_at(st->text2_index);
    // Names hold no blank: "no text" matches no text when loaded.
    snprintf(text, sizeof text, "banner,%s", a ? a->name : "no text");
    writer(text);
    snprintf(text, sizeof text, "banner2,%s", b ? b->name : "no text");
    writer(text);
    src_lines_save(&banner_lines, st, writer);
    // Written whatever the current show state, so loading the saved lines starts both banners.
    writer("show");
    writer("show2");
}

// ---- keys ------------------------------------------------------------------

static void input(banner_state* st, const mod_env* env)
{
    if (!env || env->kind != MOD_EVENT_KEY_DOWN)
        return;
    // Ctrl blocks only the choice of a text; S and H below work with or without it.
    if (!env->ctrl)
        for (int32_t i = 0; i < banner_texts.count && i < TEXT_LIST_MAX; i++) {
            const text_list_entry& e = banner_texts.entries[i];
            // The cast compares the key as an unsigned byte, so values above 127 can match too.
            if (!e.loaded || !e.key || (uint8_t)e.key != env->key)
                continue;
            if (!env->alt_left) {
                st->text_index = i;
                // The chosen text waits in state 0 until it is started.
                st->show = 0;
                st->time_show = 5000;
            } else {
                st->text2_index = i;
                st->show2 = 0;
            }
            st->time2_show = 5000;
            break;
        }
    // This runs after the choice above, so a text whose own key is S is picked and started by the
    // same press.
    if (env->key == 'S') {
        st->show = st->show2 = 1;
        st->show_start = st->show2_start = engine_time_ms;
    } else if (env->key == 'H') {
        // State 2 fails the test for 1 in banner_render, which stops the typing but leaves the
        // chosen texts selected.
        st->show = st->show2 = 2;
    }
}

// ---- frame -----------------------------------------------------------------

int32_t banner_typed(int32_t size, int64_t elapsed, int32_t d)
{
    if (size <= 0)
        return 0;
    if (d <= 0 || elapsed < 0 || elapsed >= d)
        return size;
    // The first byte shows at once. For 11 bytes over 5000 ms, time 0 gives 1, 2500 gives 10 *
    // 2500 / 5000 + 1 = 6, and 4999 gives 10; the full 11 come at 5000. The 64-bit product cannot
    // overflow for int32 sizes and times.
    const int64_t n = ((int64_t)size - 1) * elapsed / d + 1;
    return n < 0 ? 0 : n > size ? size : (int32_t)n;
}

int32_t banner_typed_held(int32_t n, uint8_t unicode)
{
    // A text of 5000 bytes is held at 4096 when 8-bit and is under the limit of 8192 when 16-bit.
    const int32_t most = BANNER_TYPED_MAX * (unicode ? 2 : 1);
    return n > most ? most : n;
}

static void type_step(int32_t slot, uint32_t* frame, const text_list_entry* e, int32_t* start, int32_t d,
                      int32_t cycle, int32_t px, int32_t py)
{
    const int64_t now = engine_time_ms;
    const int64_t elapsed = now - *start;
    // The new start counts from the next frame, as this one still uses the old elapsed time. A
    // cycle shorter than the show time restarts the typing before the text is complete.
    if (elapsed > cycle)
        *start = (int32_t)now;
    banner_buffer& buf = banner_buffers[slot];
    const picture& full = e->picture;
    // Zero stands for no usable picture and makes the test below leave the frame untouched.
    const size_t bytes = full.pixels && full.width > 0 && full.height > 0 ? (size_t)full.width * full.height : 0;
    if (!e->data || e->size < 0 || !buf.pixels || bytes == 0 || bytes > buf.bytes)
        return;
    const int32_t n = banner_typed_held(banner_typed(e->size, elapsed, d), e->unicode);
    memset(buf.pixels, 0, bytes);
    // The picture has the full text's size even while few letters are set, so a centred banner
    // does not shift as it grows.
    picture pic{PIC_8BIT, full.width, full.height, buf.pixels, nullptr, nullptr, 0};
    const uint8_t size = (uint8_t)(e->size_px < 0 ? 0 : e->size_px > 255 ? 255 : e->size_px);
    if (!plat_path_is_confined(e->font) ||
        font_ttf_render(e->data + (e->unicode ? 2 : 0), e->unicode, n, e->font, size, e->spacing, e->shift, &pic, 0,
                        0, 1, bytes) != 0)
        return;
    // An x of -1 decides both axes, and the stored y is then ignored. A 600 by 40 text in a 1920
    // by 1080 frame lands at 660, 1039.
    const int64_t x = px != -1 ? px : ((int64_t)frame_width - pic.width) / 2;
    const int64_t y = px != -1 ? py : (int64_t)frame_height - pic.height - 1;
    gfx_blit8_grey_mix(frame, src_clamp32(x), src_clamp32(y), pic.width, pic.height, &pic, 0, 0, 255);
}

void banner_render(banner_state* st, int32_t slot, uint32_t* frame)
{
    gfx_clear(frame);
    // State 0 of the first banner keeps the second one off the frame as well; state 2 hides only
    // the first.
    if (st->show == 0 || slot < 0 || slot >= BANNER_SLOTS)
        return;
    const text_list_entry* a = text_at(st->text_index);
    if (a && st->show == 1)
        type_step(slot, frame, a, &st->show_start, st->time_show, st->time_cycle, st->pos_x, st->pos_y);
    // Both banners can use the slot's one buffer because type_step clears it and mixes the result
    // into the frame before it returns.
    const text_list_entry* b = text_at(st->text2_index);
    if (b && b->size != -1 && st->show2 == 1)
        type_step(slot, frame, b, &st->show2_start, st->time2_show, st->time2_cycle, st->pos2_x, st->pos2_y);
}

// ---- start-up and defaults -------------------------------------------------

static void defaults(banner_state* b)
{
    // The show states and start times are not touched here.
    b->text_index = b->text2_index = -1;
    b->time_show = b->time2_show = 5000;
    b->pos_x = b->pos_y = b->pos2_x = b->pos2_y = -1;
    b->time_cycle = b->time2_cycle = 60000;
}

static void init(module_ctx* ctx)
{
    text_list_forget(&banner_texts);
    if (!text_list_read(&banner_texts, "banner\\list.txt")) {
        log_msg("Banner: error load dat\\banner\\list.txt");
        ctx->init_failed = 1;
        return;
    }
    // This has to follow the reading, since the sizes come from the list's pictures.
    banner_buffers_reserve();
}

void src_banner_proc(uint8_t cmd, module_ctx* ctx)
{
    banner_state* st = src_instance<banner_state>(ctx);
    switch (cmd) {
    case MOD_CMD_INIT:
        init(ctx);
        break;
    // Both commands restore the static block, not the instance found through the context.
    case MOD_CMD_RESET:
    case MOD_CMD_RELEASE:
        defaults(&banner_block);
        break;
    case MOD_CMD_INPUT:
        if (st)
            input(st, ctx->env);
        break;
    case MOD_CMD_RENDER:
        if (st && ctx->target && *ctx->target)
            banner_render(st, ctx->slot, *ctx->target);
        break;
    case MOD_CMD_SAVE:
        if (st)
            banner_save(st, ctx->line_writer);
        break;
    case MOD_CMD_LOAD_LINE:
        if (st && ctx->line)
            banner_load(st, ctx->line);
        break;
    case MOD_CMD_BUILD_GUI:
        banner_build_panels(ctx);
        break;
    default:
        break;
    }
    src_report(ctx, banner_block);
}
