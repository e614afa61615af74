// What every source entry shares: the report of its static state block that
// ends every call, the key test of the picture keys, and the slot's frames.
#pragma once
#include <cstdint>
#include <cstring>

#include "app/engine_state.h"
#include "app/mem.h"
#include "mixer/fader_maps.h"
#include "mixer/mixer.h"
#include "modules/module.h"

// Ends every call of a source's entry, whatever the command: the host learns
// where the static block is and how large.
template <class T>
inline void src_report(module_ctx* ctx, T& block)
{
    ctx->state_block = &block;
    ctx->state_size = (int32_t)sizeof block;
}

// The instance a command that works on one slot reads and writes; null when
// the host gave none (the command then does nothing).
template <class T>
inline T* src_instance(module_ctx* ctx)
{
    return (T*)ctx->instance;
}

// A key-down event without Control: the only events the picture keys hear.
// The key is its upper-case character; 0 for any other event.
inline uint8_t src_key_down(const module_ctx* ctx)
{
    const mod_env* env = ctx->env;
    if (!env || env->kind != MOD_EVENT_KEY_DOWN || env->ctrl)
        return 0;
    return env->key;
}

// Relative knobs: each layer slot (0 to 3) has a bank of eight, and a
// controller event tells per knob whether it moved and by how many steps.
// A setting a knob drives steps by the count x 8, or x 16 while left Control
// is held. The step of knob k of the context's slot in this event: 0 when it
// did not move, for other events and for the slots without knobs.
#define SRC_KNOBS 8
#define SRC_KNOB_SLOTS 4
// The knob's own count of steps in this event, not multiplied (0 likewise).
inline int32_t src_knob_count(const module_ctx* ctx, int32_t k)
{
    const mod_env* env = ctx->env;
    if (!env || env->kind != MOD_EVENT_MIDI_CC || ctx->slot >= SRC_KNOB_SLOTS || k < 0 || k >= SRC_KNOBS)
        return 0;
    int32_t i = ctx->slot * SRC_KNOBS + k;
    return env->knob_changed[i] ? env->knob_delta[i] : 0;
}
inline int32_t src_knob_step(const module_ctx* ctx, int32_t k)
{
    const mod_env* env = ctx->env;
    return src_knob_count(ctx, k) * (env && env->ctrl_left ? 16 : 8);
}
// Adds knob k's step to a setting. The sum is not brought into the setting's
// range (where the setting is used does that); it only stays within 32 bits.
inline void src_knob_add(const module_ctx* ctx, int32_t k, int32_t* field)
{
    int64_t v = (int64_t)*field + src_knob_step(ctx, k);
    *field = v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : (int32_t)v;
}

// The frames of a layer slot (0 to 3) besides its layer frame: the kept frame
// that lasts from frame to frame, the scratch frame its posteffects share,
// and the second scratch frame. Null for other slots.
inline uint32_t** src_keep_frame(int32_t slot)
{
    return slot >= 0 && slot < KEEP_FRAME_COUNT ? &keep_frames[slot] : nullptr;
}
inline uint32_t** src_scratch_frame(int32_t slot)
{
    return slot >= 0 && slot < KEEP_FRAME_COUNT ? &fx_frames[slot] : nullptr;
}
inline uint32_t** src_scratch2_frame(int32_t slot)
{
    return slot >= 0 && slot < TMP_FRAME_COUNT ? &tmp_frames[slot] : nullptr;
}

// Layer k's (0 to 3) picture of the frame before, the own layer's included:
// null when there is none. A source in slot 0 to 3 that asks marks the layer
// as read by its slot, so the engine keeps preparing it.
inline uint32_t* src_layer_prev(int32_t slot, int32_t layer)
{
    if (layer < 0 || layer >= MIXER_LAYERS)
        return nullptr;
    if (slot >= 0 && slot < MIXER_LAYERS)
        mixer_state.layer_reads[slot][layer] = 1;
    return layer_frames[LAYER_FRAME_SECOND + layer];
}

// Keep-background switches: the slot's kept frame copied into the frame
// before drawing, and the frame copied back afterwards (render size). Nothing
// for a slot without a kept frame, a null frame or the kept frame itself.
inline void src_keep_load(int32_t slot, uint32_t* frame)
{
    uint32_t** keep = src_keep_frame(slot);
    if (keep && *keep && frame && *keep != frame)
        memcpy(frame, *keep, engine_frame_pixels() * 4);
}
inline void src_keep_store(int32_t slot, const uint32_t* frame)
{
    uint32_t** keep = src_keep_frame(slot);
    if (keep && *keep && frame && *keep != frame)
        memcpy(*keep, frame, engine_frame_pixels() * 4);
}

// The same switches with one copy: a source draws on the canvas, the slot's
// kept frame (or frame itself where the switches would copy nothing), and
// src_keep_show then copies the canvas into frame. Both end with the bytes
// that src_keep_load, drawing on frame and src_keep_store leave, as long as
// the drawing reads neither buffer other than through the canvas.
inline uint32_t* src_keep_canvas(int32_t slot, uint32_t* frame)
{
    uint32_t** keep = src_keep_frame(slot);
    return keep && *keep && frame ? *keep : frame;
}
inline void src_keep_show(const uint32_t* canvas, uint32_t* frame)
{
    if (canvas != frame)
        memcpy(frame, canvas, engine_frame_pixels() * 4);
}

// The constants of the sources' time-driven motion, cut where the sources cut
// them.
#define SRC_TWO_PI 6.283185306
#define SRC_PI 3.141592653
#define SRC_HALF_PI 1.5707963265

// The phase angle of a periodic motion at time t: two pi x (t mod period) /
// period, the remainder taking the sign of t (32-bit values never overflow
// in 64 bits); 0 for a period of 0.
inline double src_wave_angle(int64_t t, int64_t period)
{
    if (period == 0)
        return 0.0;
    return SRC_TWO_PI * (double)(t % period) / (double)period;
}

// A floating-point value truncated toward zero and held to +-2^40 (NaN gives
// 0), so that sums of a few of them stay exact in 64 bits.
inline int64_t src_trunc64(double v)
{
    const double limit = 1099511627776.0;
    if (!(v == v))
        return 0;
    if (v > limit)
        return (int64_t)limit;
    if (v < -limit)
        return -(int64_t)limit;
    return (int64_t)v;
}

// A 64-bit coordinate held to the 32-bit range the drawing calls take.
inline int32_t src_clamp32(int64_t v)
{
    return v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : (int32_t)v;
}
