/*
 * Drives a source's module procedure as a host would, on instances, frames and pictures the
 * fixture owns. Each command goes through call, which points the context at the slot's instance
 * and layer; place puts the defaults there, and load, tick, render and save then work on them. The
 * engine's frame tables, size and clock are globals, so SetUp saves them before size replaces them
 * and TearDown puts them back. Rendered frames are then compared with stored hashes or pictures.
 */
#include "tests/sources/source_harness.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

#include "app/engine_state.h"
#include "config/tga.h"
#include "gfx/coltab.h"
#include "gfx/bilinear_weights.h"
#include "gfx/imgcache.h"
#include "gfx/scalers.h"
#include "mixer/fader_maps.h"
#include "platform/plat_rand.h"
#include "r3d/scene/r3d_draw_faces.h"
#include "sources/view3d/tq3d_face.h"
#include "tests/golden_tga.h"
#include "tests/test_files.h"
#include "tests/test_paths.h"

// Global because the line writer is a plain function with no link to the fixture; SetUp and save
// empty it.
std::vector<std::string> src_test_lines;

static void capture_line(const char* line)
{
    src_test_lines.push_back(line ? line : "");
}

// The face callbacks a 3D source leaves in its channel, and tq-3d's face
// settings, point into that source's instance, which a test frees at its end.
// A later test drawing through the channel (vectvid draws with whatever
// callback the channel holds) starts from none, as a fresh program does.
static void forget_channel_drawing()
{
    for (int32_t c = 0; c < R3D_CALLBACK_CHANNELS; c++)
        r3d_set_face_callback(c, nullptr);
    for (int32_t s = 0; s < TQ3D_SLOTS; s++)
        tq_3d_face_params[s] = tq_3d_face_param{};
}

static std::string golden_dir()
{
    return std::string(test_source_dir()) + "/tests/data/sources";
}

void SourceTest::SetUp()
{
    TempDirTest::SetUp();
    std::filesystem::create_directory("dat");

    // Saved before the size call at the end of SetUp, which overwrites the size and the frame
    // tables.
    saved_w_ = frame_width;
    saved_h_ = frame_height;
    saved_time_ = engine_time_ms;
    for (int i = 0; i < FX_FRAME_COUNT; i++)
        saved_fx_[i] = fx_frames[i];
    for (int i = 0; i < SRC_TEST_SLOTS; i++) {
        saved_tmp_[i] = tmp_frames[i];
        saved_keep_[i] = keep_frames[i];
        saved_layers_[i] = layer_frames[LAYER_FRAME_SECOND + i];
        layer_frames[LAYER_FRAME_SECOND + i] = nullptr;
    }
    // Built once and kept for later tests, so TearDown leaves it alone.
    if (!coltab) {
        ASSERT_EQ(coltab_build(nullptr, 0), 0);
    }
    // The scalers' weight tables, as the picture library's start-up makes them.
    gfx_bilinear_weights_init();
    img_bilinear_weights_init();
    gfx_imgcache_clear();
    // A fixed seed and clock make random patterns repeat from run to run, which the golden hashes
    // rely on.
    crt_srand(1);
    engine_time_ms = 0;
    src_test_lines.clear();
    forget_channel_drawing();
    for (auto& inst : instance_)
        inst.assign(SRC_TEST_STATE_BYTES, 0);
    size(64, 48);
}

void SourceTest::TearDown()
{
    // Lists and cache are emptied before the pictures are deleted, since cache_pic32 enters
    // pictures that are deleted here.
    for (src_pic_list* l : lists_)
        src_pics_forget(l);
    forget_channel_drawing();
    gfx_imgcache_clear();
    for (picture* p : pics_)
        delete p;
    frame_width = saved_w_;
    frame_height = saved_h_;
    engine_time_ms = saved_time_;
    for (int i = 0; i < FX_FRAME_COUNT; i++)
        fx_frames[i] = saved_fx_[i];
    for (int i = 0; i < SRC_TEST_SLOTS; i++) {
        tmp_frames[i] = saved_tmp_[i];
        keep_frames[i] = saved_keep_[i];
        layer_frames[LAYER_FRAME_SECOND + i] = saved_layers_[i];
    }
    TempDirTest::TearDown();
}

void SourceTest::size(int32_t w, int32_t h)
{
    w_ = w;
    h_ = h;
    frame_width = w;
    frame_height = h;
    // One row more than the frame: 64 x 48 gives 64 * 49 = 3136 pixels. fill and hash leave that
    // last row out.
    size_t n = (size_t)w * (h + 1);
    // Each frame made in place: copies of one zero frame would go through
    // the address sanitizer's memmove, a byte at a time.
    buffers_.clear();
    // The old buffers have just been dropped, so every table entry is replaced, and a frame
    // pointer a test took before the call must not be used after it.
    for (int s = 0; s < SRC_TEST_SLOTS; s++) {
        layer_[s] = new_buffer(n);
        keep_frames[s] = new_buffer(n);
        fx_frames[s] = new_buffer(n);
        tmp_frames[s] = new_buffer(n);
    }
    for (int i = SRC_TEST_SLOTS; i < FX_FRAME_COUNT; i++)
        fx_frames[i] = new_buffer(n);
    // The layers' outputs were frames of the old size.
    for (int i = 0; i < SRC_TEST_SLOTS; i++)
        layer_frames[LAYER_FRAME_SECOND + i] = nullptr;
}

uint32_t* SourceTest::new_buffer(size_t pixels)
{
    // At least one pixel is asked for, because calloc of nothing may return null and would look
    // like a failure.
    uint32_t* p = (uint32_t*)calloc(pixels ? pixels : 1, sizeof(uint32_t));
    if (!p)
        abort();
    buffers_.emplace_back(p);
    return p;
}

// Forgets the list now, in case an earlier test left pictures in it, and again in TearDown. The
// pointer is kept until then, so the list must be a global or a fixture member, not a local of the
// test body.
void SourceTest::track(src_pic_list* list)
{
    src_pics_forget(list);
    lists_.push_back(list);
}

void SourceTest::call(mod_proc proc, uint8_t cmd, int32_t slot, module_ctx* given)
{
    module_ctx local{};
    module_ctx* ctx = given ? given : &local;
    ctx->slot = (uint8_t)slot;
    ctx->env = &env;
    // Source-wide commands pass slot -1: the context then shows slot 255 and gets no instance or
    // target from here.
    if (slot >= 0 && slot < SRC_TEST_SLOTS) {
        ctx->instance = instance_[slot].data();
        ctx->target = &layer_[slot];
    }
    ctx->line_writer = capture_line;
    proc(cmd, ctx);
    ASSERT_NE(ctx->state_block, nullptr) << "command " << (int)cmd << " reported no state block";
    ASSERT_GT(ctx->state_size, 0);
    // The instance buffer has this fixed size, and place copies state_size bytes into it.
    ASSERT_LE(ctx->state_size, SRC_TEST_STATE_BYTES);
}

void SourceTest::start(mod_proc proc, const char* name)
{
    module_ctx ctx{};
    ctx.name = name;
    call(proc, MOD_CMD_INIT, -1, &ctx);
    // Cleared so that nothing the first command wrote into the context reaches the second.
    ctx = {};
    ctx.name = name;
    call(proc, MOD_CMD_INIT_DONE, -1, &ctx);
}

void SourceTest::place(mod_proc proc, int32_t slot)
{
    module_ctx ctx{};
    call(proc, MOD_CMD_RESET, slot, &ctx);
    // Overwrites whatever instance was there without releasing it, so one that holds resources
    // needs MOD_CMD_RELEASE first. Bytes past state_size keep their old content.
    memcpy(instance_[slot].data(), ctx.state_block, (size_t)ctx.state_size);
}

void SourceTest::render(mod_proc proc, int32_t slot)
{
    call(proc, MOD_CMD_RENDER, slot);
}

// Passes only the elapsed time, at most 255; engine_time_ms stays put, so a test that needs the
// clock to move sets it itself.
void SourceTest::tick(mod_proc proc, int32_t slot, uint8_t elapsed)
{
    module_ctx ctx{};
    ctx.arg = elapsed;
    call(proc, MOD_CMD_TICK, slot, &ctx);
}

void SourceTest::key(mod_proc proc, int32_t slot, uint8_t key, uint8_t ctrl, int32_t kind)
{
    env.kind = kind;
    env.key = key;
    env.ctrl = ctrl;
    call(proc, MOD_CMD_INPUT, slot);
    // env is shared by all later commands, so the event is taken back, or the next tick or render
    // would still see it.
    env.kind = MOD_EVENT_NONE;
    env.ctrl = 0;
}

void SourceTest::load(mod_proc proc, int32_t slot, const std::string& line)
{
    module_ctx ctx{};
    // Points into the caller's string, valid only during this call.
    ctx.line = line.c_str();
    call(proc, MOD_CMD_LOAD_LINE, slot, &ctx);
}

std::vector<std::string> SourceTest::save(mod_proc proc, int32_t slot)
{
    src_test_lines.clear();
    call(proc, MOD_CMD_SAVE, slot);
    return src_test_lines;
}

// Renders the same twelve frames of two instances twice, first one after the other and then on two
// threads, and returns the hashes of both runs. Equal hashes mean neither slot's drawing disturbed
// the other's.
SourceTest::two_slot_hashes SourceTest::render_two_slots(mod_proc proc, const std::vector<std::string> lines[2],
                                                         uint8_t elapsed)
{
    std::vector<uint8_t> placed[2];
    for (int s = 0; s < 2; s++) {
        place(proc, s);
        for (const std::string& l : lines[s])
            load(proc, s, l);
        // The snapshot is of raw bytes, so anything an instance points to is shared by both runs.
        placed[s].assign(state<uint8_t>(s), state<uint8_t>(s) + SRC_TEST_STATE_BYTES);
    }
    two_slot_hashes h;
    for (bool at_once : {false, true}) {
        std::vector<uint64_t>* out = at_once ? h.together : h.alone;
        for (int s = 0; s < 2; s++) {
            // Without this the second run would go on from the first one's last state and frames.
            memcpy(state<uint8_t>(s), placed[s].data(), placed[s].size());
            fill(frame(s), 0);
            fill(keep_frames[s], 0);
            fill(fx_frames[s], 0);
        }
        for (int i = 0; i < 12; i++) {
            // Clock and seed depend only on the frame number, so both runs tick alike; ticks stay
            // on the main thread.
            engine_time_ms = 70 * i;
            crt_srand(100 + i);
            for (int s = 0; s < 2; s++)
                tick(proc, s, elapsed);
            std::thread workers[2];
            for (int s = 0; s < 2; s++) {
                // The slot is captured by value, as the loop changes s while a worker may still be
                // reading it. The rest is by reference and outlives the join.
                auto one = [&, s] {
                    crt_srand(1);
                    render(proc, s);
                };
                if (at_once)
                    workers[s] = std::thread(one);
                else
                    one();
            }
            // In the one-by-one run the threads were never started, and joining such a thread
            // throws. Hashing waits until both are done.
            for (auto& w : workers)
                if (w.joinable())
                    w.join();
            for (int s = 0; s < 2; s++)
                out[s].push_back(hash(frame(s)));
        }
    }
    return h;
}

void SourceTest::picture_added(mod_proc proc, picture* pic, uint8_t flag)
{
    module_ctx ctx{};
    ctx.picture_flag = flag;
    ctx.picture_item = pic;
    call(proc, MOD_CMD_PICTURE_ADDED, -1, &ctx);
}

void SourceTest::fill(uint32_t* f, uint32_t value)
{
    std::fill(f, f + (size_t)w_ * h_, value);
}

// Takes the bytes in memory order, alpha included, and lets the product wrap at 64 bits. Stored
// hashes depend on both constants, so changing either means writing every golden hash again.
uint64_t SourceTest::hash(const uint32_t* f) const
{
    uint64_t h = 1469598103934665603ull;
    const uint8_t* p = (const uint8_t*)f;
    for (size_t i = 0; i < (size_t)w_ * h_ * 4; i++) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
    return h;
}

void SourceTest::expect_hash(const std::string& suite, const std::string& name, const uint32_t* f)
{
    std::string path = golden_dir() + "/" + suite + ".hashes";
    std::map<std::string, std::string> table;
    {
        std::ifstream in(path);
        std::string n, v;
        // Pairs are split at white space, so a name must not contain any. A file that does not
        // exist leaves the table empty.
        while (in >> n >> v)
            table[n] = v;
    }
    char text[32];
    // Padded to 16 digits because hashes are compared as text: 0x1f is "000000000000001f".
    snprintf(text, sizeof text, "%016llx", (unsigned long long)hash(f));
    if (golden_write_requested()) {
        // The suite's other entries were read first, so writing one name keeps them. Nothing is
        // compared in this mode.
        table[name] = text;
        std::filesystem::create_directories(golden_dir());
        std::ofstream out(path, std::ios::trunc);
        for (auto& [n, v] : table)
            out << n << " " << v << "\n";
        return;
    }
    auto it = table.find(name);
    ASSERT_TRUE(it != table.end()) << name << " has no hash in " << path << " (ZELVANE_GOLDEN_WRITE=1 writes it)";
    EXPECT_EQ(it->second, text) << name << ": the frame differs from its golden hash in " << path;
}

void SourceTest::expect_golden(const std::string& name, const uint32_t* f)
{
    expect_golden_tga(golden_dir() + "/" + name + ".tga", f, w_, h_);
}

// An uncompressed TGA with rows stored top first.
static std::vector<uint8_t> tga_header(int32_t w, int32_t h, uint8_t type, uint8_t bits, uint8_t alpha_bits)
{
    std::vector<uint8_t> b(18, 0);
    b[2] = type;
    // Sizes are 16-bit, low byte first: 320 is stored as 0x40, 0x01.
    b[12] = (uint8_t)w;
    b[13] = (uint8_t)(w >> 8);
    b[14] = (uint8_t)h;
    b[15] = (uint8_t)(h >> 8);
    b[16] = bits;
    // Bit 0x20 puts the first row at the top, and the low four bits give the number of alpha bits.
    b[17] = (uint8_t)(0x20 | alpha_bits);
    return b;
}

void SourceTest::put_tga32(const std::string& path, int32_t w, int32_t h, const pixel_fn& fn)
{
    std::vector<uint8_t> b = tga_header(w, h, 2, 32, 8);
    for (int32_t y = 0; y < h; y++)
        for (int32_t x = 0; x < w; x++) {
            uint32_t v = fn(x, y);
            // Lowest byte first gives TGA's blue, green, red, alpha order: 0xFF102030 is written
            // 30 20 10 FF.
            for (int k = 0; k < 4; k++)
                b.push_back((uint8_t)(v >> (8 * k)));
        }
    put_file(path, b);
}

void SourceTest::put_tga8(const std::string& path, int32_t w, int32_t h, const pixel_fn& fn)
{
    std::vector<uint8_t> b = tga_header(w, h, 3, 8, 0);
    for (int32_t y = 0; y < h; y++)
        for (int32_t x = 0; x < w; x++)
            b.push_back((uint8_t)fn(x, y));
    put_file(path, b);
}

picture* SourceTest::make_pic32(int32_t w, int32_t h, const pixel_fn& fn)
{
    // The fixture keeps the pixels here and the picture in pics_, so a test frees neither.
    pic_pixels_.emplace_back((size_t)w * h * 4);
    uint32_t* px = (uint32_t*)pic_pixels_.back().data();
    for (int32_t y = 0; y < h; y++)
        for (int32_t x = 0; x < w; x++)
            px[(size_t)y * w + x] = fn(x, y);
    picture* p = new picture{PIC_32BIT, w, h, px, nullptr, nullptr, 0};
    pics_.push_back(p);
    return p;
}

picture* SourceTest::make_pic8(int32_t w, int32_t h, const pixel_fn& fn)
{
    pic_pixels_.emplace_back((size_t)w * h);
    uint8_t* px = pic_pixels_.back().data();
    for (int32_t y = 0; y < h; y++)
        for (int32_t x = 0; x < w; x++)
            px[(size_t)y * w + x] = (uint8_t)fn(x, y);
    picture* p = new picture{PIC_8BIT, w, h, px, nullptr, nullptr, 0};
    pics_.push_back(p);
    return p;
}

picture* SourceTest::cache_pic32(const std::string& name, int32_t w, int32_t h, const pixel_fn& fn)
{
    picture* p = make_pic32(w, h, fn);
    // A refused add is reported but does not stop the test, and the picture is returned either
    // way.
    EXPECT_EQ(gfx_imgcache_add(p, name.c_str(), "test"), 1);
    return p;
}

uint32_t* SourceTest::layer_output(int32_t k, const pixel_fn& fn)
{
    // Sized for the current frame, so call size first: a later call drops this buffer and clears
    // the layer entry. TearDown restores entries only for k below SRC_TEST_SLOTS.
    uint32_t* f = new_buffer((size_t)w_ * (h_ + 1));
    for (int32_t y = 0; y < h_; y++)
        for (int32_t x = 0; x < w_; x++)
            f[(size_t)y * w_ + x] = fn(x, y);
    layer_frames[LAYER_FRAME_SECOND + k] = f;
    return f;
}
