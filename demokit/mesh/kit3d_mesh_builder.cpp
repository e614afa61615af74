// Faces given by per-attribute indices become unique interleaved vertices:
// a corner reuses a vertex made from the same position index only when all
// 60 bytes match (so -0.0 and 0.0 differ), and two position indices never
// share one. The caller sizes the triangle lists and passes indices inside
// the raw lists (the OBJ reader checks them).
//
// The lookup goes through vertex_table, hashed on the position index and the
// record's bytes, so a file of n corners builds in time linear in n even
// when one position index carries thousands of vertices; vertex_key_map
// still lists every position index's vertices in the order they were made.
#include <cstring>

#include "demokit/mesh/kit3d_mesh.h"

namespace kit3d {

namespace {

#define VERTEX_TABLE_FIRST 1024

uint64_t vertex_hash(int32_t position, const kit3d_vertex& v)
{
    uint32_t words[sizeof(kit3d_vertex) / 4];
    memcpy(words, &v, sizeof words);
    uint64_t h = (uint64_t)(uint32_t)position * 0x9E3779B97F4A7C15ull;
    for (uint32_t w : words) {
        h = (h ^ w) * 0xBF58476D1CE4E5B9ull;
        h ^= h >> 29;
    }
    return h ^ (h >> 32);
}

// The slot holding (position, candidate), or the empty slot where it goes.
size_t vertex_slot_of(const kit3d_mesh& m, int32_t position, const kit3d_vertex& candidate)
{
    const size_t mask = m.vertex_table.size() - 1;
    size_t at = (size_t)vertex_hash(position, candidate) & mask;
    for (;;) {
        const kit3d_vertex_slot& s = m.vertex_table[at];
        if (s.vertex < 0 || (s.position == position &&
                             memcmp(&m.vertices[(size_t)s.vertex], &candidate, sizeof(kit3d_vertex)) == 0))
            return at;
        at = (at + 1) & mask;
    }
}

// Doubles the table (or makes the first one) and enters every vertex again.
void vertex_table_grow(kit3d_mesh& m)
{
    const size_t size = m.vertex_table.empty() ? VERTEX_TABLE_FIRST : 2 * m.vertex_table.size();
    m.vertex_table.assign(size, kit3d_vertex_slot{0, -1});
    for (const auto& [position, list] : m.vertex_key_map)
        for (int32_t i : list)
            m.vertex_table[vertex_slot_of(m, position, m.vertices[(size_t)i])] = kit3d_vertex_slot{position, i};
}

}  // namespace

int32_t kit3d_mesh::find_or_add_vertex(int32_t position, const kit3d_vertex& candidate)
{
    if (2 * (vertices.size() + 1) > vertex_table.size())
        vertex_table_grow(*this);
    const size_t at = vertex_slot_of(*this, position, candidate);
    if (vertex_table[at].vertex >= 0)
        return vertex_table[at].vertex;
    int32_t k = (int32_t)vertices.size();
    vertices.push_back(candidate);
    vertex_key_map[position].push_back(k);
    vertex_table[at] = kit3d_vertex_slot{position, k};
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
