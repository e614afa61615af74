// The mixer's start-up: its buffers, lookup tables and F-key texts.
#include <cstdio>
#include <cstdlib>

#include "app/engine_state.h"
#include "app/log.h"
#include "app/mem.h"
#include "config/confman.h"
#include "config/picture_load.h"
#include "mixer/fader_maps.h"
#include "mixer/mixer.h"
#include "mixer/mixer_blur.h"
#include "mixer/time_distort.h"
#include "mixer/xfade.h"

picture mixer_blur_mask_picture;
uint32_t* mixer_blur_frame;
uint32_t* mixer_tdist_ring;
uint8_t* mixer_tdist_map;
uint8_t* mixer_tdist_luma;
size_t mixer_buffer_pixels;
uint8_t mixer_satur_table[512];
uint8_t mixer_grey_table[768];
const char* mixer_fkey_text[MIXER_FKEYS];
const char* mixer_ctrl_fkey_text[MIXER_FKEYS];

static char fkey_texts[2][MIXER_FKEYS][CONFIG_TEXT];

// A start-up buffer, replacing the one an earlier start made.
template <class T>
static void buffer(T** p, size_t bytes)
{
    free(*p);
    *p = nullptr;
    if (bytes)
        mem_alloc(p, bytes, 1);
}

// The value of key "<prefix><k>", copied, or null when the key is absent.
static const char* fkey(const char* prefix, int32_t k, char* copy)
{
    char key[16];
    snprintf(key, sizeof key, "%s%d", prefix, k);
    if (!confman_has(key))
        return nullptr;
    snprintf(copy, CONFIG_TEXT, "%s", confman_get(key));
    return copy;
}

void mixer_init()
{
    log_msg("> mixer < init");
    dpack_picture_free(&mixer_blur_mask_picture);
    dpack_load_picture(MIXER_BLUR_MASK, &mixer_blur_mask_picture, frame_width, frame_height);
    size_t pixels = engine_frame_pixels();
    // The blur frame changes places with the mix frame by pointer exchange:
    // a frame of the same size is given back whichever it is, and the engine
    // frees its frames with this holder among them.
    buffer(&mixer_blur_frame, engine_frame_bytes());
    buffer(&mixer_tdist_ring, pixels * 4 * TDIST_RING_FRAMES);
    buffer(&mixer_tdist_map, pixels);
    buffer(&mixer_tdist_luma, pixels);
    mixer_buffer_pixels = mixer_blur_frame && mixer_tdist_ring && mixer_tdist_map && mixer_tdist_luma ? pixels : 0;
    mixer_time_distort_reset();
    for (int32_t i = 0; i < 512; i++)
        mixer_satur_table[i] = (uint8_t)(i < 255 ? i : 255);
    for (int32_t k = 0; k < 768; k++)
        mixer_grey_table[k] = (uint8_t)(k / 3);
    for (int32_t k = 1; k <= MIXER_FKEYS; k++) {
        mixer_fkey_text[k - 1] = fkey("f", k, fkey_texts[0][k - 1]);
        mixer_ctrl_fkey_text[k - 1] = fkey("cf", k, fkey_texts[1][k - 1]);
    }
    mixer_ticks = {0, {0, 0, 0, 0}, 0, -1};
    xfade_init();
    overlay_snapshot_alloc();
}
