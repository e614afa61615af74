// Material batches: maximal runs of consecutive triangles with one material,
// sorted most opaque first (the order of equal alphas is left to the sort).
#include <algorithm>

#include "demokit/mesh/kit3d_mesh.h"

namespace kit3d {

bool batch_alpha_greater(const kit3d_batch& a, const kit3d_batch& b)
{
    return a.material->alpha > b.material->alpha;
}

void kit3d_mesh::build_batches()
{
    int32_t count = 0, previous = -1;
    for (int32_t m : triangle_materials) {
        if (m != previous)
            count++;
        previous = m;
    }
    batch_count = count;
    batches.assign((size_t)count, kit3d_batch{0, 0, nullptr});
    kit3d_batch* current = nullptr;
    size_t next = 0;
    previous = -1;
    for (size_t i = 0; i < triangle_materials.size(); i++) {
        int32_t m = triangle_materials[i];
        if (m != previous) {
            current = &batches[next++];
            current->first_corner = (int32_t)(3 * i);
            // The reader only stores indices of existing materials.
            current->material = (m >= 0 && (size_t)m < materials.size()) ? &materials[(size_t)m] : nullptr;
            previous = m;
        }
        current->triangle_count++;
    }
    if (std::any_of(batches.begin(), batches.end(), [](const kit3d_batch& b) { return !b.material; }))
        return;  // a material index without its material: left in file order
    std::sort(batches.begin(), batches.end(), batch_alpha_greater);
}

}  // namespace kit3d
