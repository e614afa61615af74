// The frames a clip keeps around its position (the frames decoded last,
// within a bound of bytes): backward play and jumps near the position take
// them from here.
#include "platform/clip/clip_internal.h"

static void kept_drop(plat_clip* c, int32_t i)
{
    c->kept_bytes -= c->kept[i].bytes;
    av_frame_free(&c->kept[i].frame);
    c->kept[i] = clip_kept{nullptr, -1, -1, 0, 0};
}

void clip_kept_clear(plat_clip* c)
{
    for (int32_t i = 0; i < CLIP_KEPT_MAX; i++)
        if (c->kept[i].frame)
            kept_drop(c, i);
    c->kept_bytes = 0;
}

static int64_t frame_bytes(const AVFrame* f)
{
    int64_t n = 0;
    for (int i = 0; i < AV_NUM_DATA_POINTERS; i++)
        if (f->buf[i])
            n += (int64_t)f->buf[i]->size;
    for (int i = 0; i < f->nb_extended_buf; i++)
        n += (int64_t)f->extended_buf[i]->size;
    return n + (int64_t)sizeof(AVFrame);
}

// The kept frame to drop for a new one: in backward play one after the
// frame asked for (played already), else the one furthest before it (the
// last to be asked for); in forward play the oldest; -1 none.
static int32_t kept_victim(const plat_clip* c)
{
    const int32_t pos = c->keep_behind;
    // How much a kept frame is still worth: the smaller, the sooner dropped.
    const auto worth = [&](const clip_kept& k) -> int64_t {
        if (pos < 0)
            return k.age;
        return k.n > pos ? -1 : (int64_t)k.n;
    };
    int32_t v = -1;
    for (int32_t i = 0; i < CLIP_KEPT_MAX; i++)
        if (c->kept[i].frame && (v < 0 || worth(c->kept[i]) < worth(c->kept[v])))
            v = i;
    return v;
}

// Keeps frame f as frames n .. to, dropping kept frames (kept_victim)
// until it fits the byte bound.
void clip_kept_put(plat_clip* c, const AVFrame* f, int32_t n, int32_t to)
{
    for (int32_t i = 0; i < CLIP_KEPT_MAX; i++)
        if (c->kept[i].frame && c->kept[i].n <= to && n <= c->kept[i].to)
            return;
    const int64_t bytes = frame_bytes(f);
    if (bytes > CLIP_KEPT_BYTES)
        return;
    int32_t slot = -1;
    for (;;) {
        slot = -1;
        for (int32_t i = 0; i < CLIP_KEPT_MAX && slot < 0; i++)
            if (!c->kept[i].frame)
                slot = i;
        if (slot >= 0 && c->kept_bytes + bytes <= CLIP_KEPT_BYTES)
            break;
        const int32_t v = kept_victim(c);
        if (v < 0)
            return;
        kept_drop(c, v);
    }
    AVFrame* kf = av_frame_clone(f);
    if (!kf)
        return;
    c->kept[slot] = clip_kept{kf, n, to, bytes, ++c->kept_age};
    c->kept_bytes += bytes;
}

// How many frames like f the ring holds.
int64_t clip_kept_room(const AVFrame* f)
{
    const int64_t n = CLIP_KEPT_BYTES / frame_bytes(f);
    return n < CLIP_KEPT_MAX ? n : CLIP_KEPT_MAX;
}

const AVFrame* clip_kept_find(const plat_clip* c, int32_t n)
{
    for (int32_t i = 0; i < CLIP_KEPT_MAX; i++)
        if (c->kept[i].frame && c->kept[i].n <= n && n <= c->kept[i].to)
            return c->kept[i].frame;
    return nullptr;
}
