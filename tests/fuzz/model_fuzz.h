// One run of a model parser: a built model gets its vertex-to-face lists and
// is freed again.
#pragma once
#include <cstddef>
#include <cstdint>

#include "app/log.h"
#include "r3d/model3d_build.h"

inline void fuzz_model_parser(int32_t (*parse)(const uint8_t*, size_t, model3d*), const uint8_t* data, size_t size)
{
    log_stopped.store(1);  // refusals log every run; the log list would only grow
    model3d m{};
    if (parse(data, size, &m)) {
        for (int32_t i = 0; i < m.object_count; i++)
            r3d_build_vertex_faces(&m.objects[i]);
        model3d_free(&m);
    }
}
