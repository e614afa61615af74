// The in-memory 3D model that every 3D source draws and both model loaders
// (".3d" and 3DS) build: objects of triangle meshes, each with its matrix,
// its points followed by one normal vertex per face, its faces and the
// per-frame lists that the culling step fills. Every field starts at zero, as
// in the loaders' zero-filled arrays, so callers name only what they set.
#pragma once
#include <cstdint>

#include "gfx/picture.h"
#include "r3d/r3d_math.h"

// The lists take at most this many entries per frame.
#define MODEL3D_LIST_MAX 32768

enum r3d_vertex_kind : uint8_t {
    R3D_VERTEX_POINT = 0,   // a mesh point: transformed with the translation
    R3D_VERTEX_NORMAL = 1,  // a face normal appended after the points: rotated only
};

enum r3d_face_state : uint8_t {
    R3D_FACE_HIDDEN = 0,  // not drawn
    R3D_FACE_INSIDE = 1,  // all corners inside the view: drawn unchanged
    R3D_FACE_CLIP = 2,    // some corners outside: clipped before drawing
};

struct model3d_face;

// An entry of a vertex's list of the faces that use it.
struct r3d_face_node {
    model3d_face* face;
    r3d_face_node* next;
};

// A mesh point or a face normal.
struct model3d_vertex {
    float x = 0, y = 0, z = 0;        // object space (a normal vertex: the unit normal)
    float cx = 0, cy = 0, cz = 0;     // camera space, written by the transforms
    int32_t sx = 0, sy = 0;           // projected screen position in pixels
    float u = 0, v = 0;               // texture coordinates, 0 to 1 across the texture
    uint8_t kind = R3D_VERTEX_POINT;  // r3d_vertex_kind
    uint8_t outside = 0;              // 1 when the culling found the point outside a clip plane
    uint8_t shade = 0;                // per-vertex intensity, 255 after loading
    r3d_face_node* face_list = nullptr;  // the faces that use the vertex (r3d_build_vertex_faces)
    int32_t face_list_count = 0;
    int32_t index = 0;                // the point's number in its object, file order; 0 for normals
};

// A triangle.
struct model3d_face {
    model3d_vertex* v[3] = {};         // the corners, in file order
    model3d_vertex* normal = nullptr;  // the face's own normal vertex
    float depth = 0;                   // largest camera-space z of the corners
    uint8_t color[3] = {};             // red, green, blue
    int32_t param = 0;                 // a per-face value of the source drawing it
    picture* texture = nullptr;        // a 32-bit picture; null after loading
    uint8_t state = R3D_FACE_HIDDEN;   // r3d_face_state, written by the culling
    int32_t index = 0;                 // the face's number in its object, file order
};

// One mesh. After loading, vertex_count = points + faces: vertices 0..P-1 are
// the points and P + k is the normal of face k.
//
// The lists hold what the culling step lists this frame: vertex_list the
// points and the outside corners of crossing faces, normal_list the normals
// of the faces not hidden, paint_list the faces wholly inside. vertex_list has
// room for min(MODEL3D_LIST_MAX, P + 3F) entries, the others for
// min(MODEL3D_LIST_MAX, F): no object lists more, so the culling's cap of
// MODEL3D_LIST_MAX keeps every list inside its room.
struct model3d_object {
    r3d_mat4 matrix;  // the object's placement; the identity after loading
    int32_t vertex_count;
    int32_t face_count;
    model3d_vertex* vertices;
    model3d_face* faces;
    int32_t n_vertices_listed, n_normals_listed, n_faces_paint, n_faces_clip;
    model3d_vertex** vertex_list;
    model3d_vertex** normal_list;
    model3d_face** paint_list;
};

#define MODEL3D_NAME_LEN 128

// A loaded model; the sources keep theirs in static storage and never free
// them.
struct model3d {
    int32_t object_count;
    model3d_object* objects;
    char file_name[MODEL3D_NAME_LEN];  // the path given to the loader, cut to fit
};
