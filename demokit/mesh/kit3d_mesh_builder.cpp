// Faces given by per-attribute indices become unique interleaved vertices:
// a corner reuses a vertex made from the same position index only when all
// 60 bytes match (so -0.0 and 0.0 differ), and two position indices never
// share one. The caller sizes the triangle lists and passes indices inside
// the raw lists (the OBJ reader checks them).
#include <cstring>

#include "demokit/mesh/kit3d_mesh.h"

namespace kit3d {

int32_t kit3d_mesh::find_or_add_vertex(int32_t position, const kit3d_vertex& candidate)
{
    std::vector<int32_t>& list = vertex_key_map[position];
    for (int32_t i : list)
        if (memcmp(&vertices[(size_t)i], &candidate, sizeof(kit3d_vertex)) == 0)
            return i;
    int32_t k = (int32_t)vertices.size();
    vertices.push_back(candidate);
    list.push_back(k);
    return k;
}

namespace {

// Which attributes a triangle form carries.
struct corner_form {
    bool texcoord;
    bool normal;
};

void add_triangle(kit3d_mesh& m, corner_form form, int32_t t, int32_t material, const int32_t* pos,
                  const int32_t* tex, const int32_t* nrm)
{
    m.triangle_materials[(size_t)t] = material;
    kit3d_vertex c;
    memset(&c, 0, sizeof c);
    for (int j = 0; j < 3; j++) {
        memcpy(c.position, &m.positions[3 * (size_t)pos[j]], sizeof c.position);
        if (form.texcoord)
            memcpy(c.texcoord, &m.texcoords[2 * (size_t)tex[j]], sizeof c.texcoord);
        if (form.normal)
            memcpy(c.normal, &m.normals[3 * (size_t)nrm[j]], sizeof c.normal);
        m.triangle_corners[3 * (size_t)t + (size_t)j] = m.find_or_add_vertex(pos[j], c);
    }
}

}  // namespace

void kit3d_mesh::add_triangle_v(int32_t t, int32_t material, int32_t p0, int32_t p1, int32_t p2)
{
    const int32_t pos[3] = {p0, p1, p2};
    add_triangle(*this, corner_form{false, false}, t, material, pos, nullptr, nullptr);
}

void kit3d_mesh::add_triangle_vt(int32_t t, int32_t material, int32_t p0, int32_t p1, int32_t p2, int32_t t0,
                                 int32_t t1, int32_t t2)
{
    const int32_t pos[3] = {p0, p1, p2}, tex[3] = {t0, t1, t2};
    add_triangle(*this, corner_form{true, false}, t, material, pos, tex, nullptr);
}

// The one form that clamps negative indices to 0 and copies normals only
// when the mesh has them.
void kit3d_mesh::add_triangle_vn(int32_t t, int32_t material, int32_t p0, int32_t p1, int32_t p2, int32_t n0,
                                 int32_t n1, int32_t n2)
{
    const int32_t pos[3] = {p0 < 0 ? 0 : p0, p1 < 0 ? 0 : p1, p2 < 0 ? 0 : p2};
    const int32_t nrm[3] = {n0 < 0 ? 0 : n0, n1 < 0 ? 0 : n1, n2 < 0 ? 0 : n2};
    add_triangle(*this, corner_form{false, !normals.empty()}, t, material, pos, nullptr, nrm);
}

void kit3d_mesh::add_triangle_vtn(int32_t t, int32_t material, int32_t p0, int32_t p1, int32_t p2, int32_t t0,
                                  int32_t t1, int32_t t2, int32_t n0, int32_t n1, int32_t n2)
{
    const int32_t pos[3] = {p0, p1, p2}, tex[3] = {t0, t1, t2}, nrm[3] = {n0, n1, n2};
    add_triangle(*this, corner_form{true, true}, t, material, pos, tex, nrm);
}

}  // namespace kit3d
