// Geometry of a loaded mesh: its box, rescaling, a move-and-scale, reversed
// winding and the centre of one object. Only positions (and for the winding
// the corner order, normals and tangents) change.
#include <cfloat>

#include "demokit/mesh/kit3d_mesh.h"

namespace kit3d {

// The box comes from every vertex record, whether or not a triangle uses it; center is the
// midpoint of the extremes, and largest is the longest edge.
void kit3d_mesh_box(const std::vector<kit3d_vertex>& vertices, vec3& center, vec3& size, float& largest)
{
    if (vertices.empty()) {
        center = size = vec3{};
        largest = 0.0f;
        return;
    }
    // The extremes start reversed so the first vertex sets both ends. For the same reason the two
    // tests below are independent, not an else-if.
    float lo[3] = {FLT_MAX, FLT_MAX, FLT_MAX}, hi[3] = {-FLT_MAX, -FLT_MAX, -FLT_MAX};
    for (const kit3d_vertex& v : vertices)
        for (int i = 0; i < 3; i++) {
            if (v.position[i] < lo[i])
                lo[i] = v.position[i];
            if (v.position[i] > hi[i])
                hi[i] = v.position[i];
        }
    center.set((lo[0] + hi[0]) * 0.5f, (lo[1] + hi[1]) * 0.5f, (lo[2] + hi[2]) * 0.5f);
    size.set(hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]);
    largest = size.x;
    if (size.y > largest)
        largest = size.y;
    if (size.z > largest)
        largest = size.z;
}

// Measures the vertices afresh instead of returning the stored box, so the result also holds after
// a bare translate_and_scale.
vec3 kit3d_mesh::get_bounds(float& size_x, float& size_y, float& size_z, float& largest) const
{
    vec3 c, s;
    kit3d_mesh_box(vertices, c, s, largest);
    size_x = s.x;
    size_y = s.y;
    size_z = s.z;
    return c;
}

void kit3d_mesh::rescale_to_size(float target, bool center_first)
{
    vec3 c, s;
    float largest;
    kit3d_mesh_box(vertices, c, s, largest);
    if (largest == 0.0f)
        return;  // no vertices, or all at one point: nothing to scale by
    vec3 offset;
    if (center_first)
        offset.set(-c.x, -c.y, -c.z);
    // The offset is in the old units because the move comes before the scale: x from 2 to 6 with
    // target 2 gives offset -4 and factor 0.5, so -1 to 1.
    translate_and_scale(target / largest, offset);
    kit3d_mesh_box(vertices, center, size, max_size);
}

// Leaves center, size and max_size as they were; a caller that needs them must measure again, as
// rescale_to_size does.
void kit3d_mesh::translate_and_scale(float factor, const vec3& offset)
{
    for (kit3d_vertex& v : vertices) {
        v.position[0] = (v.position[0] + offset.x) * factor;
        v.position[1] = (v.position[1] + offset.y) * factor;
        v.position[2] = (v.position[2] + offset.z) * factor;
    }
}

void kit3d_mesh::flip_winding()
{
    for (size_t i = 0; i + 2 < triangle_corners.size(); i += 3)
        std::swap(triangle_corners[i + 1], triangle_corners[i + 2]);
    // Bitangent and handedness stay valid untouched, since the cross product of a negated normal
    // and a negated tangent is the same vector.
    for (kit3d_vertex& v : vertices)
        for (int i = 0; i < 3; i++) {
            v.normal[i] = -v.normal[i];
            v.tangent[i] = -v.tangent[i];
        }
}

flagged_vec3 kit3d_mesh::object_center(int32_t o) const
{
    const flagged_vec3 none{1, 0.0f, 0.0f, 0.0f};
    if (!loaded || o < 0 || (size_t)o + 1 >= object_starts.size())
        return none;
    // Starts count triangles, and the reader adds a closing entry: with starts 0, 2, 5, object 1
    // is triangles 2 to 4.
    int32_t first = object_starts[(size_t)o];
    int32_t n = object_starts[(size_t)o + 1] - first;
    if (n <= 0 || first < 0 || 3 * ((size_t)first + (size_t)n) > triangle_corners.size())
        return none;
    flagged_vec3 sum = none;
    for (int32_t t = first; t < first + n; t++) {
        flagged_vec3 p[3];
        for (int j = 0; j < 3; j++) {
            const float* q = vertices[(size_t)triangle_corners[3 * (size_t)t + (size_t)j]].position;
            p[j] = flagged_vec3{1, q[0], q[1], q[2]};
        }
        flagged_vec3 s;
        flagged_add(p[0], p[1], s);
        flagged_add(s, p[2], s);
        // Each triangle's centroid weighs the same whatever its area, so finely divided regions
        // pull the centre towards them.
        flagged_scale(s, 0.33333f, s);
        flagged_add(sum, s, sum);
    }
    flagged_scale(sum, 1.0f / (float)n, sum);
    return sum;
}

}  // namespace kit3d
