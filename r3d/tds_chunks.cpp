#include "r3d/tds_chunks.h"

#include <cstdlib>

#include "platform/plat_endian.h"

namespace {

// ---- reads inside the chunk ------------------------------------------------

bool skip(tds_reader* r, size_t n)
{
    if (r->end - r->pos < n)
        return false;
    r->pos += n;
    return true;
}

bool read_u16(tds_reader* r, uint16_t* v)
{
    if (r->end - r->pos < 2)
        return false;
    *v = plat_get_le16(r->data + r->pos);
    r->pos += 2;
    return true;
}

// Bytes up to and including a zero byte; the name is not kept.
bool skip_name(tds_reader* r)
{
    while (r->pos < r->end)
        if (r->data[r->pos++] == 0)
            return true;
    return false;
}

int32_t result(bool ok)
{
    return ok ? 1 : -1;
}

// ---- chunks read and discarded ---------------------------------------------

template <size_t N>
int32_t read_bytes(tds_reader* r)
{
    return result(skip(r, N));
}

int32_t read_name(tds_reader* r)
{
    return result(skip_name(r));
}

// A count, then that many uint16.
int32_t read_word_list(tds_reader* r)
{
    uint16_t n;
    return result(read_u16(r, &n) && skip(r, 2 * (size_t)n));
}

int32_t read_face_material(tds_reader* r)
{
    return result(skip_name(r) && read_word_list(r) == 1);
}

int32_t read_smoothings(tds_reader* r)
{
    return result(skip(r, 4 * (size_t)r->latest_face_count));
}

// Name, two flag words and the parent's number: the parent is not kept, so
// no node tree is built.
int32_t read_track_name(tds_reader* r)
{
    return result(skip_name(r) && skip(r, 4) && skip(r, 2));
}

int32_t read_box_map(tds_reader* r)
{
    for (int i = 0; i < 6; i++)
        if (!skip_name(r))
            return -1;
    return 1;
}

// A key track: a 14-byte header with the key count at byte 10, then per key
// a frame word, a word and the spline flags, one float per flag bit set, and
// the value (VALUE bytes, or a name when VALUE is 0).
template <size_t VALUE>
int32_t read_key_track(tds_reader* r)
{
    if (r->end - r->pos < 14)
        return -1;
    uint16_t keys = plat_get_le16(r->data + r->pos + 10);
    r->pos += 14;
    for (uint32_t k = 0; k < keys; k++) {
        uint16_t flags;
        if (!skip(r, 4) || !read_u16(r, &flags))
            return -1;
        size_t floats = 0;
        for (int bit = 0; bit < 16; bit++)
            floats += (flags >> bit) & 1;
        if (!skip(r, 4 * floats) || !(VALUE ? skip(r, VALUE) : skip_name(r)))
            return -1;
    }
    return 1;
}

int32_t read_hide_track(tds_reader* r)
{
    if (r->end - r->pos < 14)
        return -1;
    uint16_t keys = plat_get_le16(r->data + r->pos + 10);
    r->pos += 14;
    return result(skip(r, 6 * (size_t)keys));
}

// ---- the mesh chunks -------------------------------------------------------

// Starts a new mesh; a 101st is refused.
int32_t read_vertex_list(tds_reader* r)
{
    uint16_t n;
    if (r->mesh_count >= TDS_MAX_MESHES || !read_u16(r, &n) || r->end - r->pos < 12 * (size_t)n)
        return -1;
    float* v = (float*)calloc((size_t)n * 5 + 1, sizeof(float));
    if (!v)
        return -1;
    for (size_t i = 0; i < n; i++, r->pos += 12)
        for (int c = 0; c < 3; c++)
            v[5 * i + c] = plat_get_le_float(r->data + r->pos + 4 * c);
    tds_mesh* m = &r->meshes[++r->current_mesh];
    r->mesh_count = r->current_mesh + 1;
    m->vertex_count = n;
    m->vertices = v;
    return 1;
}

// The current mesh's faces (a later list replaces an earlier one). Refused
// before the first vertex list or when a corner names no point.
int32_t read_face_list(tds_reader* r)
{
    uint16_t n;
    if (r->current_mesh < 0 || !read_u16(r, &n) || r->end - r->pos < 8 * (size_t)n)
        return -1;
    tds_mesh* m = &r->meshes[r->current_mesh];
    uint16_t* f = (uint16_t*)malloc(((size_t)n * 4 + 1) * sizeof(uint16_t));
    if (!f)
        return -1;
    for (size_t i = 0; i < 4 * (size_t)n; i++, r->pos += 2) {
        f[i] = plat_get_le16(r->data + r->pos);
        if (i % 4 != 3 && f[i] >= m->vertex_count) {
            free(f);
            return -1;
        }
    }
    free(m->faces);
    m->faces = f;
    m->face_count = n;
    r->latest_face_count = n;
    return 1;
}

// Texture coordinates of the current mesh's points, in order; a pair out of
// range (or NaN) leaves its point at 0. Refused before the first vertex list
// or when longer than the point count.
int32_t read_mappings(tds_reader* r)
{
    uint16_t n;
    if (r->current_mesh < 0 || !read_u16(r, &n) || r->end - r->pos < 8 * (size_t)n)
        return -1;
    tds_mesh* m = &r->meshes[r->current_mesh];
    if (n > m->vertex_count)
        return -1;
    const float limit = 1048576.0f;
    for (size_t i = 0; i < n; i++, r->pos += 8) {
        float u = plat_get_le_float(r->data + r->pos);
        float v = plat_get_le_float(r->data + r->pos + 4);
        if (u > -limit && u < limit && v > -limit && v < limit) {
            m->vertices[5 * i + 3] = u;
            m->vertices[5 * i + 4] = v;
        }
    }
    return 1;
}

}  // namespace

// clang-format off
const tds_chunk_desc tds_chunks[TDS_CHUNK_KINDS] = {
    {0x0002, "Version", 0, read_bytes<2>},
    {0x0010, "RGB float", 0, read_bytes<12>},
    {0x0011, "RGB byte", 0, read_bytes<3>},
    {0x0012, "RGB byte 2", 0, read_bytes<3>},
    {0x0030, "Amount", 0, read_bytes<2>},
    {0x0100, "Master scale", 0, read_bytes<4>},
    {0xC23D, "Project", 1, nullptr},
    {0x3DAA, "Material Library", 1, nullptr},
    {0x3D3E, "Mesh version", 0, read_bytes<2>},
    {0x4D4D, "Main", 1, nullptr},
    {0x3D3D, "Object Mesh", 1, nullptr},
    {0x1200, "Background color", 1, nullptr},
    {0x2100, "Ambient color", 1, nullptr},
    {0x4000, "Object Block", 1, read_name},
    {0x4100, "Tri-Mesh", 1, nullptr},
    {0x4110, "Vertex list", 0, read_vertex_list},
    {0x4111, "Vertex flags", 0, read_word_list},
    {0x4120, "Face list", 1, read_face_list},
    {0x4130, "Face material", 0, read_face_material},
    {0x4140, "Mappings list", 0, read_mappings},
    {0x4150, "Smoothings", 0, read_smoothings},
    {0x4160, "Matrix", 0, read_bytes<48>},
    {0x4165, "Mesh Color", 0, read_bytes<0>},
    {0x4170, "TxtInfo", 0, read_bytes<0>},
    {0x4190, "BoxMap", 0, read_box_map},
    {0x4600, "Light", 1, read_bytes<12>},
    {0x4610, "Spotlight", 0, read_bytes<20>},
    {0x4700, "Camera", 0, read_bytes<32>},
    {0x4F00, "Hierarchy", 1, nullptr},
    {0x7001, "Viewport info", 0, read_bytes<0>},
    {0xAFFF, "Material", 1, nullptr},
    {0xA000, "Material name", 0, read_name},
    {0xA010, "Ambient color", 1, nullptr},
    {0xA020, "Diffuse color", 1, nullptr},
    {0xA030, "Specular color", 1, nullptr},
    {0xA040, "Shiness", 1, nullptr},
    {0xA041, "Shiness strength", 1, nullptr},
    {0xA050, "Transparency", 1, nullptr},
    {0xA052, "Falloff", 1, nullptr},
    {0xA053, "Reflection blur", 1, nullptr},
    {0xA084, "Self illumination", 1, nullptr},
    {0xA081, "Twosided", 0, read_bytes<0>},
    {0xA083, "TransAdd", 0, read_bytes<0>},
    {0xA085, "Wire On", 0, read_bytes<0>},
    {0xA087, "Wire Size", 0, read_bytes<4>},
    {0xA08C, "Soften", 0, read_bytes<0>},
    {0xA100, "Shading", 0, read_bytes<2>},
    {0xA200, "Texture map", 1, nullptr},
    {0xA220, "Reflection map", 1, nullptr},
    {0xA230, "Bump map", 1, nullptr},
    {0xA252, "Bump amount", 0, read_bytes<2>},
    {0xA300, "Map filename", 0, read_name},
    {0xA351, "Map flags", 0, read_bytes<2>},
    {0xA353, "Map blurring", 0, read_bytes<4>},
    {0xA354, "Map U scale", 0, read_bytes<4>},
    {0xA356, "Map V scale", 0, read_bytes<4>},
    {0xA358, "Map U offset", 0, read_bytes<4>},
    {0xA35A, "Map V offset", 0, read_bytes<4>},
    {0xA35C, "Map rot angle", 0, read_bytes<4>},
    {0xB000, "Keyframer data", 1, nullptr},
    {0xB001, "Ambient key", 1, nullptr},
    {0xB002, "Track info", 1, nullptr},
    {0xB008, "Frames", 0, read_bytes<8>},
    {0xB010, "Track obj. name", 0, read_track_name},
    {0xB011, "Dummy name", 0, read_name},
    {0xB013, "Pivot point", 0, read_bytes<12>},
    {0xB020, "Position keys", 0, read_key_track<12>},
    {0xB025, "Color track", 0, read_key_track<12>},
    {0xB021, "Rotation keys", 0, read_key_track<16>},
    {0xB022, "Scale keys", 0, read_key_track<12>},
    {0xB026, "Morph track", 0, read_key_track<0>},
    {0xB029, "Hide track", 0, read_hide_track},
    {0xB030, "Object number", 0, read_bytes<2>},
    {0xB003, "Camera track", 1, nullptr},
    {0xB004, "Camera target track", 1, nullptr},
    {0xB005, "Pointlight track", 1, nullptr},
    {0xB006, "Pointlight target track", 1, nullptr},
    {0xB007, "Spotlight track", 1, nullptr},
    {0xB023, "FOV track", 0, read_key_track<4>},
    {0xB024, "Roll track", 0, read_key_track<4>},
};
// clang-format on

int32_t tds_find_chunk(uint16_t id)
{
    for (int32_t i = 0; i < TDS_CHUNK_KINDS; i++)
        if ((uint16_t)tds_chunks[i].id == id)
            return i;
    return -1;
}
