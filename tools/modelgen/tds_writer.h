// Writes 3DS model files chunk by chunk: the model generator's 3DS output,
// and the bytes of test fixtures and fuzz seeds. Chunks nest: begin() opens
// one, end() writes its length.
#pragma once
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

enum tds_writer_id : uint16_t {
    TDSW_MAIN = 0x4D4D,
    TDSW_VERSION = 0x0002,
    TDSW_OBJECT_MESH = 0x3D3D,
    TDSW_OBJECT_BLOCK = 0x4000,
    TDSW_TRI_MESH = 0x4100,
    TDSW_VERTEX_LIST = 0x4110,
    TDSW_FACE_LIST = 0x4120,
    TDSW_FACE_MATERIAL = 0x4130,
    TDSW_MAPPING_LIST = 0x4140,
    TDSW_SMOOTHINGS = 0x4150,
    TDSW_MATRIX = 0x4160,
    TDSW_MATERIAL = 0xAFFF,
    TDSW_MATERIAL_NAME = 0xA000,
    TDSW_KEYFRAMER = 0xB000,
    TDSW_TRACK_INFO = 0xB002,
    TDSW_TRACK_NAME = 0xB010,
    TDSW_POSITION_KEYS = 0xB020,
    TDSW_ROTATION_KEYS = 0xB021,
    TDSW_MORPH_TRACK = 0xB026,
    TDSW_HIDE_TRACK = 0xB029,
    TDSW_OBJECT_NUMBER = 0xB030,
};

struct tds_writer {
    std::vector<uint8_t> bytes;
    std::vector<size_t> open;

    tds_writer& u8(uint8_t v)
    {
        bytes.push_back(v);
        return *this;
    }
    tds_writer& u16(uint16_t v) { return u8((uint8_t)v).u8((uint8_t)(v >> 8)); }
    tds_writer& u32(uint32_t v) { return u16((uint16_t)v).u16((uint16_t)(v >> 16)); }
    tds_writer& f32(float v)
    {
        uint32_t bits;
        memcpy(&bits, &v, sizeof bits);
        return u32(bits);
    }
    // A zero-terminated name.
    tds_writer& name(const std::string& s)
    {
        bytes.insert(bytes.end(), s.begin(), s.end());
        return u8(0);
    }
    tds_writer& fill(size_t n, uint8_t v = 0)
    {
        bytes.insert(bytes.end(), n, v);
        return *this;
    }

    // Opens a chunk; its length is written by the matching end().
    tds_writer& begin(uint16_t id)
    {
        open.push_back(bytes.size());
        return u16(id).u32(0);
    }
    tds_writer& end()
    {
        size_t start = open.back();
        open.pop_back();
        uint32_t length = (uint32_t)(bytes.size() - start);
        for (int i = 0; i < 4; i++)
            bytes[start + 2 + i] = (uint8_t)(length >> (8 * i));
        return *this;
    }
    // A chunk with a length of one's own choosing, wrong ones included.
    tds_writer& header(uint16_t id, uint32_t length) { return u16(id).u32(length); }

    tds_writer& vertex_list(const std::vector<std::array<float, 3>>& points)
    {
        begin(TDSW_VERTEX_LIST).u16((uint16_t)points.size());
        for (const auto& p : points)
            f32(p[0]).f32(p[1]).f32(p[2]);
        return end();
    }
    // Opens a face list (a container: its sub-chunks may follow); end() closes it.
    tds_writer& face_list_open(const std::vector<std::array<uint16_t, 3>>& faces)
    {
        begin(TDSW_FACE_LIST).u16((uint16_t)faces.size());
        for (const auto& f : faces)
            u16(f[0]).u16(f[1]).u16(f[2]).u16(0);
        return *this;
    }
    tds_writer& face_list(const std::vector<std::array<uint16_t, 3>>& faces) { return face_list_open(faces).end(); }
    tds_writer& mapping_list(const std::vector<std::array<float, 2>>& uvs)
    {
        begin(TDSW_MAPPING_LIST).u16((uint16_t)uvs.size());
        for (const auto& t : uvs)
            f32(t[0]).f32(t[1]);
        return end();
    }
};

// A mesh of a whole file: its object name, points (file axes), faces and
// texture coordinates (none, or one pair per point).
struct tds_writer_mesh {
    std::string name;
    std::vector<std::array<float, 3>> points;
    std::vector<std::array<uint16_t, 3>> faces;
    std::vector<std::array<float, 2>> uvs;
};

// Main / Object Mesh / one Object Block with a Tri-Mesh per mesh.
inline std::vector<uint8_t> tds_write_model(const std::vector<tds_writer_mesh>& meshes)
{
    tds_writer w;
    w.begin(TDSW_MAIN).begin(TDSW_VERSION).u32(3).end().begin(TDSW_OBJECT_MESH);
    for (const auto& m : meshes) {
        w.begin(TDSW_OBJECT_BLOCK).name(m.name).begin(TDSW_TRI_MESH).vertex_list(m.points);
        if (!m.uvs.empty())
            w.mapping_list(m.uvs);
        if (!m.faces.empty())
            w.face_list(m.faces);
        w.end().end();
    }
    w.end().end();
    return w.bytes;
}
