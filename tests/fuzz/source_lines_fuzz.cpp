// Parameter lines through every built source: the first byte picks the
// source, the next four the engine time, the rest is lines (split at line
// feeds) loaded into a fresh instance one by one; then the instance ticks
// by 40 ms and renders a 64 x 48 frame in slot 1, twice (the second 40 ms
// later), and saves its lines; the clip player's instance then leaves its
// slot (closing its reader). Each source added to the module table joins
// the table below.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "app/engine_state.h"
#include "app/mem.h"
#include "config/dpack.h"
#include "gfx/coltab.h"
#include "gfx/gfxlib.h"
#include "gfx/imgcache.h"
#include "gfx/bilinear_weights.h"
#include "gfx/scalers.h"
#include "sources/b20/src_b20.h"
#include "sources/b20/src_b20intro.h"
#include "sources/client_logo/src_particles.h"
#include "sources/crypto/src_crypto.h"
#include "sources/client_logo/src_vexlogo.h"
#include "sources/data/cubrik/src_cubrik.h"
#include "sources/data/src_izocube.h"
#include "sources/extra3d/src_extra3d.h"
#include "sources/generative/src_asd.h"
#include "sources/data/btcriver/src_btcriver.h"
#include "sources/generative/src_banner.h"
#include "sources/generative/src_black.h"
#include "sources/generative/src_copper.h"
#include "sources/generative/src_curves.h"
#include "sources/generative/src_nightmural.h"
#include "sources/generative/src_plasma.h"
#include "sources/generative/src_poemviz.h"
#include "sources/generative/src_render.h"
#include "sources/generative/src_scratch.h"
#include "sources/generative/src_strings.h"
#include "sources/pictures1/src_alfapic.h"
#include "sources/pictures1/src_picblock.h"
#include "sources/pictures1/src_picblur.h"
#include "sources/pictures1/src_picliner.h"
#include "sources/pictures1/src_picmaze.h"
#include "sources/pictures1/src_picplasma.h"
#include "sources/pictures1/src_picslicer.h"
#include "sources/pictures1/src_picwave.h"
#include "sources/pictures1/src_rotozoom.h"
#include "sources/pictures2/src_genetron.h"
#include "sources/pictures2/src_lumatron.h"
#include "sources/pictures2/src_mtadist.h"
#include "sources/pictures2/src_noise.h"
#include "sources/pictures2/src_shifter.h"
#include "sources/pictures2/src_tq_schm.h"
#include "sources/pictures2/src_twister.h"
#include "sources/pin_scenes/src_needlewood.h"
#include "config/avi.h"
#include "platform/plat_clip.h"
#include "sources/video/aviplay/aviplay.h"
#include "sources/video/capture/src_capture.h"
#include "sources/video/vecvideo/src_geoplay.h"
#include "sources/video/vecvideo/src_vectvid.h"
#include "sources/view3d/src_gridconnect.h"
#include "sources/view3d/src_spectrum.h"
#include "sources/view3d/src_tq_3d.h"
#include "sources/view3d/tq3d_list.h"
#include "tests/capture_fake.h"
#include "tests/fuzz/fuzz_folder.h"
#include "tests/fuzz/fuzz_reader.h"
#include "tests/fuzz/model_fuzz.h"
#include "tests/test_paths.h"

namespace {

struct fuzz_source {
    mod_proc proc;
    const char* name;
    int32_t tick = 40; // the tick's argument (steps) before each render
};

const fuzz_source sources[] = {
    {src_alfapic_proc, "alfapic"},
    {src_picblock_proc, "picblock"},
    {src_picmaze_proc, "picmaze"},
    {src_picwave_proc, "picwave"},
    {src_picplasma_proc, "picplasma"},
    {src_picliner_proc, "picliner"},
    {src_noise_proc, "noise"},
    {src_tq_schm_proc, "tq-schm"},
    {src_mtadist_proc, "mtadist"},
    {src_genetron_proc, "genetron"},
    {src_lumatron_proc, "lumatron"},
    {src_black_proc, "black"},
    {src_curves_proc, "curves"},
    {src_scratch_proc, "scratch"},
    {src_picblur_proc, "picblur"},
    {src_render_proc, "render"},
    {src_asd_proc, "asd"},
    {src_rotozoom_proc, "rotozoom"},
    {src_twister_proc, "twister"},
    {src_picslicer_proc, "picslicer"},
    {src_shifter_proc, "shifter"},
    {src_tq_3d_proc, "tq-3d"},
    {src_extra3d_proc, "extra3d"},
    {src_aviplay_proc, "aviplay"},
    {src_spectrum_proc, "spectrum"},
    {src_needlewood_proc, "needlewood"},
    {src_capture_proc, "capture"},
    {src_vexlogo_proc, "vexlogo"},
    {src_plasma_proc, "plasma"},
    {src_copper_proc, "copper"},
    {src_nightmural_proc, "nightmural"},
    {src_strings_proc, "strings"},
    {src_izocube_proc, "izocube"},
    {src_b20_proc, "b20"},
    {src_b20intro_proc, "b20intro"},
    {src_poemviz_proc, "poemviz"},
    {src_banner_proc, "banner"},
    {src_vectvid_proc, "vectvid"},
    {src_geoplay_proc, "geoplay"},
    {src_gridconnect_proc, "gridconnect"},
    // particles: no pictures of its own here (each is looked for and
    // missed); the flock, the squares and the working frame still run. Each
    // step moves all 19800 particles, so two steps a tick keep an input
    // within libFuzzer's time limit.
    {src_particles_proc, "particles", 2},
    {src_cubrik_proc, "cubrik"},
    {src_crypto_proc, "crypto"},
    {src_btcriver_proc, "btcriver"},
};
const int source_count = (int)(sizeof sources / sizeof sources[0]);

const int32_t W = 64, H = 48;
const int SLOT = 1;
std::vector<uint32_t> frames[8];
std::vector<uint32_t> ring[DELAY_FRAME_COUNT];
uint32_t* layer;
uint8_t instance[655360];

void noop_writer(const char*)
{
}

void write_file(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary).write((const char*)bytes.data(), (std::streamsize)bytes.size());
}

// A TGA with rows top first: 32-bit with a soft alpha ramp, or 8-bit grey.
// Filled in place: the twister's 1024 x 1024 texture is 4 MB.
std::vector<uint8_t> tga(int32_t w, int32_t h, bool grey)
{
    const size_t depth = grey ? 1 : 4;
    std::vector<uint8_t> b(18 + (size_t)w * h * depth, 0);
    b[2] = grey ? 3 : 2;
    b[12] = (uint8_t)w;
    b[13] = (uint8_t)(w >> 8);
    b[14] = (uint8_t)h;
    b[15] = (uint8_t)(h >> 8);
    b[16] = grey ? 8 : 32;
    b[17] = grey ? 0x20 : 0x28;
    uint8_t* px = b.data() + 18;
    for (int32_t y = 0; y < h; y++)
        for (int32_t x = 0; x < w; x++) {
            if (grey) {
                *px++ = (uint8_t)(x * 9 + y);
            } else {
                px[0] = (uint8_t)(x * 3);
                px[1] = (uint8_t)(y * 5);
                px[2] = (uint8_t)(x ^ y);
                px[3] = (uint8_t)(x * 255 / w);
                px += 4;
            }
        }
    return b;
}

// A committed asset read whole ("\\" between folders); -1 when missing.
int32_t read_asset(const char* name, uint8_t** out)
{
    std::string path = std::string(test_source_dir()) + "/assets/" + name;
    for (char& c : path)
        c = c == '\\' ? '/' : c;
    return dpack_read_file(path.c_str(), out, 1);
}

// Runs once: frames, colour table, a folder with list pictures for the
// sources that read lists (in /dev/shm where it exists, removed at exit),
// and cache pictures every source gathers.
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
    for (int i = 0; i < DELAY_FRAME_COUNT; i++) {
        ring[i].assign((size_t)W * (H + 1), 0xFF000000u + (uint32_t)i);
        delay_frames[i] = ring[i].data();
    }
    coltab_build(nullptr, 0);
    // Picmaze's overlay circles stop at a smaller work bound: a 64 x 48
    // frame holds some hundred of the largest, and the bound's branch is
    // the same at any value.
    picmaze_circle_work_max = 1 << 13;
    // Genetron's allowance likewise: eight frames of 1920 x 1080 pixels a
    // frame at any size; here about five frames of 64 x 48.
    genetron_work_max = 1 << 14;
    gfx_bilinear_weights_init();
    img_bilinear_weights_init();

    fuzz_folder_enter("sources");
    write_file("dat/alfapic/big.tga", tga(90, 70, false));
    write_file("dat/alfapic/grey.tga", tga(20, 12, true));
    const char* list = "big.tga\r\ngrey.tga\r\n";
    write_file("dat/alfapic/list.txt", std::vector<uint8_t>(list, list + strlen(list)));
    write_file("dat/picblock/round.tga", tga(320, 320, true));
    write_file("dat/picliner/wide.tga", tga(90, 70, false));
    write_file("dat/picliner/grey.tga", tga(20, 12, true));
    const char* liner = "wide.tga\r\ngrey.tga\r\n";
    write_file("dat/picliner/list.txt", std::vector<uint8_t>(liner, liner + strlen(liner)));
    // noise: one of render size, one scaled to it, a grey one.
    write_file("dat/noise/full.tga", tga(W, H, false));
    write_file("dat/noise/half.tga", tga(W / 2, H / 2, false));
    write_file("dat/noise/grey.tga", tga(W + 6, H + 2, true));
    const char* noise = "full.tga\r\nhalf.tga\r\ngrey.tga\r\n";
    write_file("dat/noise/list.txt", std::vector<uint8_t>(noise, noise + strlen(noise)));
    // picblur: a picture larger than the frame, a bank of on-demand ones.
    write_file("dat/pictures/big.tga", tga(90, 70, false));
    write_file("dat/pictures/lazy/small.tga", tga(20, 12, false));
    write_file("dat/pictures/lazy/grey.tga", tga(W + 6, H + 2, true));
    const char* blur = "a big.tga\r\nbank,1,lazy,noload\r\n";
    write_file("dat/pictures/list.txt", std::vector<uint8_t>(blur, blur + strlen(blur)));
    const char* lazy = "s small.tga\r\ng grey.tga\r\n";
    write_file("dat/pictures/lazy/list.txt", std::vector<uint8_t>(lazy, lazy + strlen(lazy)));

    // rotozoom: a 32-bit and an 8-bit list picture; twister: a texture of
    // its size and one it refuses.
    write_file("dat/rotozoom/big.tga", tga(90, 70, false));
    write_file("dat/rotozoom/grey.tga", tga(20, 12, true));
    const char* roto = "big.tga\r\ngrey.tga\r\n";
    write_file("dat/rotozoom/list.txt", std::vector<uint8_t>(roto, roto + strlen(roto)));
    write_file("dat/twister/tex.tga", tga(1024, 1024, false));
    write_file("dat/twister/small.tga", tga(90, 70, false));
    const char* twist = "tex.tga\r\nsmall.tga\r\n";
    write_file("dat/twister/list.txt", std::vector<uint8_t>(twist, twist + strlen(twist)));

    // nightmural: two of its six layers.
    write_file("dat/nightmural/00-obloha.tga", tga(90, 70, false));
    write_file("dat/nightmural/05-skala.tga", tga(20, 12, false));

    // shifter: its three maps at the frame size.
    write_file("dat/shifter/twirl_x.tga", tga(W, H, true));
    write_file("dat/shifter/twirl_y.tga", tga(W, H, true));
    write_file("dat/shifter/shift.tga", tga(W, H, true));

    // extra3d: the pin scenes' models as committed.
    std::filesystem::create_directories("dat/demos/needlewood");
    for (const char* name : {"head", "human_angle", "human_angle2", "human_angle3", "human_angle4", "head2", "titles"})
        std::filesystem::copy_file(std::string(test_source_dir()) + "/assets/demos/needlewood/" + name + ".3ds",
                                   std::string("dat/demos/needlewood/") + name + ".3ds");

    // vexlogo: a black disc as the mask, the ramp picture as its colours.
    std::vector<uint8_t> mask = tga(W, H, false);
    for (int32_t y = 0; y < H; y++)
        for (int32_t x = 0; x < W; x++) {
            const bool in = (x - 32) * (x - 32) + (y - 24) * (y - 24) < 20 * 20;
            const uint32_t v = in ? 0xFF000000u : 0xFFFFFFFFu;
            memcpy(&mask[18 + ((size_t)y * W + x) * 4], &v, 4);
        }
    write_file("dat/vexlogo/vexlogo_bw_sm.tga", mask);
    write_file("dat/vexlogo/vexlogo_sm_updateex.tga", tga(W, H, false));
    gfx_factorials_init();

    // aviplay: a clip smaller than the frame (through the fit table), one of
    // half its width, one that is no clip; each render decodes its frame
    // itself (no worker: the runs are alike whatever the machine does).
    plat_clip_set_time_default(0);
    std::filesystem::create_directories("dat/aviplay");
    for (const auto& [name, w, h] : {std::tuple<const char*, int32_t, int32_t>{"dat/aviplay/c.avi", 24, 16},
                                     {"dat/aviplay/half.avi", 32, 30}}) {
        if (avi_open(name, w, h, 25) != 0)
            abort();
        std::vector<uint32_t> px((size_t)w * h);
        for (int32_t n = 0; n < 12; n++) {
            for (size_t i = 0; i < px.size(); i++)
                px[i] = (uint32_t)(i * 2654435761u) ^ (uint32_t)n;
            avi_write_frame(px.data(), w * 4);
        }
        avi_close();
    }
    write_file("dat/aviplay/bad.avi", std::vector<uint8_t>(100, 'x'));
    const char* clips = "0 q c.avi\r\n0 w c.avi deinterlace pingpong name=d next=h\r\n"
                        "0 e half.avi noloop name=h prev=c\r\n0 r bad.avi\r\n"
                        "0 t c.avi start_frame=3 end_frame=8 nostretch name=r group=g\r\n";
    write_file("dat/aviplay/list.txt", std::vector<uint8_t>(clips, clips + strlen(clips)));

    // poemviz: two texts (16-bit after their mark) and a missing one; no
    // fonts are started, so the words have no glyphs.
    const char poem[] = "\xFF\xFEo\0n\0e\0 \0t\0w\0o\0.\0 \0t\0h\0r\0e\0e\0!\0";
    write_file("dat/poemviz/p.txt", std::vector<uint8_t>(poem, poem + sizeof poem - 1));
    write_file("dat/poemviz/q.txt", std::vector<uint8_t>(poem, poem + 9));
    const char* poems = "a p.txt name=p size=20\r\nb q.txt name=q unicode\r\nc gone.txt\r\n";
    write_file("dat/poemviz/list.txt", std::vector<uint8_t>(poems, poems + strlen(poems)));

    // banner: an 8-bit text, a 16-bit one and a missing one (left out).
    write_file("dat/banner/b.txt", std::vector<uint8_t>(poem + 2, poem + 12));
    write_file("dat/banner/w.txt", std::vector<uint8_t>(poem, poem + sizeof poem - 1));
    const char* banners = "a b.txt name=b size=20\r\nb w.txt name=w unicode\r\nc gone.txt\r\n";
    write_file("dat/banner/list.txt", std::vector<uint8_t>(banners, banners + strlen(banners)));

    // btcriver: three rows, two of one second, and a row without columns.
    const char* river = "5," "1111111111111111111111111111111111111111111111111111111111111111"
                        ",,,,,,250000000,x,99999999\n5,ff,,,,,,-3,\xE9,1\n9\n";
    write_file("dat/btcriver/data.csv", std::vector<uint8_t>(river, river + strlen(river)));

    static picture shared{};
    gfx_pic_create32(&shared, 40, 30);
    for (int32_t i = 0; i < 40 * 30; i++)
        pic_px32(&shared)[i] = (uint32_t)i * 2654435761u;
    gfx_imgcache_add(&shared, "fuzz\\shared.tga", "fuzz");
    // capture: a fake device of the frame size, which never delivers.
    static capture_fake_scope camera(PLAT_CAPTURE_XBGR32, W, H);
    // geoplay: its list and stroke videos as committed.
    geoplay_read = read_asset;
    for (const fuzz_source& s : sources) {
        module_ctx ctx{};
        ctx.name = s.name;
        s.proc(MOD_CMD_INIT, &ctx);
    }
    for (const fuzz_source& s : sources) {
        module_ctx ctx{};
        ctx.name = s.name;
        s.proc(MOD_CMD_INIT_DONE, &ctx);
    }
    // tq-3d: named entries in memory (the pack's loaders find no models
    // here), two of them one animator.
    const char* models = "a.3d,is,300\nbb.3d,if,200\nccc.3d\nx.3d\n";
    const tq3d_loaders fakes = {fuzz_tiny_model, fuzz_tiny_model};
    tq3d_list_parse(models, (int32_t)strlen(models), &fakes);
    // vectvid and gridconnect: their videos and models as committed (the
    // pack's loaders find nothing here).
    for (int32_t i = 0; i < VECTVID_VIDEOS; i++) {
        vectvid_video& v = vectvid_videos[i];
        v.size = read_asset(i ? "demos/needlewood/aviplay3.vec" : "demos/needlewood/aviplay.vec", &v.bytes);
        v.frames = vec_tri_index_frames(v.bytes, v.size, v.index);
    }
    for (const auto& [name, model] : {std::pair<const char*, model3d*>{"demos/needlewood/lotus.3d", &vectvid_model},
                                      {"gridconnect/grid.3d", &gridconnect_model}}) {
        uint8_t* bytes = nullptr;
        const int32_t n = read_asset(name, &bytes);
        if (n < 0 || !model3d_parse(bytes, (size_t)n, model))
            abort();
        free(bytes);
    }
}

// One input's work once the source and time are chosen: a fresh instance,
// the lines loaded one by one, two ticks and renders, the save.
void play(const fuzz_source& src, const std::string& rest)
{
    module_ctx ctx{};
    ctx.slot = SLOT;
    src.proc(MOD_CMD_RESET, &ctx);
    if (ctx.state_size <= 0 || ctx.state_size > (int32_t)sizeof instance)
        abort();
    memcpy(instance, ctx.state_block, (size_t)ctx.state_size);

    size_t at = 0;
    while (at <= rest.size()) {
        size_t end = rest.find('\n', at);
        if (end == std::string::npos)
            end = rest.size();
        std::string line = rest.substr(at, end - at);
        ctx = {};
        ctx.slot = SLOT;
        ctx.instance = instance;
        ctx.line = line.c_str();
        src.proc(MOD_CMD_LOAD_LINE, &ctx);
        at = end + 1;
    }

    for (int frame = 0; frame < 2; frame++) {
        ctx = {};
        ctx.slot = SLOT;
        ctx.instance = instance;
        ctx.target = &layer;
        ctx.arg = src.tick;
        src.proc(MOD_CMD_TICK, &ctx);
        src.proc(MOD_CMD_RENDER, &ctx);
        engine_time_ms = (int32_t)((uint32_t)engine_time_ms + 40);
    }
    ctx.line_writer = noop_writer;
    src.proc(MOD_CMD_SAVE, &ctx);
    // The clip player's instance holds its reader open until it leaves.
    if (src.proc == src_aviplay_proc)
        src.proc(MOD_CMD_RELEASE, &ctx);
}

}  // namespace

// Once, before any input: the scenes' set-up is not timed as an input's.
// Then every source plays an empty input, so the tables and buffers each
// makes on its first frame are there before the first input: an input that
// ends with more blocks than it began with makes libFuzzer scan the whole
// heap for leaks.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    prepare();
    for (const fuzz_source& src : sources) {
        engine_time_ms = 0;
        play(src, std::string());
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz_reader in{data, size};
    const fuzz_source& src = sources[in.u8() % source_count];
    engine_time_ms = in.i32();
    play(src, std::string((const char*)in.p, in.n));
    return 0;
}
