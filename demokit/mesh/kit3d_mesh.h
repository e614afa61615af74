// The kit's triangle model: raw OBJ value lists as read and a drawable form
// of unique 60-byte interleaved vertices, three 32-bit vertex indices per
// triangle, a material per triangle and the file's objects (one per "o"
// line), drawn object by object with client vertex arrays.
//
// After a load every entry of triangle_corners is below vertices.size(),
// triangle_corners holds 3 x triangle_count entries and triangle_materials
// triangle_count. The operations live in one file each: the OBJ reader
// (kit3d_obj_reader.cpp), the vertex builder (kit3d_mesh_builder.cpp),
// normals and tangent frames (kit3d_mesh_frames.cpp), batches
// (kit3d_mesh_batches.cpp) and geometry (kit3d_mesh_geometry.cpp).
#pragma once
#include <array>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "demokit/math/kit3d_math.h"
#include "demokit/math/kit3d_rowmat.h"

namespace kit3d {

// Offsets 0, 12, 20, 32, 44, 48; the stride 60 goes to GL as it is.
struct kit3d_vertex {
    float position[3];
    float texcoord[2];
    float normal[3];
    float tangent[3];
    float handedness;
    float bitangent[3];
};
static_assert(sizeof(kit3d_vertex) == 60, "kit3d_vertex is 60 bytes");

// One entry of the vertex index: the vertex and the position index it was
// made from.
struct kit3d_vertex_slot {
    int32_t position;
    int32_t vertex;
};

struct kit3d_material {
    float ambient[4];
    float diffuse[4];
    float specular[4];
    float shininess;
    float alpha;
    std::string name;
    std::string map_file;
    std::string bump_file;
};

// GL's own default material, named "default".
kit3d_material kit3d_default_material();
// All zero, names empty: what a material-library line adds.
kit3d_material kit3d_zero_material();

// A run of consecutive triangles with one material.
struct kit3d_batch {
    int32_t first_corner;
    int32_t triangle_count;
    kit3d_material* material;
};

// True when a's material is more opaque than b's (false with a NaN).
bool batch_alpha_greater(const kit3d_batch& a, const kit3d_batch& b);

// Called (when set) with 0.02 every 1500th top-level word of the counting
// pass and every 2000th of the reading pass.
extern void (*progress_hook)(double);

// The reader's limits: lines of one kind (positions, texture coordinates,
// normals) and triangles; material-library lines; bytes of the raw lists,
// triangle lists, materials and vertex records together.
#define KIT3D_OBJ_MAX_ENTRIES 4000000
#define KIT3D_OBJ_MAX_MATERIALS 4096
#define KIT3D_OBJ_MAX_BYTES (64 << 20)

// The file a mesh with use_fixed_file reads in place of its path.
#define KIT3D_FIXED_OBJ "dat/demos/kit3d/fixed.obj"

struct kit3d_mesh {
    std::vector<int32_t> object_starts;
    std::vector<std::array<int32_t, 4>> quad_corners;
    std::vector<flagged_vec3> spare_points;
    std::vector<flagged_vec3> corner_points;
    bool loaded = false;
    bool mirror_vertices = true;
    bool use_fixed_file = false;
    bool has_positions = false;
    bool has_texcoords = false;
    bool has_normals = false;
    bool has_tangents = false;
    // Set by a load whose file is past the reader's limits.
    bool refused = false;
    int32_t position_count = 0;
    int32_t texcoord_count = 0;
    int32_t normal_count = 0;
    int32_t triangle_count = 0;
    int32_t material_count = 0;
    int32_t batch_count = 0;
    vec3 center;
    vec3 size;
    float max_size = 0.0f;
    std::string folder;
    std::vector<kit3d_batch> batches;
    std::vector<kit3d_material> materials;
    std::vector<kit3d_vertex> vertices;
    std::vector<int32_t> triangle_corners;
    std::vector<int32_t> triangle_materials;
    std::vector<float> positions;
    std::vector<float> texcoords;
    std::vector<float> normals;
    std::map<std::string, int32_t> material_index;
    std::map<int32_t, std::vector<int32_t>> vertex_key_map;
    // Open-addressed index of the unique vertices by (position index, the
    // record's 60 bytes), so that a corner finds its vertex in constant time
    // however many vertices one position index has; a power of two in size,
    // at most half full, empty slots with vertex -1.
    std::vector<kit3d_vertex_slot> vertex_table;

    kit3d_mesh() = default;
    ~kit3d_mesh();
    kit3d_mesh(const kit3d_mesh&) = delete;
    kit3d_mesh& operator=(const kit3d_mesh&) = delete;

    // Empties the model; keeps loaded, the two file flags, object_starts,
    // quad_corners, spare_points and corner_points.
    void clear();
    // Object o, every object when o < 0, nothing past the last.
    void draw_objects(int32_t o);

    // OBJ reader. Prints "Obj Load: <path>"; false when the file does not
    // open (the mesh is then unchanged) or is refused.
    bool load_obj(const char* path, bool force_normals);
    // The load on an open file: loaded, clear, both passes with a rewind between,
    // batches, box, normals (forced or absent) and tangent frames. A file past
    // the limits prints a refusal line, leaves the mesh as an empty file
    // would and gives false.
    bool load_file(FILE* f, bool force_normals);
    void count_pass(FILE* f);
    void read_pass(FILE* f);

    // Unique-vertex builder: indices into vertices for triangle t.
    int32_t find_or_add_vertex(int32_t position, const kit3d_vertex& candidate);
    void add_triangle_v(int32_t t, int32_t material, int32_t p0, int32_t p1, int32_t p2);
    void add_triangle_vt(int32_t t, int32_t material, int32_t p0, int32_t p1, int32_t p2, int32_t t0, int32_t t1,
                         int32_t t2);
    void add_triangle_vn(int32_t t, int32_t material, int32_t p0, int32_t p1, int32_t p2, int32_t n0, int32_t n1,
                         int32_t n2);
    void add_triangle_vtn(int32_t t, int32_t material, int32_t p0, int32_t p1, int32_t p2, int32_t t0, int32_t t1,
                          int32_t t2, int32_t n0, int32_t n1, int32_t n2);

    // Smooth unit normals from area-weighted face normals (a zero sum gives
    // NaNs); appends every triangle's corners to corner_points.
    void build_normals();
    // Tangent along growing u, made perpendicular to the normal; bitangent
    // normal x tangent; handedness +1 when the summed bitangent points
    // against it. A vertex with nothing perpendicular gets zeros and -1.
    void build_tangents();
    // Runs of equal material, most opaque first.
    void build_batches();

    // Geometry. The box of the vertex positions: sizes written back, the
    // centre returned (all zero without vertices).
    vec3 get_bounds(float& size_x, float& size_y, float& size_z, float& largest) const;
    // Scales (after centring when asked) so the largest extent is target;
    // stores the new box. Does nothing when the largest extent is 0.
    void rescale_to_size(float target, bool center_first);
    // position = (position + offset) x factor; the stored box is kept.
    void translate_and_scale(float factor, const vec3& offset);
    // Reverses every triangle; negates normals and tangents.
    void flip_winding();
    // Mean of the object's triangle centroids (x 0.33333), flag 1; (1, 0, 0,
    // 0) unloaded, for an empty object or a number outside the objects.
    flagged_vec3 object_center(int32_t o) const;
};

// The box of the vertex positions.
void kit3d_mesh_box(const std::vector<kit3d_vertex>& vertices, vec3& center, vec3& size, float& largest);

// A unit vector's scale 1/sqrt(l) from the processor's estimate and one
// Newton step; 0 gives NaN.
float kit3d_rsqrt(float l);

}  // namespace kit3d
