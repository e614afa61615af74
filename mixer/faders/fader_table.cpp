// The fader type table, the compositor's input operations and the lookup by
// name.
#include <algorithm>
#include <cstring>

#include "app/engine_state.h"
#include "app/mem.h"
#include "mixer/faders/fader_blend.h"

// Maps type names to blend functions and holds the steps those functions share. A blend typically
// passes fader_no_param, clamps its position and fetches its frames through the two input
// pointers, which return null until they are set, so that nothing is blended before then. Rows are
// searched in order up to the null proc, which must stay last.
fader_type fader_types[FADER_TYPES + 1] = {
    {fader_cross_proc, "cross", '1'},
    {fader_strobo_proc, "strobo", '2'},
    {fader_stripe_proc, "stripe", '3'},
    {fader_fatstripe_proc, "fatstripe", '4'},
    {fader_shift1_proc, "shift1", '5'},
    {fader_shift2_proc, "shift2", '6'},
    {fader_map_proc, "map", '7'},
    {fader_lumakey_proc, "lumakey", '8'},
    {fader_lumashade_proc, "lumashade", '9'},
    {fader_1hstripe_proc, "1hstripe", 'Q'},
    {fader_1vstripe_proc, "1vstripe", 'W'},
    {fader_mapalfa_proc, "mapalfa", 'E'},
    {fader_mapalfarot_proc, "mapalfarot", 'R'},
    {fader_movebox_proc, "movebox", 'T'},
    {fader_hstripes_proc, "hstripes", 'Y'},
    {fader_vstripes_proc, "vstripes", 'U'},
    {fader_flash_proc, "flash", 'S'},
    {fader_lumacut_proc, "lumacut", 'G'},
    {fader_lumacutinv_proc, "lumacutinv", 'H'},
    {fader_add_proc, "add", 'I'},
    {fader_addsatur_proc, "addsatur", 'O'},
    {fader_dif_proc, "dif", 'P'},
    {fader_offset_proc, "offset", 'F'},
    {fader_colorkey_proc, "colorkey", 'K'},
    {fader_colorize_proc, "colorize", 'L'},
    {fader_alfa_proc, "alfa", 'A'},
    {nullptr, nullptr, 0},
};

uint32_t* fader_input_none()
{
    return nullptr;
}

uint32_t* (*fader_input_a)() = fader_input_none;
uint32_t* (*fader_input_b)() = fader_input_none;

int32_t fader_type_find(const char* name)
{
    if (!name)
        return -1;
    for (int32_t i = 0; fader_types[i].proc; i++)
        if (strcmp(fader_types[i].name, name) == 0)
            return i;
    return -1;
}

// True for BLEND alone, so a type without a parameter can return at once on false; SELECT empties
// the text on the way.
bool fader_no_param(uint8_t cmd, fader_ctx* ctx)
{
    if (cmd == FADER_CMD_SELECT)
        ctx->param[0] = 0;
    return cmd == FADER_CMD_BLEND;
}

int32_t fader_position(const fader_ctx* ctx)
{
    return std::clamp(ctx->position, 0, 255);
}

bool fader_inputs_both(uint32_t** a, uint32_t** b)
{
    *a = fader_input_a();
    *b = fader_input_b();
    return *a && *b;
}

// At 0 and 255 one input is fetched and *a and *b stay unset, so on false a caller must not read
// them.
bool fader_inputs(const fader_ctx* ctx, uint32_t** a, uint32_t** b)
{
    const int32_t p = fader_position(ctx);
    if (p == 0) {
        fader_input_a();
        return false;
    }
    if (p == 255) {
        fader_input_b();
        return false;
    }
    return fader_inputs_both(a, b);
}

int32_t fader_blend_slot(const fader_ctx* ctx)
{
    return std::min<int32_t>(ctx->blend_slot, FADER_BLEND_SLOTS - 1);
}

int32_t fader_lumakey_slot(const fader_ctx* ctx)
{
    return 4 + fader_blend_slot(ctx);
}

uint32_t fader_outline_colour()
{
    const uint8_t* rgb = fader_outline_rgb();
    // Red 255, green 128, blue 0 gives 0x00FF8000.
    return (uint32_t)rgb[0] << 16 | (uint32_t)rgb[1] << 8 | rgb[2];
}

const uint8_t* fader_outline_rgb()
{
    return mixer_state.outline_rgb[0];
}

// Exchanges pointers where it can: each frame pointer that named a takes the finished scratch
// frame, and a becomes the next scratch frame. After that, a no longer names the result.
void fader_hand_over(uint32_t* a)
{
    uint32_t* s = fx_frames[0];
    bool exchanged = false;
    for (uint32_t** frame : {&cur_frame, &mix_frame, &out_frame}) {
        if (*frame == a) {
            *frame = s;
            exchanged = true;
        }
    }
    // If none of the three named a, its holder still points there, so the pixels have to be copied
    // into it.
    if (exchanged)
        fx_frames[0] = a;
    else
        memcpy(a, s, 4 * engine_frame_pixels());
}
