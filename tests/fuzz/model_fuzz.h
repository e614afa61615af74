// One run of a model parser: a built model gets its vertex-to-face lists,
// then what the caller adds (also, when given), and is freed again.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "app/log.h"
#include "r3d/model3d_build.h"
#include "r3d/model3d_file.h"

inline void fuzz_model_parser(int32_t (*parse)(const uint8_t*, size_t, model3d*), const uint8_t* data, size_t size,
                              void (*also)(model3d*) = nullptr)
{
    log_stopped.store(1);  // refusals log every run; the log list would only grow
    model3d m{};
    if (parse(data, size, &m)) {
        for (int32_t i = 0; i < m.object_count; i++)
            r3d_build_vertex_faces(&m.objects[i]);
        if (also)
            also(&m);
        model3d_free(&m);
    }
}

// A loader of small meshes for the targets that read model lists: the
// name's length picks three to five points of one face; a name with an "x"
// fails (the model keeps only its name).
inline int32_t fuzz_tiny_model(const char* path, model3d* model)
{
    model3d_set_name(model, path);
    if (strchr(path, 'x'))
        return 0;
    uint32_t points = 3 + (uint32_t)(strlen(path) % 3);
    std::vector<uint8_t> b;
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; i++)
            b.push_back((uint8_t)(v >> (8 * i)));
    };
    put32(1);
    put32(points);
    put32(1);
    for (uint32_t i = 0; i < points * 5; i++)
        put32(0x3F800000u + i * 0x10000u);   // 1.0 and a little more
    for (uint16_t c : {0, 1, 2, 0}) {
        b.push_back((uint8_t)c);
        b.push_back(0);
    }
    return model3d_parse(b.data(), b.size(), model);
}
