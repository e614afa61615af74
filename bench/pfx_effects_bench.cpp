// The posteffects' process functions and their kernels on 1920 x 1080
// frames, each call timed against a memcpy of one frame in the same run
// ("x_memcpy": 1 is as fast as copying one frame; "ms": one call). The engine is started
// once; every row runs on channel 1 from the channel defaults with its own
// settings, as the pipeline calls the effect. A new effect is one row in
// effect_rows(), a kernel call one row in kernel_rows(); the kernels that
// exchange the frame with the channel's scratch frame have their call rows
// in pfx_kernels_bench.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/engine_state.h"
#include "app/mem.h"
#include "bench/bench_frames.h"
#include "gfx/coltab.h"
#include "gfx/img_mix.h"
#include "gfx/imgcache.h"
#include "gfx/picture.h"
#include "mixer/fader_maps.h"
#include "posteffects/effects/pfx_fx.h"
#include "posteffects/effects/pfx_fx_snap.h"
#include "posteffects/kernels/pfx_font.h"
#include "posteffects/kernels/pfx_k_anaglyph.h"
#include "posteffects/kernels/pfx_k_difference.h"
#include "posteffects/kernels/pfx_k_hue.h"
#include "posteffects/kernels/pfx_k_modulo.h"
#include "posteffects/kernels/pfx_k_raster.h"
#include "posteffects/kernels/pfx_k_row.h"
#include "posteffects/kernels/pfx_k_tile.h"
#include "posteffects/pfx_buffers.h"
#include "posteffects/pfx_maps.h"
#include "posteffects/pfx_proc.h"

namespace {

// Every frame here is 1920 x 1080, so N is 2073600 pixels and one copy moves 4 * N = 8294400
// bytes. CHANNEL picks the scratch frame, the kept frames and the record that are used, so the
// setup, the effect rows and the kernel rows have to agree on it.
const int W = 1920, H = 1080, CHANNEL = 1;
const size_t N = (size_t)W * H;

// The engine's frames this bench needs, the posteffects started, a random
// picture and its copy.
struct Engine {
    // These vectors own the pixels that the engine's global frame pointers refer to, so none of
    // them may be resized once the constructor has run. src is the untouched picture, from which
    // work is refilled before each timed call, and copy is only the target of the reference
    // memcpy.
    std::vector<uint32_t> scratch[FX_FRAME_COUNT + TMP_FRAME_COUNT], src, work, copy;
    std::vector<uint8_t> map, grey;
    picture pics[2];
    // The frame now being worked on, at first work's storage. run() hands over its address, so an
    // effect can put another buffer in its place. Code that needs the current frame must go
    // through this pointer and not through work.
    uint32_t* frame;
    // The one settings record, shared by all effect rows and passed to the effect as its instance.
    // Whatever an effect writes into it stays there for the next call, until settings() fills it
    // again.
    pfx_record rec;
    Engine()
    {
        // The size is set before the colour tables and the posteffects start, so that whatever
        // they derive from it is made for the frames allocated below.
        frame_width = W;
        frame_height = H;
        // N + W pixels are one row more than the picture: 1081 rows of 1920. The copies and
        // refills move N pixels only, so the spare row of these scratch frames starts at zero and
        // is not refilled.
        for (auto& s : scratch)
            s.assign(N + W, 0);
        // The array is shared out in order: the first FX_FRAME_COUNT buffers become the effects'
        // frames and the rest the temporary ones, hence the offset in the second loop.
        for (int i = 0; i < FX_FRAME_COUNT; i++)
            fx_frames[i] = scratch[i].data();
        for (int i = 0; i < TMP_FRAME_COUNT; i++)
            tmp_frames[i] = scratch[FX_FRAME_COUNT + i].data();
        coltab_build(nullptr, 0);
        module_ctx ctx{};
        // The start comes before the copies into the shot, feedback and merge frames below, since
        // those pointers must already lead to frames when memcpy writes through them.
        pfx_proc(MOD_CMD_INIT, &ctx);
        bench_random_frame(src, N + W);
        work = copy = src;
        frame = work.data();
        // The three kept frames of the channel get the same random picture, so the held
        // screenshot, feedback and merge rows have real pixels to read from the first call, with
        // no earlier frame having been captured.
        for (uint32_t* kept : {pfx_shot_frames[CHANNEL], pfx_feedback_frames[CHANNEL], pfx_merge_frames[CHANNEL]})
            memcpy(kept, src.data(), 4 * N);
        // An 8 x 8 font of 64 glyphs, inked more toward the end.
        const int glyphs = 64;
        uint8_t* font = (uint8_t*)malloc(8 * glyphs);
        // The mask leaves glyph g its leftmost g % 9 columns: glyph 0 is shifted by 8 and blank,
        // glyph 1 keeps 0x80, glyph 8 keeps all eight columns, and glyph 9 is blank again. The ink
        // inside the mask is random, taken from every 97th pixel; the largest index, 511 * 97 =
        // 49567, is well inside the picture.
        for (int i = 0; i < 8 * glyphs; i++)
            font[i] = (uint8_t)(src[(size_t)i * 97] >> 5) & (uint8_t)(0xFF << (8 - (i / 8) % 9));
        pfx_font_add("bench.fnt", "8x8", font, 8 * glyphs);
        // A fader map from the picture's bytes; the overlay's pictures: the
        // random picture whole and a 960 x 540 8-bit one.
        map.resize(N);
        // Bits 9 to 16 of the pixel make the map value, so it straddles two colour bytes: the
        // upper seven bits of the second byte, with the lowest bit of the third on top.
        for (size_t i = 0; i < N; i++)
            map[i] = (uint8_t)(src[i] >> 9);
        // The map only points at the vector's bytes. The engine object must therefore live as long
        // as the fader maps are in use, which its static storage in engine() provides.
        fader_maps[0].map = {PIC_8BIT, W, H, map.data(), nullptr, nullptr, 0};
        fader_map_count = 1;
        grey.resize((size_t)960 * 540);
        for (size_t i = 0; i < grey.size(); i++)
            grey[i] = (uint8_t)src[i];
        // The full picture shares src's storage instead of copying it. Anything that wrote into
        // this cached picture would also change the source that timed() restores frames from.
        pics[0] = {PIC_32BIT, W, H, src.data(), nullptr, nullptr, 0};
        pics[1] = {PIC_8BIT, 960, 540, grey.data(), nullptr, nullptr, 0};
        gfx_imgcache_add(&pics[0], "bench_full", "bench");
        gfx_imgcache_add(&pics[1], "bench_grey", "bench");
        // The list is refreshed after both pictures are in the cache, so that it can take in both.
        // The overlay rows choose from it by number.
        pfx_picture_list_refresh();
    }
    // The channel's defaults with a row's settings.
    void settings(const std::function<void(pfx_record&)>& set)
    {
        // The reset leaves the channel's defaults in pfx_work. They are copied to rec before the
        // row's lambda changes them, so a row states only what differs from the defaults and
        // nothing carries over from the row that ran before.
        module_ctx ctx{};
        ctx.slot = CHANNEL;
        pfx_proc(MOD_CMD_RESET, &ctx);
        rec = pfx_work;
        set(rec);
    }
    void run(void (*fx)(module_ctx*))
    {
        // The context is built anew for each call, but instance and target point at the members
        // rec and frame, so a changed phase or an exchanged frame pointer outlives the call.
        module_ctx ctx{};
        ctx.slot = CHANNEL;
        ctx.instance = &rec;
        ctx.target = &frame;
        fx(&ctx);
    }
};

Engine& engine()
{
    // Built at the first call and not while the program's globals are initialised. Registering the
    // rows only stores their lambdas, so the engine starts when the first benchmark actually runs.
    static Engine e;
    return e;
}

void copy_frame()
{
    Engine& e = engine();
    memcpy(e.copy.data(), e.src.data(), 4 * N);
    // Nothing reads copy afterwards. The clobber makes the compiler treat its bytes as observed,
    // so the memcpy can't be dropped from the measurement.
    benchmark::ClobberMemory();
}

// Without a data pack no offset pair loads: pair 0 then pulls every pixel
// toward a swirl drawn here, with its full-strength table.
void offset_pair()
{
    // A count above zero means that pairs were loaded or that an earlier row already built this
    // one. Both offset rows call this function, and the benchmark library may run a row several
    // times, so repeated calls must cost nothing.
    if (pfx_offset_count > 0)
        return;
    pfx_offset_pair& p = pfx_offset_pairs[0];
    // If an allocation fails the count stays 0, so pair 0 is not announced as ready and a later
    // call tries again.
    if (!gfx_pic_create8(&p.first, W, H) || !gfx_pic_create8(&p.second, W, H) || !mem_alloc(&p.table, 4 * N, 1))
        return;
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++) {
            // Both maps are slopes that wrap at 256, the first steep across and the second steep
            // down. At x = 960, y = 80 the first holds 127 + 10 = 137 and the second 18 + 120 =
            // 138. At x = 1919, y = 1079 the first sum is 254 + 134 = 388, stored as 132.
            pic_px8(&p.first)[(size_t)y * W + x] = (uint8_t)((x * 255 / W + y / 8) & 255);
            pic_px8(&p.second)[(size_t)y * W + x] = (uint8_t)((y * 255 / H + x / 8) & 255);
        }
    offset_table_build(&p, p.table, 255, 1);
    // The count goes up last, after the maps and the table are filled, so the pair is counted only
    // when it is complete.
    pfx_offset_count = 1;
}

// Zoom2x held at one step of its transition.
void zoom2x_step3(module_ctx* ctx)
{
    ((pfx_record*)ctx->instance)->zoom2x_phase = 3;
    // The phase is written before every call because the record persists between calls. Should the
    // effect move the phase on, each timed call would otherwise measure a different step.
    pfx_fx_zoom2x(ctx);
}

// A snapshot on every call, handed over as the engine tick does (no fader
// map is loaded here, so the hand-over only clears the flag).
void fader_snap_taken(module_ctx* ctx)
{
    ((pfx_record*)ctx->instance)->fader_snap = 1;
    // The effect runs first and the hand-over follows for the same slot, so one timed call covers
    // both halves. The flag is set anew each time because the hand-over clears it and the record
    // is kept from call to call.
    pfx_fx_fader_snap(ctx);
    pfx_fader_snap_take(ctx->slot);
}

// One effect benchmark: the name it is reported under, the function to time, and the settings laid
// over the channel's defaults. The settings run once before the timed loop, not once a call, so a
// value that must hold for every call needs a wrapper such as zoom2x_step3.
struct EffectRow {
    std::string name;
    void (*fx)(module_ctx*);
    std::function<void(pfx_record&)> set;
};

std::vector<EffectRow> effect_rows()
{
    // The effect functions are called directly, so each row has to choose the path it wants timed
    // through its settings. A value left out is the channel's default: "offset_128" sets a level,
    // "offset_255" leaves it as the reset gave it.
    std::vector<EffectRow> rows = {
        {"gray", pfx_fx_gray, [](pfx_record& r) { r.gray = 1; }},
        {"nega", pfx_fx_nega, [](pfx_record& r) { r.nega = 1; }},
        {"strobo_hard", pfx_fx_strobo, [](pfx_record& r) { r.strobo = 1; }},
        {"strobo_faded", pfx_fx_strobo, [](pfx_record& r) {
             r.strobo = r.strobo_xfd = r.strobo_fade_up = 1;
             r.strobo_delay = 100;
         }},
        {"threshold_luma", pfx_fx_threshold, [](pfx_record& r) { r.trashhold = 1; }},
        {"threshold_rgb", pfx_fx_threshold, [](pfx_record& r) { r.trashhold = r.trashhold_mix = 1; }},
        {"threshold_fading", pfx_fx_threshold, [](pfx_record& r) {
             r.trashhold = 1;
             // With the effect's crossfade entry set to fading in and the shared level at 100,
             // this row times the threshold during a fade, unlike the two rows before it, which
             // leave the fade at its defaults.
             r.xfade_mode[PFX_XF_TRASHHOLD] = PFX_XFADE_IN;
             r.xfade_level = 100;
         }},
        {"posterize", pfx_fx_posterize, [](pfx_record& r) { r.posterize = 1; }},
        {"levels", pfx_fx_levels, [](pfx_record& r) { r.red_level = 128; }},
        {"hue", pfx_fx_hue, [](pfx_record& r) { r.hue = 1, r.hue_level = 200; }},
        {"modulo", pfx_fx_modulo, [](pfx_record& r) { r.modulo = 1; }},
        {"difference_gray", pfx_fx_difference, [](pfx_record& r) { r.difference = r.gray = 1; }},
        {"screenshot_held", pfx_fx_screenshot, [](pfx_record& r) { r.screenshot_held = 1; }},
        {"feedback_in", pfx_fx_feedback_in, [](pfx_record& r) { r.feedback = 1; }},
        {"merge_swap", pfx_fx_merge_swap, [](pfx_record& r) { r.merge_swap = 1; }},
        {"blur_1", pfx_fx_blur, [](pfx_record& r) { r.blur_size = 1; }},
        {"blur_4", pfx_fx_blur, [](pfx_record& r) { r.blur_size = 4; }},
        {"blur_6", pfx_fx_blur, [](pfx_record& r) { r.blur_size = 6; }},
        {"gausian_hv_32", pfx_fx_gausian, [](pfx_record& r) { r.gausian_size = 32, r.gausian_type = 2; }},
        {"emboss_normal", pfx_fx_emboss, [](pfx_record& r) { r.emboss_x = 3, r.emboss_y = -2, r.emboss_level = 100; }},
        {"emboss_blur_64", pfx_fx_emboss_blur, [](pfx_record& r) { r.emboss_blur_size = 64; }},
        {"luma_blur_light_luma_64", pfx_fx_luma_blur, [](pfx_record& r) { r.luma_blur_size = 64; }},
        {"luma_pixel_dark_rgb_64", pfx_fx_luma_pixel, [](pfx_record& r) { r.luma_pixel_size = 64, r.luma_pixel_type = 3; }},
        {"pixelate_interpol_40", pfx_fx_pixelate_interpol, [](pfx_record& r) { r.pixelate_interpol_size = 40; }},
        {"pixelate_interpol_4", pfx_fx_pixelate_interpol, [](pfx_record& r) { r.pixelate_interpol_size = 4; }},
        {"countour_light_rgb_64", pfx_fx_countour, [](pfx_record& r) { r.countour_step = 64, r.countour_type = 4; }},
        {"vectorize_wire_200", pfx_fx_vectorize, [](pfx_record& r) { r.vectorize_level = 200, r.vectorize_type = 0; }},
        {"vectorize_flat_200", pfx_fx_vectorize, [](pfx_record& r) { r.vectorize_level = 200, r.vectorize_type = 1; }},
        {"vectorize_flat_1000", pfx_fx_vectorize, [](pfx_record& r) { r.vectorize_level = 1000, r.vectorize_type = 1; }},
        {"font_8x8_luma", pfx_fx_font, [](pfx_record& r) { r.font_face = 0, r.font_mix = 0; }},
        {"font_8x8_rgb", pfx_fx_font, [](pfx_record& r) { r.font_face = 0, r.font_mix = 1; }},
        {"flip_hor", pfx_fx_flip, [](pfx_record& r) { r.flip_hor = 1; }},
        {"flip_ver", pfx_fx_flip, [](pfx_record& r) { r.flip_ver = 1; }},
        {"flip_both_fading", pfx_fx_flip, [](pfx_record& r) {
             r.flip_hor = r.flip_ver = 1;
             // The two directions have their own fade modes but share the one xfade_level, so both
             // flips are at the same point of their fade.
             r.xfade_mode[PFX_XF_FLIP_HOR] = r.xfade_mode[PFX_XF_FLIP_VER] = PFX_XFADE_IN;
             r.xfade_level = 100;
         }},
        {"mirror_hor", pfx_fx_mirror, [](pfx_record& r) { r.mirror_hor = 1; }},
        {"mirror_ver", pfx_fx_mirror, [](pfx_record& r) { r.mirror_ver = 1; }},
        {"mirror_smooth_hor", pfx_fx_mirror_smooth, [](pfx_record& r) { r.mirror_hor_cross = 1; }},
        {"mirror_smooth_ver", pfx_fx_mirror_smooth, [](pfx_record& r) { r.mirror_ver_cross = 1; }},
        {"zoom2x_step3", zoom2x_step3, [](pfx_record& r) { r.zoom2x = r.zoom2x_dir = 1; }},
        {"zoom2x_double", pfx_fx_zoom2x, [](pfx_record& r) {
             r.zoom2x = r.zoom2x_dir = 1;
             // The phase is set only once here, before the loop, whereas the row above has it
             // rewritten on every call by its wrapper.
             r.zoom2x_phase = 8;
         }},
        {"zoom_table_200", pfx_fx_zoom, [](pfx_record& r) { r.zoom_size = 200; }},
        {"zoom_aa_200", pfx_fx_zoom, [](pfx_record& r) {
             // The same size as in the table row above, so the difference between the two results
             // is what zoom_aa costs.
             r.zoom_size = 200;
             r.zoom_aa = 1;
         }},
        {"shift", pfx_fx_shift, [](pfx_record& r) {
             r.pos_x = 333;
             r.pos_y = 111;
         }},
        {"lens", pfx_fx_lens_twirl, [](pfx_record& r) { r.lens_twirl = 1; }},
        {"twirl", pfx_fx_lens_twirl, [](pfx_record& r) { r.lens_twirl = r.twirl = 1; }},
        {"offset_255", pfx_fx_offset, [](pfx_record& r) {
             // The pair is made here and not in the engine's constructor, so only runs that
             // include an offset row pay for it. Settings are applied before timed() starts, so
             // the building is not measured.
             offset_pair();
             r.offset = 1;
         }},
        {"offset_128", pfx_fx_offset, [](pfx_record& r) {
             offset_pair();
             r.offset = 1;
             r.offset_level = 128;
         }},
        {"3dsphere_light_200", pfx_fx_3dsphere, [](pfx_record& r) {
             r._3dsphere = 1;
             r._3dsphere_size = 200;
         }},
        {"3dsphere_dark_90", pfx_fx_3dsphere, [](pfx_record& r) {
             r._3dsphere = 1;
             r._3dsphere_size = 90;
             r._3dsphere_type = 1;
         }},
        {"saturation_100", pfx_fx_saturation, [](pfx_record& r) { r.saturation = 1, r.saturation_level = 100; }},
        {"gamma_192", pfx_fx_gamma, [](pfx_record& r) { r.gamma = 1, r.gamma_level = 192; }},
        {"copper_left_128", pfx_fx_copper, [](pfx_record& r) { r.copper = 1, r.copper_level = 128; }},
        {"copper_left_right_shade_255", pfx_fx_copper, [](pfx_record& r) {
             r.copper = r.copper_shade = 1;
             r.copper_level = 255;
             r.copper_type = 5;
         }},
        {"copper_top_bottom_shade_255", pfx_fx_copper, [](pfx_record& r) {
             r.copper = r.copper_shade = 1;
             r.copper_level = 255;
             r.copper_type = 6;
         }},
        {"crt_v1", pfx_fx_crt, [](pfx_record& r) { r.crt = 1, r.crt_type = 0; }},
        {"crt_v2", pfx_fx_crt, [](pfx_record& r) { r.crt = 1, r.crt_type = 1; }},
        {"crt_v3", pfx_fx_crt, [](pfx_record& r) { r.crt = 1, r.crt_type = 2; }},
        {"sharpen", pfx_fx_sharpen, [](pfx_record& r) { r.sharpen = 1; }},
        {"rgb_split_int", pfx_fx_rgb_split, [](pfx_record& r) {
             r.rgb_split = 1;
             r.rgb_split_rx = 9, r.rgb_split_gy = -5, r.rgb_split_bx = -20, r.rgb_split_by = 7;
         }},
        {"grad_map_cross_128", pfx_fx_grad_map, [](pfx_record& r) { r.grad_map = 1, r.grad_map_level = 128; }},
        {"grad_map_sin_offset_200", pfx_fx_grad_map, [](pfx_record& r) {
             r.grad_map = 1, r.grad_map_level = 200, r.grad_map_fader = 7;
             r.grad_interval = 50, r.grad_interval_type = 2;
         }},
        {"overlay_full_cross_128", pfx_fx_overlay, [](pfx_record& r) { r.overlay = 1, r.overlay_level = 128; }},
        {"overlay_full_add_down_100", pfx_fx_overlay, [](pfx_record& r) {
             r.overlay = 1, r.overlay_level = 100, r.overlay_fader = 4, r.overlay_level_dir = 1;
         }},
        {"overlay_full_alfa_200", pfx_fx_overlay, [](pfx_record& r) {
             r.overlay = 1, r.overlay_level = 200, r.overlay_fader = 10;
         }},
        {"overlay_grey_half_alfa_255", pfx_fx_overlay, [](pfx_record& r) {
             // overlay_pic 1 selects the 960 x 540 8-bit picture, the second one added to the
             // cache. The other overlay rows leave the choice at its default.
             r.overlay = 1, r.overlay_pic = 1, r.overlay_level = 255, r.overlay_fader = 10;
         }},
        {"median_hor_4", pfx_fx_median, [](pfx_record& r) { r.median = 1, r.median_level = 4; }},
        {"median_ver_4", pfx_fx_median, [](pfx_record& r) { r.median = 1, r.median_level = 4, r.median_type = 1; }},
        {"histo_dist_200", pfx_fx_histo_dist, [](pfx_record& r) { r.histodistort = 1, r.histodistort_level = 200; }},
        {"gapper_8", pfx_fx_gapper, [](pfx_record& r) { r.gapper = 1, r.gapper_xfd = 0; }},
        {"gapper_8_xfd", pfx_fx_gapper, [](pfx_record& r) { r.gapper = 1; }},
        {"anaglyph_200", pfx_fx_anaglyph, [](pfx_record& r) { r.anaglyph = 1, r.anaglyph_level = 200; }},
        {"fader_snap", fader_snap_taken, [](pfx_record& r) { r.fader_snap = 1; }},
        {"rotate_90_right", pfx_fx_rotate_90, [](pfx_record& r) { r.rotate_90 = 1; }},
        {"rotate_90_left", pfx_fx_rotate_90, [](pfx_record& r) { r.rotate_90 = r.rotate_90_left = 1; }},
        {"rotate_90_zoom", pfx_fx_rotate_90, [](pfx_record& r) { r.rotate_90 = r.rotate_90_zoom = 1; }},
        {"tile_64", pfx_fx_tile, [](pfx_record& r) { r.tile = 1, r.tile_size = 64; }},
        {"3dplane_default", pfx_fx_3dplane, [](pfx_record& r) { r._3dplane = 1; }},
        {"3dplane_turned", pfx_fx_3dplane, [](pfx_record& r) {
             r._3dplane = 1;
             r._3dplane_angle_x = 200;
             r._3dplane_angle_y = 320;
             r._3dplane_angle_z = 290;
         }},
        {"stretch_hor_200", pfx_fx_stretch, [](pfx_record& r) { r.stretch = 1, r.stretch_level = 200; }},
        {"stretch_skew_ver_60", pfx_fx_stretch, [](pfx_record& r) {
             r.stretch = 1, r.stretch_level = 60;
             r.stretch_type = 3;
         }},
        {"kaleido_v1_100", pfx_fx_kaleido, [](pfx_record& r) { r.kaleido = 1, r.kaleido_size = 100, r.kaleido_rot = 9; }},
        {"kaleido_v2_100", pfx_fx_kaleido, [](pfx_record& r) {
             r.kaleido = r.kaleido_type = 1;
             // Size and rotation repeat those of the v1 row above, so the two results compare the
             // kaleidoscope types alone.
             r.kaleido_size = 100, r.kaleido_rot = 9;
         }},
        {"kaleido_v1_1080", pfx_fx_kaleido, [](pfx_record& r) { r.kaleido = 1, r.kaleido_size = 1080; }},
    };
    // In this and the following loops the lambda captures type by value. It runs long after the
    // loop has ended, when a reference to the loop variable would no longer be valid.
    for (int type = 0; type < 8; type++)
        rows.push_back({"raster_" + std::to_string(type), pfx_fx_raster, [type](pfx_record& r) {
                            r.raster = 1;
                            r.raster_type = (uint8_t)type;
                        }});
    // The position of a name is the type number passed to the effect, so the order has to follow
    // the effect's own numbering: entry 1 gives "mosaic_hor_12" with mosaic_type 1. The same holds
    // for the name tables below.
    static const char* const mosaics[3] = {"sqr", "hor", "ver"};
    for (int type = 0; type < 3; type++)
        rows.push_back({std::string("mosaic_") + mosaics[type] + "_12", pfx_fx_mosaic, [type](pfx_record& r) {
                            r.mosaic_size = 12;
                            r.mosaic_type = (uint8_t)type;
                        }});
    static const char* const cells[6] = {"8", "8_interpol", "8_smooth", "16", "16_interpol", "16_smooth"};
    for (int type = 0; type < 6; type++)
        rows.push_back({std::string("mosaic_") + cells[type], pfx_fx_mosaic816,
                        [type](pfx_record& r) { r.mosaic816_type = (uint8_t)type; }});
    static const char* const reliefs[5] = {"line_luma", "line_rgb", "wire_luma", "wire_rgb", "alfa_luma"};
    for (int type = 0; type < 5; type++)
        rows.push_back({std::string("vertical3d_") + reliefs[type], pfx_fx_vertical3d, [type](pfx_record& r) {
                            r.vertical3d = 1;
                            r.vertical3d_type = (uint8_t)type;
                            r.vertical3d_size = 180;
                        }});
    for (int type = 0; type < 5; type++)
        rows.push_back({"dither_" + std::to_string(type), pfx_fx_dither, [type](pfx_record& r) {
                            r.dither = 1;
                            r.dither_type = (uint8_t)type;
                            r.dither_level = 20;
                        }});
    static const char* const types[3] = {"normal", "light", "shadow"};
    for (int type = 0; type < 3; type++)
        rows.push_back({std::string("difference_") + types[type], pfx_fx_difference, [type](pfx_record& r) {
                            r.difference = 1;
                            r.difference_type = (uint8_t)type;
                        }});
    static const char* const mixes[10] = {"cross", "lumakey", "lumashade", "colorize", "add",
                                          "addsatur", "dif", "offset", "lumacut", "lumacutinv"};
    // Ten mixes in two level directions make twenty rows, all at level 100. Type 4 with dir 1, for
    // example, becomes "feedback_out_add_down".
    for (int type = 0; type < 10; type++)
        for (int dir = 0; dir < 2; dir++)
            rows.push_back({std::string("feedback_out_") + mixes[type] + (dir ? "_down" : "_up"), pfx_fx_feedback_out,
                            [type, dir](pfx_record& r) {
                                r.feedback = 1;
                                r.feedback_level = 100;
                                r.feedback_fader = (uint8_t)type;
                                r.feedback_level_dir = (uint8_t)dir;
                            }});
    return rows;
}

// Times call() against a copy of one frame, the frame given back its
// picture before each call (not timed): effects and kernels in place would
// otherwise work on their own results.
void timed(benchmark::State& state, const std::function<void()>& call)
{
    Engine& e = engine();
    // The seconds are summed by hand, because the library's own timer runs over the call and the
    // reference copy together. Its reported time is therefore the sum of both, and the counters
    // are what tell them apart.
    double t = 0, base = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The refill goes through e.frame, so it reaches the right buffer even after an effect has
        // exchanged the pointer. It stays outside the clock readings as well as the library's
        // timer.
        memcpy(e.frame, e.src.data(), 4 * N);
        state.ResumeTiming();
        auto t0 = std::chrono::steady_clock::now();
        call();
        // The clobber stands before the second clock reading so that the call's writes to memory
        // count as done within the measured span.
        benchmark::ClobberMemory();
        auto t1 = std::chrono::steady_clock::now();
        copy_frame();
        auto t2 = std::chrono::steady_clock::now();
        t += std::chrono::duration<double>(t1 - t0).count();
        base += std::chrono::duration<double>(t2 - t1).count();
    }
    // For 100 iterations with 0.4 s in the calls and 0.2 s in the copies, "x_memcpy" is 2 and "ms"
    // is 1000 * 0.4 / 100 = 4. The test on base avoids a division by zero should the clock show no
    // time for the copies.
    state.counters["x_memcpy"] = base > 0 ? t / base : 0;
    state.counters["ms"] = 1e3 * t / (double)state.iterations();
}

void run_effect(benchmark::State& state, const EffectRow& row)
{
    Engine& e = engine();
    // The library may call this function several times while it looks for a suitable iteration
    // count. Each run starts from fresh settings, but within a run the record carries over from
    // one iteration to the next.
    e.settings(row.set);
    timed(state, [&] { e.run(row.fx); });
}

// Every row's three colour lanes turned by seven times the row number into
// the channel's scratch frame, as histo_dist turns them.
void rotate_lanes(const uint32_t* f)
{
    const uint8_t* src = (const uint8_t*)f;
    uint8_t* dst = (uint8_t*)fx_frames[CHANNEL];
    // k is the byte offset of a lane in its pixel. The fourth byte is not written, so the scratch
    // frame keeps its old values there. The turn y * 7 is passed unreduced: it first exceeds the
    // width at row 275 (1925) and reaches 7553 in the last row, so the kernel is also called with
    // turns of more than one full width.
    for (int k = 0; k < 3; k++)
        for (int y = 0; y < H; y++)
            pfx_k_row_rotate(src + (size_t)y * W * 4 + k, dst + (size_t)y * W * 4 + k, y * 7);
}

struct KernelRow {
    const char* name;
    // The call gets the frame pointer by value, so a kernel can change the pixels but can't
    // replace the engine's frame. That is why only kernels that leave the pointer alone fit into
    // this table.
    std::function<void(uint32_t*)> call;
};

std::vector<KernelRow> kernel_rows()
{
    return {
        {"pfx_k_negate", [](uint32_t* f) { pfx_k_negate(f); }},
        {"pfx_k_hue", [](uint32_t* f) { pfx_k_hue(f, 200, -1); }},
        {"pfx_k_modulo", [](uint32_t* f) { pfx_k_modulo(f, PFX_MODULO_TENT); }},
        {"pfx_k_difference", [](uint32_t* f) { pfx_k_difference(pfx_shot_frames[CHANNEL], PFX_DIFF_LIGHT, f); }},
        {"pfx_k_difference_prev",
         [](uint32_t* f) { pfx_k_difference_prev(pfx_shot_frames[CHANNEL], PFX_DIFF_LIGHT, f); }},
        {"pfx_k_tile_seams_64", [](uint32_t* f) { pfx_k_tile_seams(f, 64); }},
        {"pfx_k_tile_seams_255", [](uint32_t* f) { pfx_k_tile_seams(f, 255); }},
        {"pfx_k_row_rotate_lanes", [](uint32_t* f) { rotate_lanes(f); }},
        {"pfx_k_raster_shuffle_8", [](uint32_t* f) { pfx_k_raster_shuffle(fx_frames[CHANNEL], f, 8); }},
    };
}

void run_kernel(benchmark::State& state, const KernelRow& row)
{
    // Fetching the engine first matters: the kernel lambdas read the scratch and shot frame
    // pointers directly, and these are only set up by the engine's constructor. No settings are
    // applied, as the lambdas pass the kernel's parameters themselves.
    Engine& e = engine();
    timed(state, [&] { row.call(e.frame); });
}

int register_all()
{
    // The library keeps its own copy of the name and the row, so the temporary table may disappear
    // when the loop ends.
    for (const EffectRow& row : effect_rows())
        benchmark::RegisterBenchmark(row.name.c_str(), run_effect, row)->Unit(benchmark::kMillisecond);
    for (const KernelRow& row : kernel_rows())
        benchmark::RegisterBenchmark(row.name, run_kernel, row)->Unit(benchmark::kMillisecond);
    return 0;
}

// Initialising this constant runs the registration before main, in time for the library to find
// the rows. The value itself carries no meaning.
const int registered = register_all();

}  // namespace
