// The 3DS reader's inside: the reader state of one load, the chunk table and
// the chunk walk. A chunk is a 6-byte header (uint16 kind, uint32 length of
// the whole chunk, header included) followed by its own data and, for
// containers, its sub-chunks.
#pragma once
#include <cstddef>
#include <cstdint>

#define TDS_MAX_MESHES 100
#define TDS_MAX_DEPTH 32
#define TDS_CHUNK_KINDS 80
#define TDS_HEADER_LEN 6

// A mesh gathered during a load.
struct tds_mesh {
    int32_t vertex_count;
    int32_t face_count;
    float* vertices;  // vertex_count groups of x, y, z, u, v
    uint16_t* faces;  // face_count groups of a, b, c, flags
};

// The state of one load. Reads never pass `end`, the end of the chunk being
// read; positions are offsets into the data.
struct tds_reader {
    const uint8_t* data;
    size_t pos;
    size_t end;
    tds_mesh* meshes;           // TDS_MAX_MESHES records
    int32_t mesh_count;
    int32_t current_mesh;       // -1 before the first vertex list
    int32_t latest_face_count;  // of the latest face list
    int32_t depth;              // containers open
};

// A handler reads a chunk's own data from just after its header: 1, or -1
// when the data ends early or is refused.
typedef int32_t (*tds_handler)(tds_reader* r);

struct tds_chunk_desc {
    int32_t id;  // compared on its low 16 bits
    const char* name;
    int32_t is_container;
    tds_handler handler;  // null when the chunk has no data of its own
};

extern const tds_chunk_desc tds_chunks[TDS_CHUNK_KINDS];

// Row of the first chunk kind with that id, or -1.
int32_t tds_find_chunk(uint16_t id);
// Walks the chunks from r->pos up to the offset end: 1, or -1 (logged).
int32_t tds_walk_chunks(tds_reader* r, size_t end);
