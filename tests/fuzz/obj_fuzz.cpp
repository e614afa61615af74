// OBJ text through the mesh reader's load on a memory stream (the first
// byte picks forced normals, mirroring and tangent frames), then the
// geometry operations and the centre of every object. Every corner must
// name a vertex and the lists must agree with the triangle count.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "demokit/mesh/kit3d_mesh.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Up to 1 MB, so that files large enough to show a reader that grows
    // faster than its input are fuzzed too.
    if (size < 2 || size > (1u << 20))
        return 0;
    const uint8_t flags = data[0];
    std::vector<uint8_t> text(data + 1, data + size);
    FILE* f = fmemopen(text.data(), text.size(), "r");
    if (!f)
        return 0;
    kit3d::kit3d_mesh m;
    m.mirror_vertices = (flags & 2) != 0;
    m.load_file(f, (flags & 1) != 0);
    fclose(f);

    if (m.triangle_count < 0 || m.triangle_corners.size() != 3 * (size_t)m.triangle_count ||
        m.triangle_materials.size() != (size_t)m.triangle_count || m.object_starts.empty() ||
        m.object_starts.back() != m.triangle_count || (size_t)m.batch_count != m.batches.size())
        abort();
    for (int32_t c : m.triangle_corners)
        if (c < 0 || (size_t)c >= m.vertices.size())
            abort();
    for (int32_t s : m.object_starts)
        if (s < 0 || s > m.triangle_count)
            abort();
    for (int32_t t : m.triangle_materials)
        if (t < 0 || (size_t)t >= m.materials.size())
            abort();

    if (flags & 4)
        m.build_tangents();
    float sx, sy, sz, largest;
    m.get_bounds(sx, sy, sz, largest);
    m.rescale_to_size(2.0f, (flags & 8) != 0);
    m.translate_and_scale(0.5f, kit3d::vec3{1.0f, -1.0f, 0.25f});
    m.flip_winding();
    for (int32_t o = -1; o <= (int32_t)m.object_starts.size(); o++)
        m.object_center(o);
    return 0;
}
