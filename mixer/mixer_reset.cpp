// The mixer record and its reset to the defaults.
#include <cstdio>
#include <cstring>

#include "app/engine_state.h"
#include "config/confman.h"
#include "mixer/gen.h"
#include "mixer/mixer.h"

// Holds the one mixer record and puts it back to its defaults. mixer_reset clears the whole record
// first and then sets only what must not be 0, so the helpers rely on that clearing and the order
// matters. The scanline heights depend on frame_height and the configuration at the time of the
// call.
mixer_state_rec mixer_state;

static void name_set(char* dst, const char* text)
{
    snprintf(dst, MIXER_NAME, "%s", text);
}

static void fader_reset(fader_state* f)
{
    f->rotate_add = 32;
    f->rotate_dir = 1;
    f->outline_fade_dir = 1;
    for (int32_t i = 0; i < MIXER_SEQ; i++)
        name_set(f->seq_type[i], "cross");
}

// Rows blanked at the top or bottom: the key's value within 1..height / 2, or 60.
static int32_t scanline_height(const char* key)
{
    // A height of 1080 allows 1..540; a height of 0 or 1 still gives the valid range 1..1.
    int32_t max = frame_height / 2 < 1 ? 1 : frame_height / 2;
    return confman_has(key) ? confman_get_int_clamped(key, 1, max) : 60;
}

void mixer_reset()
{
    mixer_state_rec& m = mixer_state;
    memset(&m, 0, sizeof m);
    m.brightness = 64;
    fader_reset(&m.fader);
    fader_reset(&m.fader2);
    fader_reset(&m.fader3);
    gen_state* gens[] = {&m.cross_fade_gen, &m.cross_fade2_gen, &m.cross_fade3_gen, &m.mouse_gen, &m.gen};
    for (gen_state* g : gens)
        gen_init(g);
    // This follows gen_init so that the switches end up on whatever it leaves in them.
    m.cross_fade_gen.on = m.cross_fade2_gen.on = m.cross_fade3_gen.on = 1;
    name_set(m.fader_type_name, "cross");
    name_set(m.fader2_type_name, "cross");
    name_set(m.fader3_type_name, "cross");
    name_set(m.blur_type, "motion");
    for (int32_t i = 0; i < MIXER_SEQ; i++)
        name_set(m.blur_seq[i], "motion");
    m.output_scanline_blank = (uint8_t)(confman_has("output_scanline_blank") != 0);
    m.output_scanline_blank_top_hei = scanline_height("output_scanline_blank_top_hei");
    m.output_scanline_blank_bottom_hei = scanline_height("output_scanline_blank_bottom_hei");
    m.gen_master_level = 127;
    m.gen_master_freq = 64;
    m.master_level = 255;
    // 255 lies outside the MIDI notes 0..127.
    m.midi_note = 255;
}
