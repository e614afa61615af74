// The model generator's 3DS output: objects as one file of meshes, points
// with the file's y and z exchanged (the 3DS loader exchanges them back),
// texture coordinates from the points' u and v.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/modelgen/modelgen.h"
#include "tools/modelgen/tds_writer.h"

// Object k is the mesh "obj<k>".
inline std::vector<uint8_t> mg_3ds_bytes(const std::vector<mg_object>& objects)
{
    std::vector<tds_writer_mesh> meshes;
    for (size_t k = 0; k < objects.size(); k++) {
        tds_writer_mesh m;
        m.name = "obj" + std::to_string(k);
        for (const auto& p : objects[k].points) {
            m.points.push_back({p[0], p[2], p[1]});
            m.uvs.push_back({p[3], p[4]});
        }
        m.faces = objects[k].faces;
        meshes.push_back(m);
    }
    return tds_write_model(meshes);
}
