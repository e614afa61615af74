// The show's eleven picture sources and its 3D model viewer on the show's own
// data pack (the one appended to the built program), at 1920 x 1080 with a
// fixed seed: each started as the show starts them, placed in slot 0, ticked
// and rendered at 1000 and 1500 ms, gives two frames that light and change
// at least the share of pixels its floor asks. The sources the show does not
// load are checked the same way through their rows of the module table,
// started with their "source_<name>" keys.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/engine_state.h"
#include "config/confman.h"
#include "config/dpack.h"
#include "config/picture_load.h"
#include "modules/mod_table.h"
#include "platform/plat_rand.h"
#include "sources/data/cubrik/src_cubrik.h"
#include "sources/pictures1/src_alfapic.h"
#include "sources/pictures1/src_picblock.h"
#include "sources/pictures1/src_picblur.h"
#include "sources/pictures1/src_picliner.h"
#include "sources/pictures1/src_picmaze.h"
#include "sources/pictures1/src_picplasma.h"
#include "sources/pictures1/src_picwave.h"
#include "sources/pictures2/src_genetron.h"
#include "sources/pictures2/src_mtadist.h"
#include "sources/pictures2/src_noise.h"
#include "sources/pictures2/src_tq_schm.h"
#include "sources/b20/b20_data.h"
#include "sources/client_logo/vexlogo_scene.h"
#include "sources/crypto/src_crypto.h"
#include "sources/extra3d/extra3d_models.h"
#include "sources/generative/src_nightmural.h"
#include "sources/data/btcriver/src_btcriver.h"
#include "sources/generative/src_banner.h"
#include "sources/generative/src_poemviz.h"
#include "sources/generative/src_typer.h"
#include "gfx/font_ttf.h"
#include "platform/plat_clip.h"
#include "sources/video/aviplay/aviplay.h"
#include "sources/video/capture/src_capture.h"
#include "sources/video/vecvideo/src_geoplay.h"
#include "sources/video/vecvideo/src_vectvid.h"
#include "pcemu/pcemu_pc.h"
#include "tests/test_paths.h"
#include "r3d/model3d_build.h"
#include "sources/view3d/src_gridconnect.h"
#include "sources/view3d/src_tq_3d.h"
#include "sources/view3d/tq3d_list.h"
#include "tests/capture_fake.h"
#include "tests/mod_host_state.h"
#include "tests/clip_writer.h"
#include "tests/sources/source_harness.h"
#include "tests/test_paths.h"

namespace {

struct show_source {
    const char* name;
    mod_proc proc;
    // What the show's timeline would set for the source to move.
    std::vector<std::string> lines;
};

const show_source show_sources[] = {
    {"alfapic", src_alfapic_proc, {"x1add,400", "x1addt,2000"}},
    {"picblock", src_picblock_proc, {}},
    {"picblur", src_picblur_proc, {"pic,zoom.jpg", "rot_size,80"}},
    {"picliner", src_picliner_proc, {}},
    {"picmaze", src_picmaze_proc, {}},
    {"picplasma", src_picplasma_proc, {}},
    {"picwave", src_picwave_proc, {}},
    {"noise", src_noise_proc, {}},
    {"tq-schm", src_tq_schm_proc, {}},
    {"mtadist", src_mtadist_proc, {}},
    {"genetron", src_genetron_proc, {"rot_ang1,64", "rot_ang2,32"}},
    {"tq-3d", src_tq_3d_proc, {}},
};

// What each source draws by design at 1000 and 1500 ms: floors of the
// lit share of each frame (pixels not black) and of the share of pixels that
// changed between the two, half of what the source drew when the floors were
// set. A sparse source lights little (picmaze's walkers a few dozen pixels
// at first, tq-3d's wireframe a few percent), picplasma all of it; a source
// that draws only a dot, or a frozen frame, falls below every floor.
struct show_floor {
    const char* name;
    double lit;
    double changed;
};

// Half of the smaller lit share of the two frames and half of the changed
// share, as the sources drew them when the floors were set (picmaze's
// walkers had lit 24 pixels of the first frame, picliner's lines 1080).
const show_floor show_floors[] = {
    {"alfapic", 0.0109, 0.0085},       {"picblock", 0.00041, 0.00048},   {"picblur", 0.5, 0.5},
    {"picliner", 0.00026, 0.00026},    {"picmaze", 0.0000057, 0.0000048}, {"picplasma", 0.5, 0.469},
    {"picwave", 0.0041, 0.0017},       {"noise", 0.5, 0.5},               {"tq-schm", 0.0253, 0.0192},
    {"mtadist", 0.5, 0.496},           {"genetron", 0.0145, 0.0263},      {"tq-3d", 0.0113, 0.0201},
};

const show_floor* floor_of(const std::string& name)
{
    for (const show_floor& f : show_floors)
        if (name == f.name)
            return &f;
    return nullptr;
}

// A source's two frames measured.
struct shot_shares {
    double lit[2];
    double changed;
};

// What falls short of the floor, or an empty text.
std::string below_floor(const shot_shares& s, const show_floor& f)
{
    std::string out;
    for (int k = 0; k < 2; k++)
        if (s.lit[k] < f.lit)
            out += "frame " + std::to_string(k) + " lit " + std::to_string(s.lit[k]) + " < " + std::to_string(f.lit) + "; ";
    if (s.changed < f.changed)
        out += "changed " + std::to_string(s.changed) + " < " + std::to_string(f.changed) + "; ";
    return out;
}

// The typer's panel lines edited before shot k (the text at the slot's
// top left).
void typer_edit(int32_t k)
{
    snprintf(typer_line1, sizeof typer_line1, "TYPED|ROW %d", (int)k);
    snprintf(typer_line2, sizeof typer_line2, "ON THE PACK");
    typer_make_text();
}

// Sources outside the show: what each needs beside the pack (written under
// "dat/" first) and the lines that make it move.
struct row_source {
    const char* name;
    void (*files)();
    std::vector<std::string> lines;
    // The slot it is placed in, and the share of the frame it lights at
    // the least by design.
    int32_t slot;
    double lit_floor;
    // Layer 0's previous frame, for sources that read it: a moving gradient
    // (what another source in layer 0 would leave), or none.
    bool layer0;
    // Called before each of the two shots (a device's next frame), or none.
    void (*shot)(int32_t k);
    // A still picture by design: the two frames are the same.
    bool still = false;
};

// A row in a test's name and messages: its source and lines.
void PrintTo(const row_source& s, std::ostream* out)
{
    *out << s.name;
    for (const std::string& l : s.lines)
        *out << " " << l;
}

// A clip of 50 frames, loose under "dat/aviplay/" (clips are read as files),
// decoded by each render itself: its frames do not hang on the machine's
// speed (the clip's worker is tested with the clip reader).
void aviplay_files()
{
    plat_clip_set_time_default(0);
    std::filesystem::create_directories("dat/aviplay");
    ASSERT_TRUE(clip_write_avi("dat/aviplay/row.avi", 160, 90, 50, 25));
    std::ofstream("dat/aviplay/list.txt", std::ios::binary) << "0 q row.avi\r\n";
}

// b20 plays the pack's note events from the first one on: the cursor and
// the channels start afresh.
void b20_fresh()
{
    src_b20_forget();
}

// A fake 640 x 480 YUYV camera in place of the capture device, whose frames
// are bands that move from shot to shot.
std::unique_ptr<capture_fake_scope> camera;
void capture_camera()
{
    camera = std::make_unique<capture_fake_scope>(PLAT_CAPTURE_YUYV, 640, 480);
}
void capture_shot(int32_t k)
{
    std::vector<uint8_t> f((size_t)640 * 480 * 2);
    for (int32_t y = 0; y < 480; y++)
        for (int32_t x = 0; x < 320; x++) {
            uint8_t* p = &f[((size_t)y * 320 + x) * 4];
            p[0] = p[2] = (uint8_t)(16 + ((x * 2 + y + k * 97) % 220));
            p[1] = (uint8_t)(x + k * 40);
            p[3] = (uint8_t)(y + k * 60);
        }
    camera->fake.push(f);
}

void cubrik_shot(int32_t k)
{
    if (k != 1)
        return;
    cubrik_block.brush_x = cubrik_block.brush_y = cubrik_block.brush_z = 20;
    src_cubrik_cursor_move(CUBRIK_AXIS_Z, 0);
}

// The emulated PC's BIOS, as the program finds it beside itself.
void ms_dos_files()
{
    std::filesystem::copy_file(std::string(test_binary_dir()) + "/bios", "bios",
                               std::filesystem::copy_options::overwrite_existing);
}

// The second shot follows a key the BIOS prompt echoes.
void ms_dos_shot(int32_t k)
{
    if (k == 1)
        pcemu_key_feed('z', 0, 0, 0);
}

const row_source row_sources[] = {
    {"aviplay", aviplay_files, {"file,row"}, 0, 0.9, false, nullptr},
    // The BIOS's screen: a few lines of text on black.
    {"ms-dos", ms_dos_files, {}, 0, 0.002, false, ms_dos_shot},
    // The two head styles bend layer 0's previous frame.
    {"extra3d", nullptr, {"type,1"}, 1, 0.5, true, nullptr},
    {"extra3d", nullptr, {"type,4"}, 1, 0.5, true, nullptr},
    // Graded facets (about 30% lit at both shots), curved outlines of
    // figures (4.1% and 3.2%), walk curves on the titles (1.25% and 1.29%):
    // floors at about half of what they light.
    {"extra3d", nullptr, {"type,0"}, 1, 0.15, false, nullptr},
    {"extra3d", nullptr, {"type,2"}, 1, 0.015, false, nullptr},
    {"extra3d", nullptr, {"type,6"}, 1, 0.006, false, nullptr},
    {"capture", capture_camera, {}, 0, 0.5, false, capture_shot},
    // Discs of the logo on white, flying in.
    {"vexlogo", nullptr, {}, 0, 0.9, false, nullptr},
    // The whole frame from the ramp (only the darkest entry is black).
    {"plasma", nullptr, {}, 0, 0.9, false, nullptr},
    // Five bars at least 23 lines thick (they may overlap).
    {"copper", nullptr, {}, 0, 0.02, false, nullptr},
    // The night landscape: the opaque sky under five cut-out layers.
    {"nightmural", nullptr, {}, 0, 0.9, false, nullptr},
    // The single string over its swaying field (the five strings stand still
    // in silence).
    {"strings", nullptr, {"type,1"}, 0, 0.01, false, nullptr},
    {"izocube", nullptr, {"col1,220,60,20", "col2,30,140,220", "col3,240,230,90"}, 0, 0.05, false, nullptr},
    // Line art of the note events' first seconds.
    {"b20", b20_fresh, {}, 0, 0.002, false, nullptr},
    // The intro's design growing from the centre (t 62 and 93).
    {"b20intro", nullptr, {}, 0, 0.002, false, nullptr},
    // The pack's first text as a turning cloud in front of the viewer, its
    // words joined by lines (the engine starts the fonts): about 0.5% lit,
    // the layout drawing from the shared generator the rows before it use.
    {"poemviz", font_ttf_init, {"banner,harbour", "pos_z,6000", "line,1", "rot_yadd,6000"}, 0, 0.003, false, nullptr},
    // The pack's first banner typed out at the bottom, the second above it.
    {"banner", font_ttf_init, {"banner,welcome", "time_show,3000", "show", "banner2,lights", "pos2_x,200",
                               "pos2_y,300", "show2"}, 0, 0.001, false, nullptr},
    // An edit of the panel's lines before each shot.
    {"typer", font_ttf_init, {}, 0, 0.001, false, typer_edit},
    // The ripple's disc of shaded lines over black fills (about 1.6%), the
    // plane's field of white lines near the frame's edges, settled, then
    // drifting out from 1400 ms (2.1% and 1.3%).
    {"needlewood", nullptr, {"scene,0"}, 0, 0.01, false, nullptr},
    {"needlewood", nullptr, {"scene,2", "fade_time,1400"}, 0, 0.01, false, nullptr},
    // The burst's spikes and link balls over the sphere rising into view
    // (35%), the spectrum's grid behind the picture-shaped field (2.7%), the
    // growth's curves, spikes and balls revealed (20% and 26%).
    {"needlewood", nullptr, {"scene,1"}, 0, 0.2, false, nullptr},
    {"needlewood", nullptr, {"scene,3"}, 0, 0.015, false, nullptr},
    {"needlewood", nullptr, {"scene,4"}, 0, 0.1, false, nullptr},
    // Grey triangles of the two recorded videos (a tenth of the frame).
    {"vectvid", nullptr, {}, 0, 0.05, false, nullptr},
    {"vectvid", nullptr, {"vid,1"}, 0, 0.05, false, nullptr},
    // The thumbnail's blocks cover the frame; the strokes are thin walks.
    {"geoplay", nullptr, {}, 0, 0.9, false, nullptr},
    {"geoplay", nullptr, {"disp_type,1"}, 0, 0.01, false, nullptr},
    // The cube seen whole from far off: the pairs' burst, the ring's bands.
    {"gridconnect", nullptr, {"distance,-1000"}, 0, 0.1, false, nullptr},
    {"gridconnect", nullptr, {"type,1", "distance,-1000"}, 0, 0.08, false, nullptr},
    // The intro logo over white while the first particles fly in.
    {"particles", nullptr, {}, 0, 0.9, false, nullptr},
    // The seeded slabs; before the second shot the operator moves the
    // cursor down to level 0 with a bigger brush.
    {"cubrik", nullptr, {}, 0, 0.1, false, cubrik_shot},
    // The pack's table: the rows of its first second and a half, fading.
    {"btcriver", nullptr, {}, 0, 0.001, false, nullptr},
    // The puzzle's codes, columns, outlines and bars (1.8%): the same every
    // frame.
    {"crypto", nullptr, {}, 0, 0.009, false, nullptr, true},
};

struct ShowCheck : SourceTest {
    std::vector<src_pic_list*> lists = {&alfapic_pics, &picblock_pics, &picliner_pics, &picmaze_pics,
                                        &picplasma_pics, &picwave_pics, &noise_pics, &tq_schm_pics,
                                        &mtadist_pics, &genetron_pics};
    void SetUp() override
    {
        SourceTest::SetUp();
        for (src_pic_list* l : lists)
            track(l);
        picblur_forget();
        // No loose files: everything from the pack.
        std::filesystem::remove("dat");
        ASSERT_EQ(dpack_init_file((std::string(test_binary_dir()) + "/zelvane").c_str()), 0);
        ASSERT_GT(dpack_directory.count, 0) << "the program carries its pack";
        confman_clear();
        ASSERT_EQ(confman_load_builtin("zelvane.ini"), 0);
    }
    void TearDown() override
    {
        if (camera) {
            module_ctx ctx{};
            src_capture_proc(MOD_CMD_SHUTDOWN, &ctx);
            camera.reset();
        }
        aviplay_forget();
        plat_clip_set_time_default(-1);
        picblur_forget();
        extra3d_models_free();
        tq3d_tables_clear();
        vexlogo_scene_free();
        text_list_forget(&poemviz_texts);
        poemviz_forget();
        text_list_forget(&banner_texts);
        banner_forget();
        btcriver_forget();
        free(typer_pic.pixels);
        typer_pic = picture{};
        font_ttf_done();
        vectvid_forget();
        geoplay_forget();
        model3d_free(&gridconnect_model);
        for (picture& p : nightmural_layer)
            dpack_picture_release(&p);
        for (picture& p : src_crypto_pics)
            dpack_picture_release(&p);
        memset(&dpack_directory, 0, sizeof dpack_directory);
        confman_clear();
        SourceTest::TearDown();
    }
    // The share of pixels that are not black.
    double lit(const uint32_t* f)
    {
        const size_t pixels = (size_t)width() * height();
        size_t n = 0;
        for (size_t i = 0; i < pixels; i++)
            n += (f[i] & 0xFFFFFF) != 0;
        return (double)n / (double)pixels;
    }
    // The share of pixels whose colour differs between two frames.
    double changed(const uint32_t* a, const uint32_t* b)
    {
        const size_t pixels = (size_t)width() * height();
        size_t n = 0;
        for (size_t i = 0; i < pixels; i++)
            n += ((a[i] ^ b[i]) & 0xFFFFFF) != 0;
        return (double)n / (double)pixels;
    }
    // The source placed in the slot with its lines, the pointer in the
    // middle, ticked in 20 ms steps as the show's frames give them and
    // rendered at 1000 and 1500 ms, then released. With layer0 layer 0's
    // previous frame moves on before each of the last two frames, and the
    // frame before each shot is rendered too.
    shot_shares run(mod_proc proc, const std::vector<std::string>& lines, int32_t slot = 0, bool layer0 = false,
                    void (*before_shot)(int32_t k) = nullptr)
    {
        crt_srand(7);
        for (uint32_t* f : {frame(slot), keep_frames[slot], fx_frames[slot], tmp_frames[slot]})
            fill(f, 0);
        engine_time_ms = 0;
        place(proc, slot);
        for (const std::string& l : lines)
            load(proc, slot, l);
        env.x = width() / 2;
        env.y = height() / 2;
        const size_t pixels = (size_t)width() * height();
        std::unique_ptr<uint32_t[]> shots[2];
        int32_t now = 0;
        for (int k = 0; k < 2; k++) {
            const int32_t at = k == 0 ? 1000 : 1500;
            while (now < at) {
                now += 20;
                engine_time_ms = now;
                tick(proc, slot, 20);
                if (!layer0 || now < at - 20)
                    continue;
                layer_output(0, [&](int32_t x, int32_t y) {
                    return (uint32_t)((x + now / 10) & 255) | (uint32_t)((y + now / 20) & 255) << 8 | 0x400000u;
                });
                if (now < at)
                    render(proc, slot);
            }
            if (before_shot)
                before_shot(k);
            render(proc, slot);
            // A plain block and memcpy: a vector's copy goes through the
            // address sanitizer's memmove, a byte at a time.
            shots[k].reset(new uint32_t[pixels]);
            memcpy(shots[k].get(), frame(slot), pixels * sizeof(uint32_t));
        }
        call(proc, MOD_CMD_RELEASE, slot);
        return {{lit(shots[0].get()), lit(shots[1].get())}, changed(shots[0].get(), shots[1].get())};
    }
};

TEST_F(ShowCheck, EveryShowPictureSourceDrawsAMovingPicture)
{
    size(1920, 1080);
    // Started as the host starts them: every source's command 0, then 13.
    for (const show_source& s : show_sources) {
        module_ctx ctx{};
        ctx.name = s.name;
        call(s.proc, MOD_CMD_INIT, -1, &ctx);
    }
    for (const show_source& s : show_sources) {
        module_ctx ctx{};
        ctx.name = s.name;
        call(s.proc, MOD_CMD_INIT_DONE, -1, &ctx);
    }
    for (const show_source& s : show_sources) {
        SCOPED_TRACE(s.name);
        const show_floor* f = floor_of(s.name);
        ASSERT_NE(f, nullptr) << "every source has its floor";
        const shot_shares got = run(s.proc, s.lines);
        EXPECT_EQ(below_floor(got, *f), "");
    }
}

// One test per row of the table, named by its source (and its first line
// where the source has more than one row), so that each stays short.
struct ShowCheckRow : ShowCheck, ::testing::WithParamInterface<row_source> {};

TEST_P(ShowCheckRow, DrawsThroughItsRow)
{
    const row_source& s = GetParam();
    size(1920, 1080);
    const module_desc* row = nullptr;
    for (const module_desc* r = mod_table_rows; r->proc; r++)
        if (strcmp(r->name, s.name) == 0)
            row = r;
    ASSERT_NE(row, nullptr);
    ASSERT_NE(row->proc, nullptr);
    // Started as the host starts a source: its key present, sources on.
    const std::string key = std::string("source_") + s.name;
    confman_set_line(key.c_str());
    ASSERT_TRUE(confman_has(key.c_str()) && !confman_has("sources_off"));
    if (s.files)
        s.files();
    for (uint8_t cmd : {MOD_CMD_INIT, MOD_CMD_INIT_DONE}) {
        module_ctx ctx{};
        ctx.name = row->name;
        call(row->proc, cmd, -1, &ctx);
        ASSERT_EQ(ctx.init_failed, 0);
    }
    const shot_shares got = run(row->proc, s.lines, s.slot, s.layer0, s.shot);
    EXPECT_GT(got.lit[0], s.lit_floor);
    EXPECT_GT(got.lit[1], s.lit_floor);
    if (s.still)
        EXPECT_EQ(got.changed, 0.0);
    else
        EXPECT_GT(got.changed, 0.0);
}

// "ms-dos" as ms_dos; a source with several rows adds its first line
// ("extra3d_type_1").
std::string row_test_name(const ::testing::TestParamInfo<row_source>& info)
{
    const row_source& s = info.param;
    int32_t rows = 0;
    for (const row_source& r : row_sources)
        rows += strcmp(r.name, s.name) == 0;
    std::string text = s.name;
    if (rows > 1 && !s.lines.empty())
        text += "_" + s.lines[0];
    std::string out;
    for (char c : text) {
        const bool word = isalnum((unsigned char)c) != 0;
        if (word)
            out += c;
        else if (!out.empty() && out.back() != '_')
            out += '_';
    }
    return out;
}

INSTANTIATE_TEST_SUITE_P(SourcesOutsideTheShow, ShowCheckRow, ::testing::ValuesIn(row_sources), row_test_name);

// The crypto row started from its key on the program's own pack: its five
// pictures come from that pack, and the host's own start-up, slot reset and
// layer render draw the puzzle's golden frame at 1920 x 1080.
TEST_F(ShowCheck, CryptoStartsThroughItsRowWithThePackPictures)
{
    size(1920, 1080);
    const module_desc* row = nullptr;
    for (const module_desc* r = mod_table_rows; r->proc; r++)
        if (strcmp(r->name, "crypto") == 0)
            row = r;
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(row->proc, src_crypto_proc);
    confman_set_line("source_crypto");
    ASSERT_TRUE(confman_has("source_crypto") && !confman_has("sources_off"));
    for (picture& p : src_crypto_pics)
        dpack_picture_release(&p);
    for (uint8_t cmd : {MOD_CMD_INIT, MOD_CMD_INIT_DONE}) {
        module_ctx ctx{};
        ctx.name = row->name;
        call(row->proc, cmd, -1, &ctx);
        ASSERT_EQ(ctx.init_failed, 0);
    }
    const struct {
        int32_t slot, w, h, kind;
    } pics[] = {
        {CRYPTO_PIC_DOT, 9, 9, PIC_32BIT},       {CRYPTO_PIC_MINUS, 7, 21, PIC_32BIT},
        {CRYPTO_PIC_SIGNS, 320, 320, PIC_32BIT}, {CRYPTO_PIC_EMBLEM, 128, 128, PIC_32BIT},
        {CRYPTO_PIC_KEY, 16, 16, PIC_8BIT},
    };
    for (const auto& p : pics) {
        SCOPED_TRACE(p.slot);
        const picture& got = src_crypto_pics[p.slot];
        ASSERT_NE(got.pixels, nullptr);
        EXPECT_EQ(got.width, p.w);
        EXPECT_EQ(got.height, p.h);
        EXPECT_EQ(got.kind, p.kind);
    }
    EXPECT_EQ(src_crypto_pics[CRYPTO_PIC_STRIP].pixels, nullptr);
    // The key: our own random bytes, about half of them 0.
    int32_t zeros = 0;
    for (int32_t i = 0; i < 256; i++)
        zeros += pic_px8(&src_crypto_pics[CRYPTO_PIC_KEY])[i] == 0;
    EXPECT_GT(zeros, 96);
    EXPECT_LT(zeros, 160);
    mod_host_saved saved;
    saved.save();
    module_desc table[2] = {*row, {}};
    mod_table = table;
    ASSERT_EQ(mod_init_all(), 1);
    ASSERT_EQ(table[0].load_state, MOD_LOADED);
    mod_slots[0].module = 0;
    mod_slot_reset(0);
    fill(frame(0), 0x00FF00FFu);
    uint32_t* target = frame(0);
    mod_layer_render(0, &target);
    expect_hash("crypto", "puzzle_1920x1080", target);
    mod_host_free();
    saved.restore();
}

// Stand-ins that draw what a broken source would: one moving dot, and a
// full picture that never changes.
int32_t stand_in_frames;
uint8_t stand_in_state[4];

void dot_proc(uint8_t cmd, module_ctx* ctx)
{
    ctx->state_block = stand_in_state;
    ctx->state_size = sizeof stand_in_state;
    if (cmd == MOD_CMD_RENDER) {
        uint32_t* f = *ctx->target;
        memset(f, 0, (size_t)frame_width * frame_height * 4);
        f[stand_in_frames++ % frame_width] = 0xFFFFFF;
    }
}

void frozen_proc(uint8_t cmd, module_ctx* ctx)
{
    ctx->state_block = stand_in_state;
    ctx->state_size = sizeof stand_in_state;
    if (cmd == MOD_CMD_RENDER)
        for (int32_t i = 0; i < frame_width * frame_height; i++)
            (*ctx->target)[i] = 0x808080u + (uint32_t)(i % 97);
}

TEST_F(ShowCheck, ADotOrAFrozenFrameFallsBelowEveryFloor)
{
    size(1920, 1080);
    const shot_shares dot = run(dot_proc, {}), frozen = run(frozen_proc, {});
    EXPECT_GT(dot.changed, 0.0) << "the dot moves";
    EXPECT_EQ(frozen.lit[0], 1.0);
    for (const show_floor& f : show_floors) {
        SCOPED_TRACE(f.name);
        EXPECT_NE(below_floor(dot, f).find("lit"), std::string::npos);
        EXPECT_NE(below_floor(frozen, f).find("changed"), std::string::npos);
        EXPECT_EQ(below_floor(frozen, f).find("lit"), std::string::npos);
    }
}

}  // namespace
