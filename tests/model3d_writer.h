// Writes ".3d" model files: the bytes of test fixtures and fuzz seeds.
#pragma once
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

// Points as the file stores them: x, the model's z, the model's y, u, v.
struct model3d_writer_object {
    std::vector<std::array<float, 5>> points;
    std::vector<std::array<uint16_t, 3>> faces;
};

inline void model3d_writer_u32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        out.push_back((uint8_t)(v >> (8 * i)));
}

inline std::vector<uint8_t> model3d_write(const std::vector<model3d_writer_object>& objects)
{
    std::vector<uint8_t> out;
    model3d_writer_u32(out, (uint32_t)objects.size());
    for (const auto& o : objects) {
        model3d_writer_u32(out, (uint32_t)o.points.size());
        model3d_writer_u32(out, (uint32_t)o.faces.size());
        for (const auto& p : o.points)
            for (float f : p) {
                uint32_t bits;
                memcpy(&bits, &f, sizeof bits);
                model3d_writer_u32(out, bits);
            }
        for (const auto& f : o.faces)
            for (int i = 0; i < 4; i++) {
                uint16_t v = i < 3 ? f[i] : 0;
                out.push_back((uint8_t)v);
                out.push_back((uint8_t)(v >> 8));
            }
    }
    return out;
}
