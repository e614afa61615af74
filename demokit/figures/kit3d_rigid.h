// A body part: a scene object carrying one model holder's vertices, normals
// and materials, drawn as lit triangles at its transform. It owns its holder
// and the material records it copied.
#pragma once
#include <string>
#include <vector>

#include "demokit/model/kit3d_objloader.h"
#include "demokit/scene/kit3d_light.h"

namespace kit3d {

class rigid : public movable {
public:
    // A fileNotFound from the holder leaves the constructor.
    explicit rigid(std::string path);
    ~rigid() override;

    // Optional world box, transform, lit triangles when visible, then the
    // local box and an axis cross at anchor.
    void draw() override;
    // Each face lit by the lights placed at its first corner (transform
    // scaled by 6.5, 7.5, 6.5); ignores visible and show_bounds.
    void draw_with_lights(std::vector<light*> lights);
    // The bare triangles.
    void emit_triangles();
    // The box of vertices from element 1 on; all zero under two vertices.
    void compute_bounds() override;

    objloader* model = nullptr;
    std::vector<vec3> vertices;
    std::vector<vec3> normals;
    std::vector<objloader_material*> materials;
    vec3 anchor;
    bool visible = true;
    bool use_alpha = false;

private:
    void set_material(const objloader_material& m) const;
    // The face's corners when every one names a vertex and a normal.
    bool face_ok(const objloader_face& f) const;
    void emit_face(const objloader_face& f) const;
};

}  // namespace kit3d
