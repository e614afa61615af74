// The frame memory effects: screenshot holds a picture in the channel's
// freeze frame; feedback and merge keep one in the feedback or merge frame at
// one point of the pipeline and mix it back in at another (or on the next
// frame), by a frame mix type in one of two directions. The gradient map and
// the overlay mix their pictures from the scratch frame the same way.
#include <cstring>
#include <utility>

#include "app/engine_state.h"
#include "gfx/img_mix.h"
#include "posteffects/effects/pfx_fx.h"
#include "posteffects/effects/pfx_fx_colour.h"
#include "posteffects/effects/pfx_fx_frame.h"
#include "posteffects/pfx_buffers.h"

// The posteffects' offset mix begins its upper half at level 128.
#define PFX_OFFSET_UPPER 128

static void copy_frame(uint32_t* to, const uint32_t* from)
{
    if (to && from && to != from)
        memcpy(to, from, engine_frame_pixels() * 4);
}

// A requested picture is stored and this frame left as it is; later runs
// show the stored picture until it is released.
void pfx_fx_screenshot(module_ctx* ctx)
{
    uint32_t* frame = pfx_fx_colour_frame(ctx);
    uint32_t* shot = frame ? pfx_shot_frames[ctx->slot] : nullptr;
    if (!shot)
        return;
    pfx_record* r = (pfx_record*)ctx->instance;
    if (r->screenshot_take) {
        copy_frame(shot, frame);
        r->screenshot_held = 1;
        r->screenshot_take = 0;
    } else {
        copy_frame(frame, shot);
    }
}

void pfx_fx_feedback_in(module_ctx* ctx)
{
    if (uint32_t* frame = pfx_fx_colour_frame(ctx))
        copy_frame(pfx_feedback_frames[ctx->slot], frame);
}

void pfx_fx_merge_in(module_ctx* ctx)
{
    if (uint32_t* frame = pfx_fx_colour_frame(ctx))
        copy_frame(pfx_merge_frames[ctx->slot], frame);
}

void pfx_fx_merge_swap(module_ctx* ctx)
{
    if (pfx_fx_colour_frame(ctx) && pfx_merge_frames[ctx->slot])
        std::swap(*ctx->target, pfx_merge_frames[ctx->slot]);
}

// Mixes *other into *frame ("up", dir 0) at the level, or *frame into
// *other at 255 - level (lumashade keeps the level) and exchanges the two so
// that *frame shows the result. The offset mix builds in *work, which then
// takes the place of the side mixed into.
static void mix_pair(int32_t slot, uint32_t** frame, uint32_t** other, uint32_t** work, int32_t level, uint8_t type,
                     uint8_t dir)
{
    uint32_t** dst = dir ? other : frame;
    uint32_t** oth = dir ? frame : other;
    if (dir && type != PFX_MIX_LUMASHADE)
        level = 255 - level;
    uint32_t* result = img_mix_step(slot, *dst, *oth, *work, level, type, PFX_OFFSET_UPPER);
    if (result && result != *dst)
        std::swap(*dst, *work);
    if (dir)
        std::swap(*frame, *other);
}

void pfx_frame_mix(uint32_t** frame, int32_t channel, int32_t level, uint8_t type, uint8_t dir)
{
    if (!frame || channel < 0 || channel >= PFX_CHANNELS || level < 1 || type > PFX_MIX_LUMACUTINV)
        return;
    uint32_t** scratch = pfx_scratch(channel);
    uint32_t** work = pfx_scratch2(channel);
    if (!*frame || !*scratch || *scratch == *frame)
        return;
    if (type == PFX_MIX_OFFSET && (!*work || *work == *frame || *work == *scratch))
        return;
    mix_pair(channel, frame, scratch, work, level > 255 ? 255 : level, type, dir);
}

// "up" (dir 0) mixes the kept picture into the frame at the level, which
// stays kept; "down" mixes the frame into the kept picture, shows the result
// and keeps the frame as it was. The offset mix builds in the scratch frame.
static void frame_out(module_ctx* ctx, uint32_t** kept, int32_t* level_field, uint8_t link, uint8_t dir,
                      uint8_t type)
{
    if (!pfx_fx_colour_frame(ctx) || !*kept)
        return;
    int32_t level = pfx_fx_level(ctx, level_field, link, 0, 255);
    if (level <= 0)
        return;
    mix_pair(ctx->slot, ctx->target, kept, pfx_scratch(ctx->slot), level > 255 ? 255 : level, type, dir);
}

void pfx_fx_feedback_out(module_ctx* ctx)
{
    pfx_record* r = (pfx_record*)ctx->instance;
    if (r && ctx->slot < PFX_CHANNELS)
        frame_out(ctx, &pfx_feedback_frames[ctx->slot], &r->feedback_level, r->feedback_level_gen,
                  r->feedback_level_dir, r->feedback_fader);
}

void pfx_fx_merge_out(module_ctx* ctx)
{
    pfx_record* r = (pfx_record*)ctx->instance;
    if (r && ctx->slot < PFX_CHANNELS)
        frame_out(ctx, &pfx_merge_frames[ctx->slot], &r->merge_level, r->merge_level_gen, r->merge_level_dir,
                  r->merge_fader);
}
