// The mixer's five generators each frame, and the exchange of the operator's
// fader positions with the generator-modulated ones before the compositor.
#include "mixer/gen.h"
#include "mixer/mixer.h"

struct fader_refs {
    int32_t* pos;
    int32_t* eff;
    gen_state* gen;
};

static const fader_refs faders[MIXER_FADERS] = {
    {&mixer_state.cross_fade, &mixer_state.cross_fade_eff, &mixer_state.cross_fade_gen},
    {&mixer_state.cross_fade2, &mixer_state.cross_fade2_eff, &mixer_state.cross_fade2_gen},
    {&mixer_state.cross_fade3, &mixer_state.cross_fade3_eff, &mixer_state.cross_fade3_gen},
};

void mixer_gens_step()
{
    mixer_state_rec& m = mixer_state;
    // Saved before the generators add their offsets, so the operator's own positions survive the
    // clamping below.
    for (const fader_refs& f : faders)
        *f.eff = *f.pos;
    gen_step(&m.gen, m.frame_ms, 1);
    gen_step(&m.mouse_gen, m.frame_ms, 4);
    for (const fader_refs& f : faders) {
        gen_step(f.gen, m.frame_ms / 20, 2);
        if (f.gen->on && f.gen->out_a != 0) {
            // Summed in 64 bits so a large output cannot overflow before the clamp: position 200
            // with output 90 gives 290, stored as 255.
            int64_t p = (int64_t)*f.pos + f.gen->out_a;
            *f.pos = p < 0 ? 0 : p > 255 ? 255 : (int32_t)p;
        }
    }
}

// Must run once after each step: the next step reads the plain fields as the operator's, so
// without the exchange offsets would pile up frame by frame.
void mixer_xfade_swap_prev()
{
    for (const fader_refs& f : faders) {
        int32_t t = *f.pos;
        *f.pos = *f.eff;
        *f.eff = t;
    }
}
