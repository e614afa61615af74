// The model holder: a scene object with the folder of its model path, vertex
// and normal lists and materials read from MTL files, each material with its
// colours and its triangles. It reads no geometry of its own: vertices,
// normals and faces stay empty until a reader fills them.
//
// fileNotFound is thrown (by value) when a material file or a BVH motion
// cannot be opened; the thrower has written its message on stdout.
#pragma once
#include <cstdint>
#include <istream>
#include <string>
#include <vector>

#include "demokit/math/kit3d_math.h"
#include "demokit/scene/kit3d_movable.h"

namespace kit3d {

// The longest material file read.
#define KIT3D_MTL_MAX_BYTES (1 << 20)

class fileNotFound {
};

// One triangle of a material: corner numbers from 1, one number naming both
// the vertex and the normal.
struct objloader_face {
    int32_t corners[3];
    vec3 aux_vector;
    uint8_t aux_flag;
};

struct objloader_material {
    std::string name;
    std::vector<objloader_face> faces;
    int32_t reserved = 0;
    float ambient[4] = {0, 0, 0, 0};
    float diffuse[4] = {0, 0, 0, 0};
    float specular[4] = {0, 0, 0, 0};
    float emission[4] = {0, 0, 0, 0};
    float alpha = 0.0f;
};

class objloader : public movable {
public:
    // Splits the path at its last "/" (folder kept with it); reads nothing.
    explicit objloader(std::string path);
    // Releases the lists; the material records belong to whoever copied
    // them (the rigid body part), or to the caller.
    ~objloader() override;

    // The box of vertices from element 1 on (element 0 takes no part); all
    // zero under two vertices.
    void compute_bounds() override;
    // Appends one material named after the file, read from folder + name (a
    // name from model data). A missing file: a line on stdout, fileNotFound,
    // materials unchanged; a folder, a FIFO or a file past
    // KIT3D_MTL_MAX_BYTES the same with a line saying so.
    void load_mtl(std::string name);
    // The same from words already open.
    void load_mtl_stream(std::istream& in, const std::string& name);
    // One word of an MTL file into the material being filled.
    void parse_mtl_token(std::string word, objloader_material* m);
    // The first material of that name: its position into index, true.
    bool find_material(int32_t& index, std::string name) const;

    std::string folder;
    int32_t mtl_component = 0;
    int32_t mtl_state = 0;
    bool verbose = false;
    std::vector<vec3> vertices;
    std::vector<vec3> normals;
    std::vector<objloader_material*> materials;
    vec3 anchor;
    bool use_alpha = false;
};

// The box from element 1 of points on into m's local box; all zero under
// two points. Shared by the holder and the rigid body part.
void objloader_bounds_of(const std::vector<vec3>& points, movable& m);

// atof narrowed to a float: beyond the float range an infinity.
float kit3d_atof32(const std::string& word);
// atoi held to the 32-bit range.
int32_t kit3d_atoi32(const std::string& word);

}  // namespace kit3d
