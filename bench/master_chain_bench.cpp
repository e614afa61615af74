// The master chain's stages on 1920 x 1080 frames: the grading pass (colour
// and grey, with their plain loops), each blur type and the mask blur, time
// distortion of types 1 to 3, and the whole chain (effect row moving, "motion"
// blur, colorize and contrast, time distortion of type 1). Counters: ms per
// call, and "x_memcpy", the time against memcpy of the frame bytes the stage
// reads and writes (counted as a copy reads and writes them) in the same
// iterations (1 = as fast as copying).
#include <benchmark/benchmark.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/engine_state.h"
#include "app/mem.h"
#include "bench/bench_frames.h"
#include "bench/bench_ratio.h"
#include "gfx/coltab.h"
#include "mixer/blur_mask_art.h"
#include "mixer/fader_maps.h"
#include "mixer/mixer.h"
#include "mixer/mixer_blur.h"
#include "mixer/time_distort.h"
#include "modules/compositor.h"
#include "modules/master_chain.h"
#include "modules/master_grade.h"

namespace {

const int W = 1920, H = 1080;
const size_t N = (size_t)W * H;

struct Frames {
    std::vector<uint32_t> mix, copy_from, copy_to;
    std::vector<uint8_t> map, mask;
    Frames()
    {
        frame_width = W;
        frame_height = H;
        engine_alloc_frames();
        coltab_build(nullptr, 0);
        mixer_init();
        mixer_reset();
        master_chain_reset();
        bench_random_frame(mix, N);
        cur_frame = mix_frame;
        memcpy(cur_frame, mix.data(), N * 4);
        bench_random_frame(copy_from, 8 * N);
        copy_to.resize(copy_from.size());
        // A ramp as the time distortion's fader map, the show's mask drawn
        // at the render size.
        map.resize(N);
        for (size_t i = 0; i < N; i++)
            map[i] = (uint8_t)(i % W * 255 / (W - 1));
        fader_maps[0].map = picture{PIC_8BIT, W, H, map.data(), nullptr, nullptr, 0};
        fader_map_count = 1;
        mask.resize(N);
        blur_mask_art_make(mask.data(), W, H);
        mixer_blur_mask_picture = picture{PIC_8BIT, W, H, mask.data(), nullptr, nullptr, 0};
    }
    static Frames& get()
    {
        static Frames f;
        return f;
    }
};

// One stage and the frame passes it makes (a frame read or written once is
// half a copy's pass).
void run(benchmark::State& state, double passes, const std::function<void()>& op)
{
    Frames& f = Frames::get();
    const size_t copy_bytes = (size_t)(N * 4 * passes / 2);
    const double t = bench_ratio(state, "x_memcpy", op, [&] {
        memcpy(f.copy_to.data(), f.copy_from.data(), copy_bytes);
        benchmark::ClobberMemory();
    });
    state.counters["ms"] = state.iterations() ? t * 1000 / (double)state.iterations() : 0;
}

int register_all()
{
    Frames& f = Frames::get();
    auto grading = [](bool on) {
        mixer_state.colorize = on ? 40 : 0;
        mixer_state.colorize_color = 100;
        mixer_state.contrast = on ? 10 : 0;
        master_grade_tables();
    };
    grading(true);
    struct {
        const char* name;
        double passes;
        std::function<void()> op;
    } stages[] = {
        // The colour pass reads the output frame for its alpha bytes.
        {"pass/colour", 3, [] { master_grade_pass(out_frame, cur_frame, N); }},
        {"pass/colour_ref", 3, [] { master_grade_pass_ref(out_frame, cur_frame, N); }},
        {"pass/colour_at_rest", 3,
         [grading] {
             grading(false);
             master_grade_pass(out_frame, cur_frame, N);
             grading(true);
         }},
        {"pass/grey", 2, [] { master_grade_pass_grey(out_frame, cur_frame, N); }},
        {"pass/grey_ref", 2, [] { master_grade_pass_grey_ref(out_frame, cur_frame, N); }},
        // The recursive types read both frames and write the history; the
        // box types read and write the frame once a direction.
        {"blur/motion", 3, [] { mixer_blur_motion(64); }},
        {"blur/lumasatur", 3, [] { mixer_blur_lumasatur(64); }},
        {"blur/luma", 3, [] { mixer_blur_luma(64); }},
        {"blur/horizontal", 2, [] { mixer_blur_horizontal(9); }},
        {"blur/vertical", 2, [] { mixer_blur_vertical(9); }},
        {"blur/gausian", 4, [] { mixer_blur_gausian(9); }},
        {"blur/mask", 3.25, [] { mixer_blur_mask(64); }},
    };
    for (auto& s : stages)
        benchmark::RegisterBenchmark(s.name, [s](benchmark::State& st) { run(st, s.passes, s.op); })
            ->Unit(benchmark::kMillisecond);

    // Time distortion: the push (a copy), two ring frames read, the frame
    // written and the map read; type 3 also takes the brightness and scales
    // it.
    for (int32_t type = 1; type <= 3; type++) {
        const double passes = type == 2 ? 4.25 : type == 1 ? 5.25 : 7.0;
        benchmark::RegisterBenchmark(("time_distort/type" + std::to_string(type)).c_str(),
                                     [type, passes](benchmark::State& st) {
                                         mixer_state.time_distort_type = type;
                                         mixer_state.time_distort = 100;
                                         int32_t filled = 0;
                                         run(st, passes, [&] { mixer_time_distort(out_frame, &filled); });
                                     })
            ->Unit(benchmark::kMillisecond);
    }

    // The whole chain after the mix is copied in (2): the effect row's copy
    // and copy back (4), the blur (3), the grading pass (3) and the
    // distortion (5.25).
    benchmark::RegisterBenchmark("chain", [&f](benchmark::State& st) {
        mixer_state.effect_row_pos_add = 1;
        mixer_state.blur = 40;
        mixer_state.time_distort_type = 1;
        mixer_state.time_distort = 100;
        frame_blur_type = "motion";
        run(st, 2 + 4 + 3 + 3 + 5.25, [&] {
            memcpy(cur_frame, f.mix.data(), N * 4);
            master_chain_run(20);
        });
    })->Unit(benchmark::kMillisecond);
    return 0;
}

const int registered = register_all();

}  // namespace
