// Feeds 3DS model bytes to the 3DS reader; every parsed object of up to 256
// faces also gets its mesh walks of 32 steps, which must end whatever the
// faces hold.
#include <vector>

#include "r3d/scene/r3d_walk.h"
#include "r3d/tds_reader.h"
#include "tests/fuzz/model_fuzz.h"

namespace {

void walks(model3d* m)
{
    for (int32_t i = 0; i < m->object_count; i++) {
        const model3d_object* o = &m->objects[i];
        if (o->face_count < 1 || o->face_count > 256)
            continue;
        std::vector<int32_t> out((size_t)o->face_count * 3 * 32);
        r3d_mesh_random_walk(out.data(), o, 32);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz_model_parser(tds_parse, data, size, walks);
    return 0;
}
