// The master chain, the middle of a normal frame: the effect row, the master
// blur, the colour grading from cur_frame into out_frame, the blur history
// and time distortion; after the output stage's first steps, fader 3 when it
// is placed after the chain.
#include "modules/master_chain.h"

#include <cstring>

#include "app/engine_split.h"
#include "app/engine_state.h"
#include "app/mem.h"
#include "mixer/mixer.h"
#include "mixer/mixer_blur.h"
#include "mixer/time_distort.h"
#include "modules/compositor.h"
#include "modules/compositor_faders.h"
#include "modules/master_grade.h"

master_chain_rec master_chain = {0, 0, 0, -1, -1, 0};

void master_chain_reset()
{
    master_chain = {0, 0, 0, -1, -1, 0};
}

// The blur stage: true when the blur counts as run this frame (the history
// and the mix frame are exchanged after the grading).
static bool master_blur()
{
    const mixer_state_rec& m = mixer_state;
    int32_t level = m.blur_gen ? m.blur + m.gen.out_a : m.blur;
    level = level < 0 ? 0 : level > 127 ? 127 : level;
    const bool history = mixer_blur_frame && cur_frame && mixer_blur_frame != cur_frame &&
                         mixer_buffer_pixels != 0 && mixer_buffer_pixels == engine_frame_pixels();
    if (level == 0 || !history) {
        master_chain.blur_active = 0;
        return false;
    }
    for (const mixer_blur_type* t = mixer_blur_types; t->proc; t++) {
        if (strcmp(t->name, frame_blur_type) != 0)
            continue;
        // The first blurred frame after a frame without starts from the mix.
        if (!master_chain.blur_active)
            engine_split_copy(mixer_blur_frame, cur_frame, engine_frame_pixels() * 4);
        t->proc(level);
        break;
    }
    // A name no row has blurs nothing but counts as run.
    master_chain.blur_active = 1;
    return true;
}

void master_chain_run(int32_t elapsed_ms)
{
    master_effect_row(elapsed_ms);
    const bool blurred = master_blur();
    master_grade_tables();
    const size_t n = engine_frame_pixels();
    if (cur_frame && out_frame && cur_frame != out_frame) {
        // Pixel by pixel: the idle render workers take parts of it.
        uint32_t *out = out_frame, *in = cur_frame;
        const bool grey = mixer_state.gray;
        engine_split_each(n, 16, [&](size_t b, size_t e) {
            if (grey)
                master_grade_pass_grey(out + b, in + b, e - b);
            else
                master_grade_pass(out + b, in + b, e - b);
        });
    }
    // The graded mix is the next frame's blur history.
    if (blurred)
        mem_swap_ptr(&cur_frame, &mixer_blur_frame);
    if (mixer_state.time_distort_type == 0)
        master_chain.tdist_filled = 0;
    else
        mixer_time_distort(out_frame, &master_chain.tdist_filled);
}

void master_chain_fader3()
{
    if (master_last && frame_fader_level(3) != 0)
        frame_fader_run(3, frame_input_output, &out_frame);
}
