// The model generator's OBJ output: each object an "o obj<k>" line, its
// points as "v x y z" and "vt u v" lines and its triangles as
// "f a/a b/b c/c" corners (1-based over the whole file). Values are written
// with nine significant digits, so they read back to the same floats.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include "tools/modelgen/modelgen.h"

inline std::string mg_obj_text(const std::vector<mg_object>& objects)
{
    std::string out;
    char line[160];
    size_t base = 1;
    for (size_t k = 0; k < objects.size(); k++) {
        const mg_object& o = objects[k];
        snprintf(line, sizeof line, "o obj%zu\n", k);
        out += line;
        for (const auto& p : o.points) {
            snprintf(line, sizeof line, "v %.9g %.9g %.9g\n", p[0], p[1], p[2]);
            out += line;
        }
        for (const auto& p : o.points) {
            snprintf(line, sizeof line, "vt %.9g %.9g\n", p[3], p[4]);
            out += line;
        }
        for (const auto& f : o.faces) {
            snprintf(line, sizeof line, "f %zu/%zu %zu/%zu %zu/%zu\n", base + f[0], base + f[0], base + f[1],
                     base + f[1], base + f[2], base + f[2]);
            out += line;
        }
        base += o.points.size();
    }
    return out;
}

// A seam-heavy model for the reader's tests and benches: three positions and
// one texture coordinate per corner (u = its number), corners 1.. in faces
// of three in order, so every corner is a vertex of its own while all of
// them share three position indices.
inline std::string mg_obj_seam_text(int32_t corners)
{
    std::string out = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";
    out.reserve((size_t)corners * 32);
    char line[96];
    for (int32_t i = 0; i < corners; i++) {
        snprintf(line, sizeof line, "vt %d 0\n", i);
        out += line;
    }
    for (int32_t t = 1; t + 2 <= corners; t += 3) {
        snprintf(line, sizeof line, "f 1/%d 2/%d 3/%d\n", t, t + 1, t + 2);
        out += line;
    }
    return out;
}
