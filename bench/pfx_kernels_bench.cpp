// The posteffect kernels on 1920 x 1080 frames: pixels per second and time
// per byte touched as a multiple of memcpy's ("x_memcpy", 1 = as fast as
// copying) in the same run. Loops of the kernel sets run once with the set
// in use and once with the reference; whole kernel calls run as the effects
// call them. A new kernel is one row in set_rows() or call_rows().
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "bench/bench_ratio.h"
#include "app/engine_state.h"
#include "app/mem.h"
#include "gfx/coltab.h"
#include "platform/plat_rand.h"
#include "posteffects/kernels/pfx_k_3dsphere.h"
#include "posteffects/kernels/pfx_k_block_swap.h"
#include "posteffects/kernels/pfx_k_block_div.h"
#include "posteffects/kernels/pfx_k_blur.h"
#include "posteffects/kernels/pfx_k_box_average.h"
#include "posteffects/kernels/pfx_k_contour.h"
#include "posteffects/kernels/pfx_k_emboss.h"
#include "posteffects/kernels/pfx_k_emboss_blur.h"
#include "posteffects/kernels/pfx_k_luma_grid.h"
#include "posteffects/kernels/pfx_k_luma.h"
#include "posteffects/kernels/pfx_k_median.h"
#include "posteffects/kernels/pfx_k_modulo.h"
#include "posteffects/kernels/pfx_k_paint.h"
#include "posteffects/kernels/pfx_k_resize.h"
#include "posteffects/kernels/pfx_k_sort.h"
#include "posteffects/kernels/pfx_k_squeeze.h"
#include "posteffects/kernels/pfx_k_vertical3d.h"
#include "posteffects/kernels/pfx_kernels.h"

namespace {

const int W = 1920, H = 1080;
const size_t N = (size_t)W * H;

// A camera-like source (smooth slopes with noise), a work frame, the
// channels' scratch frames and an emboss lookup.
struct Frames {
    std::vector<uint32_t> src, work, copy, scratch[FX_FRAME_COUNT];
    std::vector<uint8_t> lut;
    // The resize's taps for the window of zoom amount 200 and a ring of six
    // resampled rows.
    std::vector<pfx_rs_tap> tx, ty;
    std::vector<int16_t> ring;
    pfx_zoom_window win;
    uint16_t cells[PFX_LUMA_RAMP], cells8[256];
    uint8_t dist[PFX_LUMA_RAMP], dist8[256], gain[512];
    uint8_t ramp_x[W], ramp_y[H], dither16[256];
    const uint8_t *hue_keep, *hue_put;
    uint8_t lift[768], lift8[256];   // vertical 3D at level 180
    Frames()
    {
        frame_width = W;
        frame_height = H;
        src.resize(N + W);
        for (int y = 0; y <= H; y++)
            for (int x = 0; x < W; x++) {
                uint32_t p = 0;
                for (int k = 0; k < 4; k++) {
                    int v = (x * (k + 1) / 5 + y * (4 - k) / 7 + (crt_rand() & 15)) & 0x1FF;
                    p |= (uint32_t)(v > 255 ? 511 - v : v) << (8 * k);
                }
                src[(size_t)y * W + x] = p;
            }
        work = copy = src;
        for (auto& s : scratch) {
            s = src;
        }
        for (int i = 0; i < FX_FRAME_COUNT; i++)
            fx_frames[i] = scratch[i].data();
        lut.resize(512 * 512);
        pfx_k_emboss_table(lut.data(), 0, 0, 100);
        win = pfx_k_zoom_window(200);
        tx.resize(W);
        ty.resize(H);
        pfx_k_resize_taps(tx.data(), W, win.cw);
        pfx_k_resize_taps(ty.data(), H, win.ch);
        ring.resize(6 * 4 * (size_t)W);
        for (int i = 0; i < PFX_LUMA_RAMP; i++) {
            cells[i] = (uint16_t)(1 + 16 * i / 767);
            dist[i] = (uint8_t)(16 * i / 767);
        }
        for (int i = 0; i < 256; i++) {
            cells8[i] = (uint16_t)(1 + 16 * i / 255);
            dist8[i] = (uint8_t)(16 * i / 255);
        }
        for (int d = -256; d < 256; d++)
            gain[d + 256] = (uint8_t)(d >= 0 ? 64 * d / 255 : 64 * (-d - 1) / 255);
        for (int i = 0; i < 256; i++)
            dither16[i] = (uint8_t)(i * 97);
        pfx_modulo_ramp(ramp_x, W, 1);
        pfx_modulo_ramp(ramp_y, H, 1);
        coltab_build(nullptr, 0);
        coltab_rows rows = coltab_mix_rows(coltab, 200 % 128);
        hue_keep = rows.keep;
        hue_put = rows.put;
        for (int i = 0; i < 768; i++)
            lift[i] = (uint8_t)(i / 3 * 180 / 255);
        for (int i = 0; i < 256; i++)
            lift8[i] = (uint8_t)(i * 180 / 255);
        pfx_k_3dsphere_init();
        pfx_k_block_div_tables();
    }
};

Frames& frames()
{
    static Frames f;
    return f;
}

// Seconds memcpy takes per byte touched (read plus written), best of a few
// copies of one frame.
double memcpy_seconds_per_byte()
{
    static double s = [] {
        Frames& f = frames();
        return bench_memcpy_best(f.copy.data(), f.src.data(), 4 * N) / (8.0 * N);
    }();
    return s;
}

// One row: frame bytes read and written per pixel, and the call.
struct Row {
    const char* name;
    int bytes_per_pixel;
    std::function<void(const pfx_kernels*)> run;
};

void run_row(benchmark::State& state, const Row& row, const pfx_kernels* k)
{
    memcpy_seconds_per_byte();
    for (auto _ : state) {
        row.run(k);
        benchmark::ClobberMemory();
    }
    double px = (double)N * state.iterations();
    state.counters["Mpix/s"] = benchmark::Counter(px / 1e6, benchmark::Counter::kIsRate);
    state.counters["x_memcpy"] = benchmark::Counter(px * row.bytes_per_pixel * memcpy_seconds_per_byte(),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Loops of the kernel sets (source frame to work frame).
std::vector<Row> set_rows()
{
    Frames& f = frames();
    uint32_t *d = f.work.data(), *s = f.src.data();
    std::vector<Row> rows = {
        {"memcpy", 8, [&f](const pfx_kernels*) { memcpy(f.copy.data(), f.src.data(), 4 * N); }},
    };
    static const char* const blurs[6] = {"blur1", "blur2", "blur3", "blur4", "blur5", "blur6"};
    for (int b = 0; b < 6; b++)
        rows.push_back({blurs[b], 8, [=](const pfx_kernels* k) { k->blur[b](d, s, W, H); }});
    std::vector<Row> more = {
        {"emboss", 8, [&f, d, s](const pfx_kernels* k) { k->emboss(d, s, f.lut.data(), W, H); }},
        {"emboss_blur", 8, [&f, d, s](const pfx_kernels* k) { k->emboss_blur(d, s, f.gain + 256, W, H); }},
        {"luma_pixel_luma", 8, [&f, d, s](const pfx_kernels* k) { k->luma_pixel_luma(d, s, f.cells, W, H); }},
        {"luma_pixel_rgb", 8, [&f, d, s](const pfx_kernels* k) { k->luma_pixel_rgb(d, s, f.cells8, W, H); }},
        {"luma_blur_luma", 8, [&f, d, s](const pfx_kernels* k) { k->luma_blur_luma(d, s, f.dist, W, H, 0, H); }},
        {"luma_blur_rgb", 8, [&f, d, s](const pfx_kernels* k) { k->luma_blur_rgb(d, s, f.dist8, W, H); }},
        {"contour_luma_16", 8, [d, s](const pfx_kernels* k) { k->contour_luma(d, s, 16, W, H); }},
        {"contour_rgb_16", 8, [d, s](const pfx_kernels* k) { k->contour_rgb(d, s, 16, W, H); }},
        // Both passes of the zoom's resize at amount 200 (each source row
        // resampled once, as the kernel's ring does).
        {"resize_200", 8, [&f, d, s](const pfx_kernels* k) {
             int held = -1;
             for (int y = 0; y < H; y++) {
                 const int16_t* rows[6];
                 for (int t = 0; t < 6; t++) {
                     int r = std::min(std::max(f.ty[y].first + t, 0), f.win.ch - 1);
                     int16_t* slot = f.ring.data() + (size_t)(r % 6) * 4 * W;
                     if (r > held) {
                         k->resize_row(slot, s + (size_t)(f.win.y0 + r) * W + f.win.x0, f.tx.data(), W);
                         held = r;
                     }
                     rows[t] = slot;
                 }
                 k->resize_col(d + (size_t)y * W, rows, f.ty[y].w, W);
             }
         }},
        {"median_rows_1", 8, [d, s](const pfx_kernels* k) { k->median_rows(d, s, W, H, 1); }},
        {"median_rows_2", 8, [d, s](const pfx_kernels* k) { k->median_rows(d, s, W, H, 2); }},
        {"median_rows_16", 8, [d, s](const pfx_kernels* k) { k->median_rows(d, s, W, H, 16); }},
        {"median_rows_127", 8, [d, s](const pfx_kernels* k) { k->median_rows(d, s, W, H, 127); }},
        {"median_cols_1", 8, [d, s](const pfx_kernels* k) { k->median_cols(d, s, W, H, 1); }},
        {"median_cols_2", 8, [d, s](const pfx_kernels* k) { k->median_cols(d, s, W, H, 2); }},
        {"median_cols_16", 8, [d, s](const pfx_kernels* k) { k->median_cols(d, s, W, H, 16); }},
        // In place on the work frame (its content stays a picture of the
        // same kind from call to call).
        {"negate", 8, [d](const pfx_kernels* k) { k->negate(d, N); }},
        {"difference_light", 16, [&f, d](const pfx_kernels* k) { k->difference(d, f.copy.data(), 1, N); }},
        // From a fresh copy of the source: remainders shrink the bytes.
        {"modulo_tent_copy", 16, [&f, d](const pfx_kernels* k) {
             memcpy(d, f.src.data(), 4 * N);
             k->modulo(d, f.ramp_x, f.ramp_y, W, H);
         }},
        {"hue_200", 8, [&f, d](const pfx_kernels* k) { k->hue(d, f.hue_keep, f.hue_put, 1, N); }},
        {"posterize_64", 8, [d](const pfx_kernels* k) { k->posterize(d, 64, N); }},
        // From a fresh copy of the source: the dither leaves two colours.
        {"dither_16_copy", 16, [&f, d](const pfx_kernels* k) {
             memcpy(d, f.src.data(), 4 * N);
             k->dither(d, f.dither16, 16, 0xFFFFFFu, 0, W, H);
         }},
        {"tile_rows_64", 8, [d](const pfx_kernels* k) {
             for (int i = 0; i < 64; i++)
                 k->tile_rows(d + (size_t)i * W, d + (size_t)(H - 1 - i) * W, W, 0xFF0000u - 0x3FC0u * i, 0x3FC0u * i);
         }},
        {"v3d_line_luma", 8, [&f, d, s](const pfx_kernels* k) { k->v3d_line_luma(d, s, f.lift, W, H); }},
        {"v3d_line_rgb", 8, [&f, d, s](const pfx_kernels* k) { k->v3d_line_rgb(d, s, f.lift8, W, H); }},
        {"v3d_wire_luma", 8, [&f, d, s](const pfx_kernels* k) { k->v3d_wire_luma(d, s, f.lift, W, H); }},
        {"v3d_wire_rgb", 8, [&f, d, s](const pfx_kernels* k) { k->v3d_wire_rgb(d, s, f.lift8, W, H); }},
        {"v3d_alfa_luma", 8, [&f, d, s](const pfx_kernels* k) { k->v3d_alfa_luma(d, s, f.lift, coltab, W, H); }},
    };
    rows.insert(rows.end(), more.begin(), more.end());
    return rows;
}

void median_call(int level, int type)
{
    Frames& f = frames();
    memcpy(f.copy.data(), f.src.data(), 4 * N);
    pfx_k_median(f.work.data(), f.copy.data(), level, type);
}

// Whole kernel calls on a channel's frame, as the effects make them (the
// frame pointer ends on either buffer; the content stays a blurred or
// embossed picture of the same kind).
std::vector<Row> call_rows()
{
    Frames& f = frames();
    static uint32_t* frame = f.work.data();
    return {
        {"call_blur4_border", 8, [](const pfx_kernels*) {
             pfx_k_blur4(&frame, 0);
             pfx_k_blur_border(frame, 2);
         }},
        {"call_img_blur_down", 8, [&f](const pfx_kernels*) { img_blur_down(f.src.data(), f.work.data()); }},
        {"call_emboss_normal", 20, [&f](const pfx_kernels*) {
             pfx_k_emboss(&frame, 1, f.lut.data(), PFX_EMBOSS_NORMAL, 100);
         }},
        // With a fresh copy of the source each time: 8 bytes of copy, 8 of
        // contour, 4 of clearing and 12 of the saturating add.
        {"call_contour_luma_add", 32, [](const pfx_kernels*) {
             memcpy(frame, frames().src.data(), 4 * N);
             pfx_k_countour_luma(&frame, 2, 64, 1);
         }},
        {"call_zoom_resize_200", 8, [&f](const pfx_kernels*) { pfx_k_zoom_resize(f.work.data(), f.src.data(), 200); }},
        {"call_zoom_resize_900", 8, [&f](const pfx_kernels*) { pfx_k_zoom_resize(f.work.data(), f.src.data(), 900); }},
        // The median may use its source as work space: on a fresh copy of
        // the source (8 bytes of copy, 8 of median).
        {"call_median_hor_1", 16, [](const pfx_kernels*) { median_call(1, 0); }},
        {"call_median_hor_16", 16, [](const pfx_kernels*) { median_call(16, 0); }},
        {"call_median_hor_127", 16, [](const pfx_kernels*) { median_call(127, 0); }},
        {"call_median_ver_1", 16, [](const pfx_kernels*) { median_call(1, 1); }},
        {"call_median_ver_16", 16, [](const pfx_kernels*) { median_call(16, 1); }},
        {"call_median_ver_127", 16, [](const pfx_kernels*) { median_call(127, 1); }},
        // The sorts on a fresh copy of the source: 8 bytes of copy, 8 of sort.
        {"call_pixel_sort_rgb_asc", 16, [&f](const pfx_kernels*) {
             memcpy(f.work.data(), f.src.data(), 4 * N);
             pfx_k_pixel_sort(f.work.data(), PFX_PSORT_RGB_ASC);
         }},
        {"call_pixel_sort_rgb_dsc", 16, [&f](const pfx_kernels*) {
             memcpy(f.work.data(), f.src.data(), 4 * N);
             pfx_k_pixel_sort(f.work.data(), PFX_PSORT_RGB_DSC);
         }},
        {"call_pixel_sort_gray_asc", 16, [&f](const pfx_kernels*) {
             memcpy(f.work.data(), f.src.data(), 4 * N);
             pfx_k_pixel_sort(f.work.data(), PFX_PSORT_GRAY_ASC);
         }},
        // Clearing, then the blocks moved: 12 bytes a pixel.
        {"call_block_swap_sqr_64", 12, [&f](const pfx_kernels*) {
             pfx_k_block_swap(f.work.data(), f.src.data(), f.copy.data(), PFX_BSWAP_SQR, 64, 0, 256, 0, 23);
         }},
        {"call_block_swap_hor_32", 12, [&f](const pfx_kernels*) {
             pfx_k_block_swap(f.work.data(), f.src.data(), f.copy.data(), PFX_BSWAP_HOR, 32, 0, 256, 0, 23);
         }},
        // 8 bytes of the pixel's ray and distance, 4 read and 4 written.
        {"call_3dsphere_light_200", 16, [](const pfx_kernels*) { pfx_k_3dsphere(&frame, 1, 200, 0); }},
        {"call_3dsphere_dark_90", 16, [](const pfx_kernels*) { pfx_k_3dsphere(&frame, 1, 90, 1); }},
        {"call_vertical3d_line_luma", 8, [](const pfx_kernels*) { pfx_k_vertical3d_line_luma(&frame, 1, 180); }},
        // The output frame averaged into the scratch frame and exchanged,
        // means from the division tables.
        {"call_box_average_4", 8, [](const pfx_kernels*) {
             out_frame = frame;
             pfx_k_box_average(nullptr, 1, 4);
             frame = out_frame;
         }},
        // Shrinks to a quarter of each side: 16 bytes read per destination
        // pixel, counted per source pixel (a sixteenth of them written).
        {"call_shrink4x4_rgb32", 4, [&f](const pfx_kernels*) {
             img_shrink4x4_rgb32(f.work.data(), W / 4, H / 4, f.src.data(), W, H, 0);
         }},
        // The net of 12,096 lines over the picture at the picslicer's
        // ranges (8 bytes: sampling aside, the lines touch a small share).
        {"call_luma_grid_lines", 8, [&f](const pfx_kernels*) {
             static const uint8_t colour[3] = {255, 200, 40};
             memcpy(f.work.data(), f.src.data(), 4 * N);
             img_luma_grid_lines(f.work.data(), 0, 0, 0, 2000, 2000, 10, 10, -2000, 2000, colour, 255);
         }},
        // The AVI player's settings: 400 walks of up to 75 segments on a
        // cleared frame (4 bytes of clearing).
        {"call_paint_strokes_walk", 4, [&f](const pfx_kernels*) {
             memset(f.work.data(), 0, 4 * N);
             crt_srand(4242);
             img_paint_strokes(f.work.data(), 0, f.src.data(), 400, 75, GPF_SHADER_WALK, 255, 1, 8, 16, 0, 360, 360, 10,
                               0, nullptr);
         }},
        {"call_shrink4x4_gray8", 1, [&f](const pfx_kernels*) {
             img_shrink4x4_gray8(f.work.data(), W / 4, H / 4, f.src.data(), W, H, 0);
         }},
    };
}

int register_all()
{
    const pfx_kernels* active = pfx_kernels_active();
    for (const Row& row : set_rows()) {
        benchmark::RegisterBenchmark((std::string(row.name) + "/" + active->name).c_str(), run_row, row, active)
            ->Unit(benchmark::kMillisecond);
        if (strcmp(row.name, "memcpy") != 0)
            benchmark::RegisterBenchmark((std::string(row.name) + "/ref").c_str(), run_row, row, &pfx_kernels_ref)
                ->Unit(benchmark::kMillisecond);
    }
    for (const Row& row : call_rows())
        benchmark::RegisterBenchmark(row.name, run_row, row, active)->Unit(benchmark::kMillisecond);
    return 0;
}

const int registered = register_all();

}  // namespace
