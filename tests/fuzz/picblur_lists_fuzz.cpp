// Picblur's bank lists, "load" lines and keys with the loaders faked. The
// input is four parts split at 0 bytes: the top list, the text every other
// list reads (bank lists, so bank lines may name themselves), parameter
// lines loaded into an instance in slot 1 (split at line feeds), and key
// bytes (a letter or digit in the low bits, left Ctrl and left Alt in the
// high ones). Pictures, headers, GIFs and browse folders are made up from
// the path: sizes and failures follow a hash of it (all pictures after the
// first 4 KB of an input are 1 x 1). Then the instance ticks and renders a
// 40 x 34 frame three times, saves its lines and leaves its slot.
//
// Under the sanitizer every block an input takes is fresh memory (freed
// blocks wait in the quarantine), and its first touch of each page is a
// fault that costs more than drawing it: pictures and the work picture
// were most of an input's time. The frame is as small as keeps both sides
// above the 32 x 32 a work picture starts at (so the frame's own size can
// still set it) and every picture size path of the shrinks and scales; the
// pixel budget keeps the first picture or two whole, which still reach
// every path of the loads, the covering and the zoom.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/engine_state.h"
#include "app/mem.h"
#include "config/confman.h"
#include "gfx/bilinear_weights.h"
#include "gfx/coltab.h"
#include "gfx/imgcache.h"
#include "gfx/scalers.h"
#include "gif/gif_file.h"
#include "sources/pictures1/src_picblur.h"

namespace {

const int32_t W = 40, H = 34;
const int SLOT = 1;
std::vector<uint32_t> frames[4];
uint32_t* layer;
uint8_t instance[sizeof(picblur_state)];
std::string lists[2];
char found[32];

uint32_t path_hash(const char* path)
{
    uint32_t h = 2166136261u;
    for (const char* p = path; *p; p++)
        h = (h ^ (uint8_t)*p) * 16777619u;
    return h;
}

int32_t read_list(const char* path, uint8_t** text)
{
    const std::string& t = strcmp(path, "pictures\\fz\\list.txt") == 0 ? lists[0] : lists[1];
    *text = (uint8_t*)malloc(t.size() + 1);
    memcpy(*text, t.data(), t.size());
    (*text)[t.size()] = 0;
    return (int32_t)t.size();
}

// Bytes j x 31 mod 256, long enough for the largest picture at any start
// within the first 256.
std::vector<uint8_t> pattern;

// Pixel bytes the loads of this input made. Bank lines that name their own
// list read it up to 256 times, so a short input could load a thousand
// pictures; past PIXEL_BUDGET the loads give 1 x 1 pictures (a file changed
// since its header was read), which makes entries as cheaply. Every picture
// is a fresh zero-filled block, whose pages the sanitizer maps anew: the
// budget is the first picture or two of an input, no more.
size_t pixel_bytes;
const size_t PIXEL_BUDGET = (size_t)1 << 12;

// Sizes from 1 to 100 around the frame's (and the 32 x 24 thumbnail's: a
// shrink of more than 2 : 1 takes another path), at most twice as high as
// wide; one path in seven fails. A picture narrower than the frame is
// covered at the frame's width, so a tall strip makes the work picture (a
// fresh block every input) many rows high: at most twice as high as wide
// keeps it within 100 x 100 pixels, and every picture within 40 KB, so
// none is mapped on its own.
int32_t make_picture(const char* path, picture* pic, bool pixels)
{
    const uint32_t h = path_hash(path);
    if (h % 7 == 0)
        return 1;
    int32_t w = 1 + (int32_t)(h >> 3) % 100;
    int32_t ht = 1 + (int32_t)(h >> 11) % std::min(100, 2 * w);
    if (pixels && pixel_bytes > PIXEL_BUDGET)
        w = ht = 1;
    pixel_bytes += pixels ? (size_t)w * ht * 4 : 0;
    picture p{};
    const bool grey = (h >> 19) % 4 == 0;
    if (pixels) {
        if (!(grey ? gfx_pic_create8(&p, w, ht) : gfx_pic_create32(&p, w, ht)))
            return 1;
        // Byte i is (i x 31 + h) mod 256, copied from the pattern at the
        // offset where it starts with h (31 x 223 = 1 mod 256).
        memcpy(p.pixels, pattern.data() + (223 * h & 255), (size_t)w * ht * (grey ? 1 : 4));
    } else {
        p.kind = grey ? PIC_8BIT : PIC_32BIT;
        p.width = w;
        p.height = ht;
    }
    p.format = (uint8_t)((h >> 23) & 2);
    *pic = p;
    return 0;
}

int32_t load_picture(const char* path, picture* pic)
{
    return make_picture(path, pic, true);
}

int32_t picture_info(const char* path, picture* pic)
{
    return make_picture(path, pic, false);
}

// A GIF of two 1 x 1 images on a screen of up to 63 x 63 (0 x 0 too); one
// path in three gives none.
gif_file* read_gif(const char* path)
{
    const uint32_t h = path_hash(path);
    if (h % 3 == 0)
        return nullptr;
    uint8_t bytes[] = {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0, 0x80, 0, 0, 0xFF, 0xFF, 0xFF, 0, 0, 0,
                       0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 0x01, 0,
                       0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 0x01, 0, ';'};
    bytes[6] = (uint8_t)((h >> 4) % 64);
    bytes[8] = (uint8_t)((h >> 10) % 64);
    FILE* f = fmemopen(bytes, sizeof bytes, "rb");
    if (!f)
        return nullptr;
    // The stream reads through a buffer of its own on the stack: the one
    // stdio would allocate at the first read costs more than the decode.
    char buffer[sizeof bytes];
    setvbuf(f, buffer, _IOFBF, sizeof buffer);
    gif_file* g = gif_file_new();
    gif_file_read_stream(f, g);
    fclose(f);
    return g;
}

int32_t folder_count(const char* pattern)
{
    return (int32_t)(path_hash(pattern) % 4);
}

const char* folder_nth(const char* pattern, int32_t n)
{
    snprintf(found, sizeof found, "f%u_%d.jpg", path_hash(pattern) % 5, n);
    return found;
}

void noop_writer(const char*)
{
}

void prepare()
{
    frame_width = W;
    frame_height = H;
    for (auto& f : frames)
        f.assign((size_t)W * (H + 1), 0x11223344);
    layer = frames[0].data();
    keep_frames[SLOT] = frames[1].data();
    fx_frames[SLOT] = frames[2].data();
    tmp_frames[SLOT] = frames[3].data();
    pattern.resize(256 + 100 * 100 * 4);
    for (size_t j = 0; j < pattern.size(); j++)
        pattern[j] = (uint8_t)(j * 31);
    coltab_build(nullptr, 0);
    gfx_bilinear_weights_init();
    img_bilinear_weights_init();
    confman_add_line("picblur_dir=fz");
    picblur_io = {read_list, load_picture, picture_info, read_gif, folder_count, folder_nth};
}

void call(uint8_t cmd, module_ctx* ctx)
{
    ctx->slot = SLOT;
    ctx->instance = instance;
    ctx->target = &layer;
    src_picblur_proc(cmd, ctx);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool ready = false;
    if (!ready) {
        prepare();
        ready = true;
    }
    std::string parts[4];
    int k = 0;
    for (size_t i = 0; i < size; i++) {
        if (data[i] == 0 && k < 3)
            k++;
        else
            parts[k] += (char)data[i];
    }
    lists[0] = parts[0];
    lists[1] = parts[1];
    pixel_bytes = 0;

    module_ctx ctx{};
    src_picblur_proc(MOD_CMD_INIT, &ctx);
    ctx = {};
    ctx.slot = SLOT;
    src_picblur_proc(MOD_CMD_RESET, &ctx);
    memcpy(instance, ctx.state_block, sizeof instance);

    size_t at = 0;
    while (at <= parts[2].size()) {
        size_t end = parts[2].find('\n', at);
        if (end == std::string::npos)
            end = parts[2].size();
        std::string line = parts[2].substr(at, end - at);
        ctx = {};
        ctx.line = line.c_str();
        call(MOD_CMD_LOAD_LINE, &ctx);
        at = end + 1;
    }
    mod_env env{};
    env.kind = MOD_EVENT_KEY_DOWN;
    for (char c : parts[3]) {
        const uint8_t b = (uint8_t)c;
        env.key = (uint8_t)((b & 63) < 26 ? 'A' + (b & 63) : '0' + (b & 63) % 10);
        env.ctrl_left = env.ctrl = (b >> 6) & 1;
        env.alt_left = env.alt = b >> 7;
        ctx = {};
        ctx.env = &env;
        call(MOD_CMD_INPUT, &ctx);
    }
    for (int f = 0; f < 3; f++) {
        ctx = {};
        ctx.env = &env;
        ctx.arg = 40;
        call(MOD_CMD_TICK, &ctx);
        call(MOD_CMD_RENDER, &ctx);
    }
    ctx.line_writer = noop_writer;
    call(MOD_CMD_SAVE, &ctx);
    call(MOD_CMD_RELEASE, &ctx);
    picblur_forget();
    gfx_imgcache_clear();
    return 0;
}
