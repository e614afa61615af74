#include "sources/view3d/tq3d_merge.h"

#include "gfx/gfx_line.h"
#include "gfx/sprite.h"

static const uint8_t merge_white[3] = {255, 255, 255};

static void merge_pair(uint32_t* frame, const model3d_vertex* a, const model3d_vertex* b, int64_t i, int64_t j,
                       const tq_3d_merge_args* m, int32_t now)
{
    const uint8_t* rgb = m->colour ? m->colour : merge_white;
    if (m->lines) {
        if (m->line_step == -1)
            gfx_line_aa(frame, a->sx, a->sy, b->sx, b->sy, rgb, (uint8_t)m->line_opacity, 0);
        else if (m->line_step >= 1)
            gfx_line_aa_dotted(frame, a->sx, a->sy, b->sx, b->sy, m->line_step, rgb, (uint8_t)m->line_opacity, 0);
    }
    if (m->dots) {
        uint8_t colour, size;
        tq_3d_dot_eval(&m->dot, now, (int32_t)i, (int32_t)j, a->cz, &colour, &size);
        const picture* s = tq_3d_dot_sprite(colour, size);
        uint8_t op = (uint8_t)m->dots_opacity;
        gfx_blit_sprite(frame, a->sx - (s->width >> 1), a->sy - (s->height >> 1), -1, -1, s, 0, 0, 1, 0, op);
        gfx_blit_sprite(frame, b->sx - (s->width >> 1), b->sy - (s->height >> 1), -1, -1, s, 0, 0, 1, 0, op);
    }
}

void tq_3d_merge(uint32_t* frame, const model3d_object* first, const model3d_object* second,
                 const tq_3d_merge_args* m, int32_t now)
{
    if (!(m->lines || m->dots) || !first || !second || !first->vertex_list || !second->vertex_list)
        return;
    int64_t n = first->n_vertices_listed, k = second->n_vertices_listed;
    int64_t step_i = m->dir == 0 && m->skip > 0 ? m->skip : 0;
    int64_t step_j = m->dir != 0 && m->skip > 0 ? m->skip : 0;
    for (int64_t i = 0; i < n; i += step_i + 1) {
        const model3d_vertex* a = first->vertex_list[i];
        for (int64_t j = 0; j < k; j += step_j + 1) {
            const model3d_vertex* b = second->vertex_list[j];
            if (a->index == b->index)
                merge_pair(frame, a, b, i, j, m, now);
        }
    }
}
