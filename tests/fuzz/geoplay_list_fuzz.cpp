// The vector-video player's list with its videos faked: the input is the
// list text. A video named in it is one of three stroke videos (whole
// frames, a frame opening with a point and a cut-off last frame) or missing,
// by a hash of its name. The table must hold at most 48 videos with
// terminated names that stay below the folder (a name leaving it is never
// read) and frame counts within their indexes; then every video is chosen
// by its line and played, the first four and the last drawn both ways into a
// 64 x 48 frame, and saved.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/engine_state.h"
#include "app/log.h"
#include "gfx/coltab.h"
#include "platform/plat_path.h"
#include "sources/video/vecvideo/src_geoplay.h"

namespace {

std::string text;
std::vector<uint8_t> videos[3];

uint32_t hash(const char* s)
{
    uint32_t h = 2166136261u;
    for (const char* p = s; *p; p++)
        h = (h ^ (uint8_t)*p) * 16777619u;
    return h;
}

void check(bool ok)
{
    if (!ok)
        abort();
}

int32_t read_fake(const char* name, uint8_t** out)
{
    *out = nullptr;
    const std::vector<uint8_t>* bytes = nullptr;
    std::vector<uint8_t> list;
    if (strcmp(name, "geoplay\\list.txt") == 0) {
        list.assign(text.begin(), text.end());
        bytes = &list;
    } else {
        // Only names below the folder are asked for.
        check(strncmp(name, "geoplay\\", 8) == 0 && plat_path_is_confined(name + 8));
        const uint32_t h = hash(name) % 4;
        if (h == 3)
            return -1;
        bytes = &videos[h];
    }
    // The bytes and a 0 after them, written once (no zero fill first).
    *out = (uint8_t*)malloc(bytes->size() + 1);
    if (!*out)
        abort();
    if (!bytes->empty())
        memcpy(*out, bytes->data(), bytes->size());
    (*out)[bytes->size()] = 0;
    return (int32_t)bytes->size();
}

void frame_end(std::vector<uint8_t>& b, int32_t seed)
{
    b.insert(b.end(), VEC_END_MARKS, VEC_MARK);
    b.push_back(VEC_THUMB_W);
    b.push_back(VEC_THUMB_H);
    for (int32_t i = 0; i < VEC_THUMB_W * VEC_THUMB_H * 3; i++)
        b.push_back((uint8_t)(i * 13 + seed));
}

// Strokes of a few pixels each at 64 x 48 (their bands are filled pixel by
// pixel, so frame-wide ones made most of an input's work), spread over the
// frame, one in eight across it; every coordinate stays below the mark.
// Three frames, their strokes spread over the rows five frames used to
// cover: every video named in a list is read into a fresh block of its own
// (up to 48 an input, each frame with its 1.5 KB thumbnail), and three
// frames play, loop, clip and cut off as five did.
void make_videos()
{
    for (int32_t f = 0; f < 3; f++) {
        for (int32_t k = 0; k < 40; k++) {
            const uint8_t x = (uint8_t)(k * 6), y = (uint8_t)(f * 80 + k), d = (uint8_t)(k % 8 ? 8 + k % 5 : 60);
            const uint8_t s[] = {VEC_MARK, VEC_MARK, x, y, (uint8_t)(x + d), (uint8_t)(y + d / 2),
                                 (uint8_t)k, 90, 200, 255};
            videos[0].insert(videos[0].end(), s, s + sizeof s);
            videos[0].insert(videos[0].end(), {(uint8_t)(x + d / 2), (uint8_t)(y + d), x, (uint8_t)(y + d / 3)});
        }
        frame_end(videos[0], f);
    }
    videos[1] = {3, 4, 200, 100, VEC_MARK, 7, 255, 9};
    frame_end(videos[1], 1);
    videos[2] = videos[0];
    videos[2].resize(videos[2].size() - 100);
}

std::vector<uint32_t> target;
uint32_t* layer;
uint8_t instance[sizeof(geoplay_state)];
std::vector<std::string> saved;

void keep_line(const char* line)
{
    saved.emplace_back(line);
}

void prepare()
{
    log_stopped.store(1);   // every run logs its missing videos; the log list would only grow
    frame_width = 64;
    frame_height = 48;
    target.assign((size_t)64 * 49, 0);
    layer = target.data();
    coltab_build(nullptr, 0);
    make_videos();
    geoplay_read = read_fake;
}

}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool ready = false;
    if (!ready) {
        prepare();
        ready = true;
    }
    text.assign((const char*)data, size);
    module_ctx ctx{};
    src_geoplay_proc(MOD_CMD_INIT, &ctx);
    check(geoplay_count >= 0 && geoplay_count <= GEOPLAY_VIDEOS);
    check((ctx.init_failed != 0) == (geoplay_count == 0));
    for (int32_t i = 0; i < geoplay_count; i++) {
        const geoplay_video& v = geoplay_videos[i];
        check(memchr(v.name, 0, sizeof v.name) != nullptr);
        check(v.frames >= 0 && v.frames <= VEC_MAX_FRAMES);
        check(v.frames == 0 || (v.bytes && v.size > 0));
        check(plat_path_is_confined(v.name) || v.frames == 0);
    }
    for (int32_t i = 0; i < geoplay_count; i++) {
        ctx = {};
        src_geoplay_proc(MOD_CMD_RESET, &ctx);
        memcpy(instance, ctx.state_block, sizeof instance);
        const std::string line = std::string("vid_file,") + geoplay_videos[i].name;
        for (const char* l : {line.c_str(), "fill_freq,3", "fill_alfa,100"}) {
            ctx = {};
            ctx.slot = (uint8_t)(i % MOD_SLOTS);
            ctx.instance = instance;
            ctx.line = l;
            src_geoplay_proc(MOD_CMD_LOAD_LINE, &ctx);
        }
        for (uint8_t type : {0, 1}) {
            ((geoplay_state*)instance)->disp_type = type;
            ctx = {};
            ctx.slot = (uint8_t)(i % MOD_SLOTS);
            ctx.instance = instance;
            ctx.target = &layer;
            ctx.arg = 60;
            src_geoplay_proc(MOD_CMD_TICK, &ctx);
            if (i < 4 || i == geoplay_count - 1)   // drawing every one would only repeat
                src_geoplay_proc(MOD_CMD_RENDER, &ctx);
        }
        saved.clear();
        ctx = {};
        ctx.instance = instance;
        ctx.line_writer = keep_line;
        src_geoplay_proc(MOD_CMD_SAVE, &ctx);
        check(!saved.empty());
    }
    // Everything a run allocates is freed in the run.
    geoplay_forget();
    saved.clear();
    saved.shrink_to_fit();
    return 0;
}
