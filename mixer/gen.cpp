// Generator steps: the standard one locked to the beat clock and the older
// free-running one ("gen_old").
#include <cmath>
#include <cstring>

#include "app/engine_state.h"
#include "app/midi_in.h"
#include "mixer/gen.h"
#include "mixer/mixer.h"
#include "platform/plat_rand.h"

// Computes a generator's two outputs for one time step. gen_step picks one of two ways: the
// standard step derives its phase afresh from the beat position each time, while the old one adds
// to a stored phase. Both first ask hold_due whether the outputs may change, and both draw jitter
// for each output.
#define GEN_2PI 6.283185306
#define GEN_PI 3.141592653
#define GEN_LEN_UNIT 0.049087385203125   // 2 pi / 128

void gen_init(gen_state* gen)
{
    memset(gen, 0, sizeof *gen);
    gen->freq = 8;
    gen->len = 127;
}

int32_t gen_beat_phase()
{
    int32_t p = bpm_sync ? midi_clock.position : beat_ticks;
    p %= GEN_BEAT_CYCLE;
    return p < 0 ? p + GEN_BEAT_CYCLE : p;
}

// Sample and hold: 0 while the outputs stay as they are.
static int hold_due(gen_state* g, int32_t t, int32_t s)
{
    // Without a hold time, every step is due.
    if (g->hold <= 0)
        return 1;
    int64_t period = (int64_t)g->hold * s;
    int64_t a = (int64_t)g->hold_acc + t;
    if (a < period) {
        g->hold_acc = (int32_t)a;
        return 0;
    }
    // The excess is carried over to keep the average rate: with a period of 1000, 990 + 16 leaves
    // 6.
    g->hold_acc = (int32_t)(a - period);
    return 1;
}

// Random jitter of one output: within +-s x rand.
static int32_t jitter(const gen_state* g, int32_t s)
{
    // Also keeps the remainder below from dividing by zero.
    if (g->rand <= 0)
        return 0;
    // With s 10 and rand 3 the results are 30, 10 or -10.
    return s * g->rand - 2 * s * (crt_rand() % g->rand);
}

static float beat_locked_phase(const gen_state* g)
{
    int32_t k = (g->off * GEN_BEAT_CYCLE / 128 + gen_beat_phase()) % GEN_BEAT_CYCLE;
    if (k < 0)
        k += GEN_BEAT_CYCLE;
    float phase = (float)((double)k * GEN_2PI * g->freq / GEN_BEAT_CYCLE);
    while (phase > GEN_2PI)
        phase = (float)(phase - GEN_2PI);
    if (g->len != 127) {
        // A shorter len squeezes the cycle into its first part and then holds the end: len 63
        // gives w = pi, so phase pi / 2 becomes pi, and phases from pi up become 2 pi.
        double w = (g->len + 1) * GEN_LEN_UNIT;
        phase = (float)(std::fmin(w, (double)phase) * GEN_2PI / w);
    }
    return phase;
}

static void wave(const gen_state* g, float phase, int32_t s, int32_t* a, int32_t* b)
{
    int32_t amp = s * g->sin;
    *a = *b = 0;
    if (g->sin == 0)
        return;
    switch (g->wave) {
    case 0:
        *a = (int32_t)(amp * std::sin((double)phase));
        *b = (int32_t)(amp * std::cos((double)phase));
        // Sine and cosine swing around 0, so they skip the last line, which makes b the complement
        // of a within 0..amp.
        return;
    case 1:
        *a = (int32_t)((float)s * phase * (float)g->sin / (float)GEN_2PI);
        break;
    case 2:
        *a = phase < GEN_PI ? amp : 0;
        break;
    default:
        if (phase < GEN_PI)
            *a = (int32_t)((float)s * phase * (float)g->sin / (float)GEN_PI);
        else
            *a = (int32_t)((float)amp - (float)s * (float)(phase - GEN_PI) * (float)g->sin / (float)GEN_PI);
        break;
    }
    *b = amp - *a;
}

static int32_t level(int64_t v)
{
    // A master level of 127 leaves the value unchanged; 64 turns 1000 into 503.
    return (int32_t)(v * mixer_state.gen_master_level / 127);
}

static void step_standard(gen_state* g, int32_t t, int32_t s)
{
    if (!hold_due(g, t, s))
        return;
    g->phase = beat_locked_phase(g);
    int32_t ja = jitter(g, s);
    int32_t jb = jitter(g, s);
    int32_t a, b;
    wave(g, g->phase, s, &a, &b);
    int32_t amp = s * g->sin;
    // Inverting must come before negating: with amp 100, a 30 becomes 70, then -70; the other
    // order would give 130.
    if (g->inv) {
        a = amp - a;
        b = amp - b;
    }
    if (g->neg) {
        a = -a;
        b = -b;
    }
    g->out_a = level((int64_t)a + ja + g->base);
    g->out_b = level((int64_t)b + jb + g->base);
}

// Ignores wave, len, off, inv, neg and the master level; with sin at 0 the outputs are just base,
// without jitter.
static void step_old(gen_state* g, int32_t t, int32_t s)
{
    if (!hold_due(g, t, s))
        return;
    int32_t ja = jitter(g, s);
    int32_t jb = jitter(g, s);
    int32_t a = 0, b = 0;
    if (g->sin != 0) {
        double amp = (double)s * g->sin;
        a = (int32_t)(ja + amp * std::sin((double)g->phase));
        b = (int32_t)(jb + amp * std::cos((double)g->phase));
    }
    g->out_a = (int32_t)((int64_t)a + g->base);
    g->out_b = (int32_t)((int64_t)b + g->base);
    // Wrapped whole: a step longer than a cycle must not let the phase grow
    // until the float can no longer advance.
    g->phase += (float)t * (float)(s * g->freq + 1) / 1000.0f;
    if (g->phase > GEN_2PI)
        g->phase = (float)std::fmod((double)g->phase, GEN_2PI);
}

void gen_step(gen_state* gen, int32_t t, int32_t s)
{
    if (gen_old)
        step_old(gen, t, s);
    else
        step_standard(gen, t, s);
}
