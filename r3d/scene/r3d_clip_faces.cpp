#include "r3d/scene/r3d_clip_faces.h"

#include <cstdlib>

#include "app/engine_state.h"
#include "app/engine_trunc.h"
#include "app/mem.h"
#include "r3d/scene/r3d_cull.h"
#include "r3d/scene/r3d_transform.h"

namespace {

// A node with its face and the face's corners: one allocation, one free.
struct clip_block {
    r3d_clip_node node;
    model3d_face face;
    model3d_vertex v[3];
};

// A block holding a copy of face with the three given corners copied. Null
// when the allocation fails.
clip_block* new_block(const model3d_face* face, const model3d_vertex* a, const model3d_vertex* b,
                      const model3d_vertex* c)
{
    clip_block* blk;
    if (!mem_alloc(&blk, sizeof(clip_block), 0))
        return nullptr;
    blk->face = *face;
    blk->v[0] = *a;
    blk->v[1] = *b;
    blk->v[2] = *c;
    for (int i = 0; i < 3; i++)
        blk->face.v[i] = &blk->v[i];
    blk->node.face = &blk->face;
    blk->node.next = nullptr;
    return blk;
}

void free_node(r3d_clip_node* node)
{
    free(reinterpret_cast<clip_block*>(node));
}

float distance(const r3d_plane* p, const model3d_vertex* v)
{
    return p->nx * v->cx + p->ny * v->cy + p->nz * v->cz + p->d;
}

// The point where the plane cuts the edge from a to b: a fresh record with
// only the camera position, u, v and shade set.
model3d_vertex cut(const r3d_plane* p, const model3d_vertex* a, const model3d_vertex* b)
{
    float t = -distance(p, a) / (p->nx * (b->cx - a->cx) + p->ny * (b->cy - a->cy) + p->nz * (b->cz - a->cz));
    model3d_vertex n{};
    n.cx = a->cx + t * (b->cx - a->cx);
    n.cy = a->cy + t * (b->cy - a->cy);
    n.cz = a->cz + t * (b->cz - a->cz);
    n.u = a->u + t * (b->u - a->u);
    n.v = a->v + t * (b->v - a->v);
    int32_t shade = engine_trunc32((float)a->shade + t * (float)((int32_t)b->shade - a->shade));
    n.shade = (uint8_t)(shade < 0 ? 0 : shade > 255 ? 255 : shade);
    return n;
}

// Cuts one face; returns the node the walk goes on from (the inserted second
// triangle, if any).
r3d_clip_node* clip_face(r3d_clip_node* node, const r3d_plane* p, int32_t outside_count, const bool* out)
{
    model3d_vertex** c = node->face->v;
    model3d_vertex cuts[2];
    int32_t found = 0;
    for (int e = 0; e < 3; e++) {
        int a = e, b = (e + 1) % 3;
        if (out[a] != out[b])
            cuts[found++] = cut(p, c[a], c[b]);
    }
    const model3d_vertex &n1 = cuts[0], &n2 = cuts[1];
    if (outside_count == 2) {
        // One corner inside: the outside ones move to the cuts, in corner
        // order.
        const model3d_vertex* next = &n1;
        for (int i = 0; i < 3; i++)
            if (out[i]) {
                *c[i] = *next;
                next = &n2;
            }
        return node;
    }
    // Two corners inside: the outside corner moves to the second cut (face
    // A), and a second triangle (face B) covers the rest of the quadrangle.
    int o = out[0] ? 0 : out[1] ? 1 : 2;
    model3d_vertex inside = *c[o == 1 ? 0 : 1];
    *c[o] = n2;
    clip_block* b;
    if (o == 0)
        b = new_block(node->face, &n2, &n1, &inside);
    else if (o == 1)
        b = new_block(node->face, &n1, &n2, &inside);
    else
        b = new_block(node->face, &inside, &n1, &n2);
    if (!b)
        return node;
    b->node.next = node->next;
    node->next = &b->node;
    return &b->node;
}

}  // namespace

r3d_clip_node* r3d_copy_crossing_faces(const model3d_object* object)
{
    r3d_clip_node* head = nullptr;
    r3d_clip_node** tail = &head;
    for (int32_t i = 0; i < object->face_count; i++) {
        const model3d_face* f = &object->faces[i];
        if (f->state != R3D_FACE_CLIP)
            continue;
        clip_block* b = new_block(f, f->v[0], f->v[1], f->v[2]);
        if (!b)
            continue;
        *tail = &b->node;
        tail = &b->node.next;
    }
    return head;
}

void r3d_clip_face_list(r3d_clip_node** list, const r3d_plane* plane)
{
    r3d_clip_node** link = list;
    while (*link) {
        r3d_clip_node* node = *link;
        bool out[3];
        int32_t m = 0;
        for (int i = 0; i < 3; i++) {
            out[i] = !(distance(plane, node->face->v[i]) >= 0.0f);
            m += out[i];
        }
        if (m == 3) {
            *link = node->next;
            free_node(node);
            continue;
        }
        if (m > 0)
            node = clip_face(node, plane, m, out);
        link = &node->next;
    }
}

void r3d_clip_crossing_faces(int32_t channel, r3d_clip_node** list)
{
    if (!*list || !r3d_channel_ok(channel))
        return;
    r3d_mat4 identity;
    r3d_build_planes(channel, r3d_mat_identity(&identity));
    for (int i = 0; i < R3D_PLANE_COUNT; i++)
        r3d_clip_face_list(list, &r3d_planes[channel][i]);
    int32_t centre_x = engine_trunc32((float)frame_width * 0.5f);
    int32_t centre_y = engine_trunc32((float)frame_height * 0.5f);
    for (r3d_clip_node* n = *list; n; n = n->next)
        for (int i = 0; i < 3; i++) {
            model3d_vertex* v = n->face->v[i];
            if (v->cz == 0.0f) {
                v->sx = centre_x;
                v->sy = centre_y;
            } else {
                r3d_project_vertex(v);
            }
        }
}

int32_t r3d_clip_list_count(const r3d_clip_node* list)
{
    int32_t n = 0;
    for (; list; list = list->next)
        n++;
    return n;
}

void r3d_free_crossing_faces(r3d_clip_node* list)
{
    while (list) {
        r3d_clip_node* next = list->next;
        free_node(list);
        list = next;
    }
}
