// The source test harness: runs a source's entry as the module host does, on
// small frames, in a fresh folder with its own "dat/".
//
// - Frames: each of the four layer slots has its layer frame (the render
//   target) and its kept, scratch and second scratch frames (keep_frames,
//   fx_frames, tmp_frames), 64 x 48 pixels unless a test sets another size,
//   each with a spare row. The colour-mixing table is the computed one, the
//   scalers' weight tables are made.
// - A fresh current folder per test (loose files under "dat/"), an empty
//   image cache, crt_srand(1) and engine time 0; the source lists a test
//   registers (track) are emptied before and after it.
// - Calls: start (commands 0 and 13 as the host sends them at start-up),
//   place (command 1, then the static block copied into the slot's
//   instance), render, key, load and save (the saved lines captured).
// - Checks: frame hashes (FNV-1a over the pixels) and TGA pictures compared
//   with goldens in tests/data/sources/. Run a test program with
//   ZELVANE_GOLDEN_WRITE=1 to (re)write the goldens instead, then look at the
//   pictures before committing; a golden changes only when a drawing kernel
//   changed on purpose.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/mem.h"
#include "gfx/picture.h"
#include "modules/module.h"
#include "sources/frame/src_pics.h"
#include "tests/temp_dir.h"

#define SRC_TEST_SLOTS 4
#define SRC_TEST_STATE_BYTES 655360

typedef std::function<uint32_t(int32_t x, int32_t y)> pixel_fn;

struct SourceTest : TempDirTest {
    void SetUp() override;
    void TearDown() override;

    // The render size (frames are made anew; their content is zero).
    void size(int32_t w, int32_t h);
    int32_t width() const { return w_; }
    int32_t height() const { return h_; }

    // Picture lists emptied before and after the test.
    void track(src_pic_list* list);

    // Host calls. name is the module name passed with commands 0 and 13.
    void call(mod_proc proc, uint8_t cmd, int32_t slot, module_ctx* ctx = nullptr);
    void start(mod_proc proc, const char* name);
    void place(mod_proc proc, int32_t slot);
    void render(mod_proc proc, int32_t slot);
    // Command 2 with the elapsed milliseconds.
    void tick(mod_proc proc, int32_t slot, uint8_t elapsed);
    void key(mod_proc proc, int32_t slot, uint8_t key, uint8_t ctrl = 0, int32_t kind = MOD_EVENT_KEY_DOWN);
    void load(mod_proc proc, int32_t slot, const std::string& line);
    std::vector<std::string> save(mod_proc proc, int32_t slot);
    void picture_added(mod_proc proc, picture* pic, uint8_t flag);
    // Two render workers: slots 0 and 1 placed and given their lines, then
    // twelve frames of both, first one slot after the other, then on two
    // threads at once. A frame: engine time 70 x i, crt_srand(100 + i), a
    // tick of elapsed ms for each slot, the two renders (each seeding its
    // thread's generator with 1, as a new worker's is). The hashes of every
    // frame of each slot, both ways.
    struct two_slot_hashes {
        std::vector<uint64_t> alone[2], together[2];
    };
    two_slot_hashes render_two_slots(mod_proc proc, const std::vector<std::string> lines[2], uint8_t elapsed);
    // The slot's instance, as the source's state record.
    template <class T>
    T* state(int32_t slot)
    {
        return (T*)instance_[slot].data();
    }

    // The slot's layer frame as the last render left it (a source may have
    // exchanged it with the scratch frame).
    uint32_t* frame(int32_t slot) { return layer_[slot]; }
    uint32_t pixel(int32_t slot, int32_t x, int32_t y) { return layer_[slot][(size_t)y * w_ + x]; }
    void fill(uint32_t* f, uint32_t value);
    uint64_t hash(const uint32_t* f) const;

    // Golden checks: the hash of a frame under a name (in the file
    // tests/data/sources/<suite>.hashes), and a frame as a TGA picture
    // (tests/data/sources/<name>.tga, colour only).
    void expect_hash(const std::string& suite, const std::string& name, const uint32_t* f);
    void expect_golden(const std::string& name, const uint32_t* f);

    // Pictures in TGA below the test folder (folders made as needed; texts
    // and other files through put_text and put_file).
    static void put_tga32(const std::string& path, int32_t w, int32_t h, const pixel_fn& fn);
    static void put_tga8(const std::string& path, int32_t w, int32_t h, const pixel_fn& fn);
    // A picture kept by the harness until the test ends.
    picture* make_pic32(int32_t w, int32_t h, const pixel_fn& fn);
    picture* make_pic8(int32_t w, int32_t h, const pixel_fn& fn);
    // A 32-bit picture put into the image cache under name by another
    // source, for the sources that gather the cache at start-up.
    picture* cache_pic32(const std::string& name, int32_t w, int32_t h, const pixel_fn& fn);
    // Layer k's (0 to 3) current output, which layer choices -1 - k read:
    // a render-size frame kept by the harness, filled by fn (a new size()
    // takes the outputs away).
    uint32_t* layer_output(int32_t k, const pixel_fn& fn);

    mod_env env{};

private:
    int32_t w_ = 0, h_ = 0;
    int32_t saved_w_ = 0, saved_h_ = 0, saved_time_ = 0;
    uint32_t* saved_fx_[FX_FRAME_COUNT];
    uint32_t* saved_tmp_[SRC_TEST_SLOTS];
    uint32_t* saved_keep_[SRC_TEST_SLOTS];
    uint32_t* saved_layers_[SRC_TEST_SLOTS];
    // Frames of zeros from calloc: a large block comes straight from fresh
    // pages, where a vector's fill of a 1920 x 1080 frame (a loop in the
    // unoptimised test code) took most of a short test's time.
    struct free_block {
        void operator()(uint32_t* p) const { free(p); }
    };
    std::vector<std::unique_ptr<uint32_t[], free_block>> buffers_;
    uint32_t* new_buffer(size_t pixels);
    uint32_t* layer_[SRC_TEST_SLOTS] = {};
    std::vector<uint8_t> instance_[SRC_TEST_SLOTS];
    std::vector<src_pic_list*> lists_;
    std::vector<std::vector<uint8_t>> pic_pixels_;
    std::vector<picture*> pics_;
};

// The lines a source saved through the host's line writer, in order.
extern std::vector<std::string> src_test_lines;
