#include "sources/view3d/tq3d_merge.h"

#include <algorithm>
#include <vector>

#include "gfx/gfx_line.h"
#include "gfx/sprite.h"

static const uint8_t merge_white[3] = {255, 255, 255};

// Draws the pair's line and dots; false, drawing nothing, when the slot's
// allowance cannot pay for them.
static bool merge_pair(uint32_t* frame, const model3d_vertex* a, const model3d_vertex* b, int64_t i, int64_t j,
                       const tq_3d_merge_args* m, int32_t now)
{
    const uint8_t* rgb = m->colour ? m->colour : merge_white;
    const bool line = m->lines && (m->line_step == -1 || m->line_step >= 1);
    const picture* s = nullptr;
    uint8_t colour = 0, size = 0;
    int64_t cost = line ? tq_3d_line_cost(a->sx, a->sy, b->sx, b->sy, TQ3D_COST_LINE) : 0;
    if (m->dots) {
        tq_3d_dot_eval(&m->dot, now, (int32_t)i, (int32_t)j, a->cz, &colour, &size);
        s = tq_3d_dot_sprite(colour, size);
        cost += 2 * (int64_t)s->width * s->height * TQ3D_COST_SPRITE;
    }
    if (!tq_3d_work_take(m->slot, cost))
        return false;
    if (line) {
        if (m->line_step == -1)
            gfx_line_aa(frame, a->sx, a->sy, b->sx, b->sy, rgb, (uint8_t)m->line_opacity, 0);
        else
            gfx_line_aa_dotted(frame, a->sx, a->sy, b->sx, b->sy, m->line_step, rgb, (uint8_t)m->line_opacity, 0);
    }
    if (s) {
        uint8_t op = (uint8_t)m->dots_opacity;
        gfx_blit_sprite(frame, a->sx - (s->width >> 1), a->sy - (s->height >> 1), -1, -1, s, 0, 0, 1, 0, op);
        gfx_blit_sprite(frame, b->sx - (s->width >> 1), b->sy - (s->height >> 1), -1, -1, s, 0, 0, 1, 0, op);
    }
    return true;
}

// The second list's entries that the walk visits (every step-th), as
// (vertex number, place) in ascending order: the places of one vertex
// number lie together, in the order the walk meets them. Kept per thread
// and grown, never shrunk.
struct merge_key {
    int32_t index;
    int32_t place;
};

void tq_3d_merge(uint32_t* frame, const model3d_object* first, const model3d_object* second,
                 const tq_3d_merge_args* m, int32_t now)
{
    if (!(m->lines || m->dots) || !first || !second || !first->vertex_list || !second->vertex_list)
        return;
    int64_t n = first->n_vertices_listed, k = second->n_vertices_listed;
    int64_t step_i = m->dir == 0 && m->skip > 0 ? m->skip : 0;
    int64_t step_j = m->dir != 0 && m->skip > 0 ? m->skip : 0;
    // Each first-list entry meets the second-list entries of its vertex
    // number in ascending place, as a walk of the whole second list would.
    static thread_local std::vector<merge_key> keys;
    keys.clear();
    for (int64_t j = 0; j < k; j += step_j + 1)
        keys.push_back({second->vertex_list[j]->index, (int32_t)j});
    std::sort(keys.begin(), keys.end(), [](const merge_key& x, const merge_key& y) {
        return x.index != y.index ? x.index < y.index : x.place < y.place;
    });
    for (int64_t i = 0; i < n; i += step_i + 1) {
        const model3d_vertex* a = first->vertex_list[i];
        auto at = std::lower_bound(keys.begin(), keys.end(), a->index,
                                   [](const merge_key& x, int32_t v) { return x.index < v; });
        for (; at != keys.end() && at->index == a->index; ++at)
            if (!merge_pair(frame, a, second->vertex_list[at->place], i, at->place, m, now))
                return;
    }
}
