// Executor words for the mixer, the faders and the effects: mixer values by
// name, fader types and their rings of eight, the master blur type, preset
// transitions, effect overlays, presets, shader settings and the master
// stage's flags.
#include <algorithm>
#include <cstring>
#include <string>

#include "app/engine_state.h"
#include "app/glshader.h"
#include "app/parse.h"
#include "mixer/faders/fader_types.h"
#include "mixer/mixer.h"
#include "mixer/mixer_param.h"
#include "mixer/overlay.h"
#include "mixer/preset.h"
#include "mixer/xfade.h"
#include "records/script_exec.h"
#include "records/script_words.h"

// A type name or parameter into a mixer text field: 29 characters at most.
static void name_set(char dst[MIXER_NAME], const std::string& text)
{
    size_t n = std::min(text.size(), (size_t)MIXER_NAME - 1);
    memcpy(dst, text.data(), n);
    dst[n] = 0;
}

// A ring position, 0..7 whatever the count holds.
static int32_t ring_slot(int32_t n)
{
    return ((n % MIXER_SEQ) + MIXER_SEQ) % MIXER_SEQ;
}

// An entry field of a ring word: its integer clamped to 0..7.
static int32_t ring_entry(const rec_event* e)
{
    return parse_int_clamped(script_field(e, 0).c_str(), 0, MIXER_SEQ - 1);
}

// The crossfader a fader word names: 0 the first, 1 the second, 2 the third.
static fader_state* fader_of(int32_t fader)
{
    mixer_state_rec& m = mixer_state;
    return fader == 2 ? &m.fader3 : fader == 1 ? &m.fader2 : &m.fader;
}

static char* fader_param_of(int32_t fader)
{
    mixer_state_rec& m = mixer_state;
    return fader == 2 ? m.fader3_param : fader == 1 ? m.fader2_param : m.fader_param;
}

void script_word_mixer(rec_event* e, int32_t)
{
    mixer_param_apply(script_field(e, 0).c_str(), script_field(e, 1).c_str());
}

void script_word_fader(rec_event* e, int32_t fader)
{
    static void (*const set_type[MIXER_FADERS])(const char*) = {fader_set_type, fader2_set_type, fader3_set_type};
    set_type[fader](script_field(e, 0).c_str());
}

// The parameter of the current type, and of the ring entry its type change
// wrote (the one before the write position).
void script_word_fader_param(rec_event* e, int32_t fader)
{
    std::string param = script_field(e, 0);
    fader_state* f = fader_of(fader);
    name_set(fader_param_of(fader), param);
    name_set(f->seq_param[ring_slot(ring_slot(f->seq_next) + MIXER_SEQ - 1)], param);
}

void script_word_fader_seq(rec_event* e, int32_t fader)
{
    name_set(fader_of(fader)->seq_type[ring_entry(e)], script_field(e, 1));
}

void script_word_fader_param_seq(rec_event* e, int32_t fader)
{
    name_set(fader_of(fader)->seq_param[ring_entry(e)], script_field(e, 1));
}

// The master blur type, also written into its ring at the write position,
// which moves on.
void script_word_blur(rec_event* e, int32_t)
{
    mixer_state_rec& m = mixer_state;
    std::string type = script_field(e, 0);
    int32_t slot = ring_slot(m.blur_seq_next);
    name_set(m.blur_type, type);
    name_set(m.blur_seq[slot], type);
    m.blur_seq_next = (slot + 1) % MIXER_SEQ;
}

void script_word_blur_seq(rec_event* e, int32_t)
{
    name_set(mixer_state.blur_seq[ring_entry(e)], script_field(e, 1));
}

void script_word_fx_scene_fade(rec_event* e, int32_t)
{
    fx_scene_fade(e->args.c_str());
}

void script_word_fx_overlay(rec_event* e, int32_t)
{
    fx_overlay(e->args.c_str());
}

void script_word_preset(rec_event* e, int32_t)
{
    preset_insert_by_name(script_field(e, 0).c_str());
}

// One shader settings line, as the event holds it.
void script_word_shader(rec_event* e, int32_t)
{
    module_ctx ctx{};
    ctx.line = e->args.c_str();
    glshaders_parse_line(&ctx);
}

// Where the master posteffects run: after the mix or last, with or without
// the master layer's channel; the flag takes the low byte of the number.
void script_word_engine(rec_event* e, int32_t)
{
    std::string flag = script_field(e, 0);
    uint8_t value = (uint8_t)parse_decimal(script_field(e, 1).c_str());
    if (flag == "master_last")
        master_last_now = value;
    else if (flag == "master_with_fx")
        master_with_fx_now = value;
}
