// The mesh object: its materials, clear and the object-by-object draw.
#include "demokit/mesh/kit3d_mesh.h"

#include <GL/glew.h>

#include <algorithm>

namespace kit3d {

kit3d_material kit3d_default_material()
{
    // Starting from all zeros leaves the specular colour black, the shininess 0 and both file
    // names empty.
    kit3d_material m = kit3d_zero_material();
    for (int i = 0; i < 3; i++) {
        m.ambient[i] = 0.2f;
        m.diffuse[i] = 0.8f;
    }
    m.ambient[3] = m.diffuse[3] = m.specular[3] = 1.0f;
    m.alpha = 1.0f;
    m.name = "default";
    return m;
}

kit3d_material kit3d_zero_material()
{
    // The empty braces matter: without them the float members would be indeterminate.
    kit3d_material m{};
    return m;
}

kit3d_mesh::~kit3d_mesh()
{
    clear();
}

void kit3d_mesh::clear()
{
    has_positions = has_texcoords = has_normals = has_tangents = false;
    // The counts are stored apart from the lists, so both must be reset together or they would
    // disagree.
    position_count = texcoord_count = normal_count = triangle_count = 0;
    material_count = batch_count = 0;
    center = vec3{};
    size = vec3{};
    max_size = 0.0f;
    folder.clear();
    batches.clear();
    materials.clear();
    vertices.clear();
    triangle_corners.clear();
    triangle_materials.clear();
    positions.clear();
    texcoords.clear();
    normals.clear();
    material_index.clear();
    vertex_key_map.clear();
    vertex_table.clear();
}

void kit3d_mesh::draw_objects(int32_t o)
{
    if (!loaded || object_starts.empty())
        return;
    // The list holds one entry more than there are objects; the last marks the end of the final
    // object.
    int32_t n = (int32_t)object_starts.size() - 1;
    int32_t first = 0, last = n;
    if (o >= 0) {
        // With starts 0, 10, 25 there are two objects: o = 1 draws triangles 10 to 24, that is 45
        // indices from corner 30. With o = 2 both bounds become 2 and the loop does not run.
        first = std::min(o, n);
        last = o < n ? o + 1 : n;
    }
    const kit3d_vertex* v = vertices.data();
    for (int32_t k = first; k < last; k++) {
        int32_t s = object_starts[(size_t)k];
        int32_t c = object_starts[(size_t)k + 1] - s;
        if (has_positions) {
            // These are addresses in client memory, so no buffer may be bound to GL_ARRAY_BUFFER,
            // or GL would read them as offsets. The same holds for idx and
            // GL_ELEMENT_ARRAY_BUFFER.
            glEnableClientState(GL_VERTEX_ARRAY);
            glVertexPointer(3, GL_FLOAT, sizeof(kit3d_vertex), v ? v->position : nullptr);
        }
        if (has_texcoords) {
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            glTexCoordPointer(2, GL_FLOAT, sizeof(kit3d_vertex), v ? v->texcoord : nullptr);
        }
        if (has_normals) {
            glEnableClientState(GL_NORMAL_ARRAY);
            glNormalPointer(GL_FLOAT, sizeof(kit3d_vertex), v ? v->normal : nullptr);
        }
        const int32_t* idx = triangle_corners.data() + 3 * (size_t)s;
        // GLEW leaves this pointer null when the entry point is not available; a single instance
        // draws the same triangles as the plain call.
        if (glDrawElementsInstancedEXT)
            glDrawElementsInstancedEXT(GL_TRIANGLES, 3 * c, GL_UNSIGNED_INT, idx, 1);
        else
            glDrawElements(GL_TRIANGLES, 3 * c, GL_UNSIGNED_INT, idx);
        // The arrays are switched off again so that later drawing does not read through these
        // pointers.
        if (has_normals)
            glDisableClientState(GL_NORMAL_ARRAY);
        if (has_positions)
            glDisableClientState(GL_VERTEX_ARRAY);
        if (has_texcoords)
            glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
}

}  // namespace kit3d
