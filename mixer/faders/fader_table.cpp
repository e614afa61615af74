// The fader type table, the compositor's input operations and the lookup by
// name.
#include <algorithm>
#include <cstring>

#include "mixer/faders/fader_blend.h"

fader_type fader_types[FADER_TYPES + 1] = {
    {fader_cross_proc, "cross", '1'},
    {fader_standin_proc, "strobo", '2'},
    {fader_standin_proc, "stripe", '3'},
    {fader_standin_proc, "fatstripe", '4'},
    {fader_standin_proc, "shift1", '5'},
    {fader_standin_proc, "shift2", '6'},
    {fader_standin_proc, "map", '7'},
    {fader_lumakey_proc, "lumakey", '8'},
    {fader_lumashade_proc, "lumashade", '9'},
    {fader_standin_proc, "1hstripe", 'Q'},
    {fader_standin_proc, "1vstripe", 'W'},
    {fader_standin_proc, "mapalfa", 'E'},
    {fader_standin_proc, "mapalfarot", 'R'},
    {fader_standin_proc, "movebox", 'T'},
    {fader_standin_proc, "hstripes", 'Y'},
    {fader_standin_proc, "vstripes", 'U'},
    {fader_standin_proc, "flash", 'S'},
    {fader_lumacut_proc, "lumacut", 'G'},
    {fader_lumacutinv_proc, "lumacutinv", 'H'},
    {fader_add_proc, "add", 'I'},
    {fader_addsatur_proc, "addsatur", 'O'},
    {fader_dif_proc, "dif", 'P'},
    {fader_offset_proc, "offset", 'F'},
    {fader_standin_proc, "colorkey", 'K'},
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

int32_t fader_lumakey_slot(const fader_ctx* ctx)
{
    return 4 + std::min<int32_t>(ctx->blend_slot, 2);
}

uint32_t fader_outline_colour()
{
    const uint8_t* rgb = mixer_state.outline_rgb[0];
    return (uint32_t)rgb[0] << 16 | (uint32_t)rgb[1] << 8 | rgb[2];
}
