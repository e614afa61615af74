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
