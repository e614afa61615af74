// The tq-3d model list read from the input with loaders that build small
// meshes in memory (a name's length picks the point count, names with an
// "x" fail), then every entry's usability and animators checked against the
// tables' bounds, and the tables emptied again.
#include <cstdint>
#include <cstdlib>

#include "sources/view3d/src_tq_3d.h"
#include "sources/view3d/tq3d_list.h"
#include "tests/fuzz/model_fuzz.h"

static const tq3d_loaders fakes = {fuzz_tiny_model, fuzz_tiny_model};

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 16)
        return 0;
    tq3d_list_parse((const char*)data, (int32_t)size, &fakes);
    if (tq3d_model_count < 0 || tq3d_model_count > TQ3D_ENTRIES || tq3d_animator_count < -1 ||
        tq3d_animator_count >= TQ3D_ANIMATORS)
        abort();
    for (int32_t e = 0; e < tq3d_model_count; e++) {
        for (int32_t s = 0; s < TQ3D_SLOTS; s++)
            tq3d_model_usable(e, s);
        int32_t a = tq3d_model_animator[e];
        if (a < -1 || a > tq3d_animator_count)
            abort();
        if (a < 0)
            continue;
        // A bound entry's animator blends at least two keys of one vertex count.
        const tq3d_anim& an = tq3d_animator[a];
        if (an.key_count < 2 || an.key_count > TQ3D_KEYS)
            abort();
        for (int32_t k = 0; k < an.key_count; k++)
            if (an.duration[k] < 1 || an.model[k] < 0 || an.model[k] >= tq3d_model_count ||
                !tq3d_model_usable(an.model[k], 0) ||
                tq3d_models[an.model[k]][0].objects[0].vertex_count !=
                    tq3d_models[an.model[0]][0].objects[0].vertex_count)
                abort();
    }
    tq3d_tables_clear();
    return 0;
}
