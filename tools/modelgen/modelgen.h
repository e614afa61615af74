// The show's model generator: meshes built from a few numbers, written as
// ".3d" or 3DS files into an assets folder, one function a set (a source's
// models).
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

// One object as the model holds it: points x, y, z with texture u, v, and
// triangles of point numbers.
struct mg_object {
    std::vector<std::array<float, 5>> points;
    std::vector<std::array<uint16_t, 3>> faces;
};

// Writes the objects as a ".3d" file (path below the assets folder); 0 when
// written.
int mg_write(const std::string& path, const std::vector<mg_object>& objects);
// The same as a 3DS file (modelgen_3ds.h).
int mg_write_3ds(const std::string& path, const std::vector<mg_object>& objects);

// Writes a text file (path below the assets folder); 0 when written.
int mg_write_text(const std::string& path, const std::string& text);

int mg_set_korvalt();
int mg_set_view3d();
int mg_set_gridconnect();
int mg_set_needlewood();
// The pin scenes' 3DS models, written by the needlewood set.
int mg_pin_models();
int mg_set_spectrum();
// The vexlogo source's 3DS models (modelgen_vexlogo.h).
int mg_set_vexlogo();
// The 3D demo kit's meshes and shader pairs (modelgen_kit3d.h); not packed:
// the show never runs the kit.
int mg_set_kit3d();
