/*
 * Builds a mesh in steps the loaders share and takes it apart again. An object is allocated at its
 * full size first, then its points and faces are written, and the normals come last because they
 * are computed through the corner pointers the faces hold. Those pointers lead into the object's
 * own vertex array, so it must stay in place while the faces are used. vertex_count grows from the
 * point count as faces are added, and later walks over the vertices rely on its final value.
 */
#include "r3d/model3d_build.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "app/mem.h"

// Entries of a list for what the object can list.
static size_t list_room(int64_t wanted)
{
    // The count arrives in 64 bits because points + 3 * faces can pass the int32 range; 20000
    // points and 10000 faces want 50000 entries and get 32768.
    return (size_t)(wanted < MODEL3D_LIST_MAX ? wanted : MODEL3D_LIST_MAX);
}

int32_t model3d_object_alloc(model3d_object* object, int32_t points, int32_t faces)
{
    *object = model3d_object{};
    if (points < 0 || faces < 0)
        return 0;
    size_t records = (size_t)points + (size_t)faces;
    model3d_object o{};
    r3d_mat_identity(&o.matrix);
    o.vertex_count = points;
    o.face_count = faces;
    if (!mem_alloc(&o.vertices, records * sizeof(model3d_vertex), 1) ||
        !mem_alloc(&o.faces, (size_t)faces * sizeof(model3d_face), 1) ||
        !mem_alloc(&o.vertex_list, list_room((int64_t)points + 3 * (int64_t)faces) * sizeof(model3d_vertex*), 1) ||
        !mem_alloc(&o.normal_list, list_room(faces) * sizeof(model3d_vertex*), 1) ||
        !mem_alloc(&o.paint_list, list_room(faces) * sizeof(model3d_face*), 1)) {
        // Arrays not reached yet are still null, which free ignores, and the zero-filled vertices
        // have no face lists to walk.
        model3d_object_release(&o);
        return 0;
    }
    *object = o;
    return 1;
}

void model3d_object_point(model3d_object* object, int32_t j, float x, float y, float z, float u, float v)
{
    model3d_vertex* p = &object->vertices[j];
    p->x = x;
    p->y = z;
    p->z = y;
    p->u = u;
    p->v = v;
    p->shade = 255;
    p->kind = R3D_VERTEX_POINT;
    p->index = j;
}

void model3d_object_face(model3d_object* object, int32_t k, int32_t a, int32_t b, int32_t c)
{
    model3d_face* f = &object->faces[k];
    f->index = k;
    f->v[0] = &object->vertices[a];
    f->v[1] = &object->vertices[b];
    f->v[2] = &object->vertices[c];
    // With 4 points and 2 faces, face 0 takes vertices[4], face 1 takes vertices[5] and the count
    // ends at 6, the room allocated; setting a face twice would run past it.
    f->normal = &object->vertices[object->vertex_count++];
}

void r3d_compute_face_normals(model3d_object* object)
{
    for (int32_t k = 0; k < object->face_count; k++) {
        model3d_face* f = &object->faces[k];
        const model3d_vertex *p0 = f->v[0], *p1 = f->v[1], *p2 = f->v[2];
        float e1x = p1->x - p0->x, e1y = p1->y - p0->y, e1z = p1->z - p0->z;
        float e2x = p2->x - p0->x, e2y = p2->y - p0->y, e2z = p2->z - p0->z;
        float nx = e1y * e2z - e1z * e2y;
        float ny = e1z * e2x - e1x * e2z;
        float nz = e1x * e2y - e1y * e2x;
        float len = sqrtf(nx * nx + ny * ny + nz * nz);
        model3d_vertex* n = f->normal;
        // Edges (2, 0, 0) and (0, 3, 0) give (0, 0, 6), length 6 and normal (0, 0, 1); a zero
        // length must skip the division, which would give NaN.
        if (len == 0.0f) {
            n->x = n->y = n->z = 0.0f;
        } else {
            n->x = nx / len;
            n->y = ny / len;
            n->z = nz / len;
        }
        n->kind = R3D_VERTEX_NORMAL;
    }
}

void r3d_build_vertex_faces(model3d_object* object)
{
    for (int32_t i = 0; i < object->vertex_count; i++) {
        object->vertices[i].face_list = nullptr;
        object->vertices[i].face_list_count = 0;
    }
    // Nodes are put in front, last face and corner first, so each list ends
    // up in face order without walking it.
    for (int32_t k = object->face_count - 1; k >= 0; k--) {
        model3d_face* f = &object->faces[k];
        for (int c = 2; c >= 0; c--) {
            r3d_face_node* node;
            if (!mem_alloc(&node, sizeof *node, 1))
                continue;
            // Reached only with a node in hand, so the list and its count stay in step.
            node->face = f;
            node->next = f->v[c]->face_list;
            f->v[c]->face_list = node;
            f->v[c]->face_list_count++;
        }
    }
}

void model3d_set_name(model3d* model, const char* path)
{
    snprintf(model->file_name, sizeof model->file_name, "%s", path ? path : "");
}

void model3d_object_release(model3d_object* object)
{
    if (object->vertices) {
        for (int32_t i = 0; i < object->vertex_count; i++) {
            r3d_face_node* node = object->vertices[i].face_list;
            while (node) {
                // Read before the node is freed, since the link lives inside it.
                r3d_face_node* next = node->next;
                free(node);
                node = next;
            }
        }
    }
    free(object->vertices);
    free(object->faces);
    free(object->vertex_list);
    free(object->normal_list);
    free(object->paint_list);
    *object = model3d_object{};
}

void model3d_free(model3d* model)
{
    for (int32_t i = 0; model->objects && i < model->object_count; i++)
        model3d_object_release(&model->objects[i]);
    free(model->objects);
    model->objects = nullptr;
    model->object_count = 0;
}
