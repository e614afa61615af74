// zelvane_vecgen <assets folder>: paints moving pictures with the brush-
// stroke painter as the clip player does in paint mode, records the strokes
// with its recorder and puts the recordings below the assets folder:
// "demos/needlewood/aviplay.vec" and "aviplay3.vec" (grey triangles),
// "geoplay/rings.vec" and "geoplay/waves.vec" (strokes) with
// "geoplay/list.txt".
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/engine_state.h"
#include "gfx/coltab.h"
#include "platform/plat_rand.h"
#include "posteffects/kernels/pfx_k_paint.h"
#include "r3d/r3d_row_table.h"
#include "sources/video/vecvideo/vecvideo.h"

namespace fs = std::filesystem;

namespace {

// The recording size: coordinates are stored relative to it, so a small
// size records the same strokes a large one would, only coarser.
const int32_t kW = 256, kH = 144;

// A picture of frame f as 0x00RRGGBB at (x, y).
typedef std::function<uint32_t(int32_t f, int32_t x, int32_t y)> picture_fn;

uint32_t grey(double v)
{
    const uint32_t g = (uint32_t)(v < 0 ? 0 : v > 255 ? 255 : v);
    return g << 16 | g << 8 | g;
}

uint32_t rgb(double r, double g, double b)
{
    auto c = [](double v) { return (uint32_t)(v < 0 ? 0 : v > 255 ? 255 : v); };
    return c(r) << 16 | c(g) << 8 | c(b);
}

// A bright disc crossing a banded sky over a dark hill, in few grey levels so
// that the painter's triangles find their colours.
uint32_t moon(int32_t f, int32_t x, int32_t y, double top)
{
    const double cx = 30 + f * 3.3, cy = 50 + 20 * std::sin(f * 0.1);
    if (std::hypot(x - cx, y - cy) < 24)
        return grey(top);
    const double hill = 110 + 14 * std::sin(x * 0.04 + f * 0.05);
    if (y > hill)
        return grey(top * 0.2);
    return grey(top * (0.35 + 0.15 * ((y / 24 + f / 10) % 3)));
}

// Coloured rings widening from a wandering middle.
uint32_t rings(int32_t f, int32_t x, int32_t y)
{
    const double cx = 128 + 60 * std::sin(f * 0.08), cy = 72 + 30 * std::cos(f * 0.11);
    const int32_t band = (int32_t)(std::hypot(x - cx, y - cy) / 12 - f * 0.4) & 3;
    static const uint32_t colours[4] = {0xE04020, 0x20A0E0, 0xF0D040, 0x302060};
    return colours[band];
}

// Diagonal stripes of three colours drifting across.
uint32_t waves(int32_t f, int32_t x, int32_t y)
{
    const double s = x + y + 18 * std::sin(y * 0.05 + f * 0.2) + f * 4;
    const int32_t band = (int32_t)(s / 20) % 3;
    return band == 0 ? rgb(40, 200, 90) : band == 1 ? rgb(230, 230, 240) : rgb(200, 40, 120);
}

// How a recording is painted: the painter's stroke type, strokes a frame,
// steps of a walk, and the distances searched for a similar colour.
struct paint_setting {
    int32_t shader, steps, walk_steps, near, far;
};

// Paints frames of the picture and records them; the recording is moved to
// out below the assets folder.
bool record(const std::string& assets, const std::string& out, int32_t frames, const paint_setting& p,
            const picture_fn& pic)
{
    vec_rec_forget();
    std::vector<uint32_t> source((size_t)kW * (kH + 1)), target(source.size());
    uint32_t thumb[VEC_THUMB_W * VEC_THUMB_H];
    for (int32_t f = 0; f < frames; f++) {
        for (int32_t y = 0; y < kH; y++)
            for (int32_t x = 0; x < kW; x++)
                source[(size_t)y * kW + x] = pic(f, x, y);
        for (int32_t r = 0; r < VEC_THUMB_H; r++)
            for (int32_t c = 0; c < VEC_THUMB_W; c++)
                thumb[r * VEC_THUMB_W + c] =
                    source[(size_t)((r * 2 + 1) * kH / (2 * VEC_THUMB_H)) * kW + (c * 2 + 1) * kW / (2 * VEC_THUMB_W)];
        std::fill(target.begin(), target.end(), 0);
        crt_srand((uint32_t)(1000 + f));
        src_aviplay_vec_thumb(0, thumb);
        img_paint_strokes(target.data(), 0, source.data(), p.steps, p.walk_steps, p.shader, 255, 1, p.near, p.far, 0,
                          360, 360, 12, 0, src_aviplay_vec_writers[0]);
        src_aviplay_vec_end_frame(0);
    }
    src_aviplay_vec_close(0);
    const char* made = p.shader == GPF_SHADER_TRIANGLE ? "dat/aviplay.vec" : "dat/dupwell.vec";
    const fs::path to = fs::path(assets) / out;
    std::error_code ec;
    fs::create_directories(to.parent_path(), ec);
    fs::copy_file(made, to, fs::copy_options::overwrite_existing, ec);
    fs::remove(made);
    if (ec) {
        fprintf(stderr, "vecgen: %s: %s\n", out.c_str(), ec.message().c_str());
        return false;
    }
    printf("%s: %ju bytes\n", out.c_str(), (uintmax_t)fs::file_size(to));
    return true;
}

}   // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: zelvane_vecgen <assets folder>\n");
        return 2;
    }
    const std::string assets = fs::absolute(argv[1]).string();
    // The recorder writes below "dat/" of the current folder: a folder of
    // our own.
    char work[] = "/tmp/zelvane_vecgen.XXXXXX";
    if (!mkdtemp(work) || chdir(work) != 0 || !fs::create_directory("dat")) {
        fprintf(stderr, "vecgen: no work folder\n");
        return 1;
    }
    frame_width = kW;
    frame_height = kH;
    coltab_build(nullptr, 0);
    r3d_init_row_table();
    const paint_setting triangles = {GPF_SHADER_TRIANGLE, 400, 1, 6, 16};
    const paint_setting walks = {GPF_SHADER_WALK, 150, 12, 3, 8};
    bool ok = record(assets, "demos/needlewood/aviplay.vec", 64, triangles,
                     [](int32_t f, int32_t x, int32_t y) { return moon(f, x, y, 240); });
    // The second video is drawn brighter by the player: darker greys.
    ok = ok && record(assets, "demos/needlewood/aviplay3.vec", 48, triangles,
                      [](int32_t f, int32_t x, int32_t y) { return moon(47 - f, kW - 1 - x, y, 150); });
    ok = ok && record(assets, "geoplay/rings.vec", 32, walks, rings);
    ok = ok && record(assets, "geoplay/waves.vec", 32, walks, waves);
    if (ok) {
        FILE* f = fopen((fs::path(assets) / "geoplay/list.txt").c_str(), "wb");
        ok = f && fputs("; geoplay: stroke videos recorded from the clip player's painter\r\n"
                        "rings.vec\r\n"
                        "waves.vec\r\n",
                        f) >= 0;
        ok = f && fclose(f) == 0 && ok;
    }
    fs::remove_all(work);
    return ok ? 0 : 1;
}
