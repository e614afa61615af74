/*
 * Turns 3DS bytes into model objects in two stages. The walk steps through nested chunks while the
 * handlers from tds_chunks gather meshes in one shared tds_reader, whose pos and depth also steer
 * the walk. Only after the whole walk has returned 1 are those meshes copied into a model. The
 * gathered arrays are scratch that tds_parse frees whether or not the build succeeds; tds_load
 * supplies the bytes.
 */
#include "r3d/tds_reader.h"

#include <cmath>
#include <cstdlib>

#include "app/log.h"
#include "app/mem.h"
#include "config/dpack.h"
#include "config/picture_load.h"
#include "platform/plat_endian.h"
#include "r3d/model3d_build.h"
#include "r3d/tds_chunks.h"

// Walks sibling chunks from r->pos to end, calling itself for containers. A handler result other
// than 1 stops every enclosing level and is returned unchanged. The limit is a parameter because
// r->end is overwritten before each handler call.
int32_t tds_walk_chunks(tds_reader* r, size_t end)
{
    // The walk only moves forward: every chunk lies inside its container, so
    // each step advances by at least a header.
    while (r->pos < end) {
        size_t start = r->pos;
        if (end - start < TDS_HEADER_LEN) {
            log_msg("3DS ChunkReader error 1");
            return -1;
        }
        uint16_t id = plat_get_le16(r->data + start);
        uint32_t length = plat_get_le32(r->data + start + 2);
        if (length == 0) {
            log_msg("234234");
            return -1;
        }
        // The length counts the header. Comparing it with the bytes left avoids an overflowing
        // sum: with start 100 and end 120, a length of 24 is refused since 24 > 20.
        if (length < TDS_HEADER_LEN || length > end - start) {
            log_msg("3DS ChunkReader error 1");
            return -1;
        }
        size_t chunk_end = start + length;
        int32_t row = tds_find_chunk(id);
        r->pos = start + TDS_HEADER_LEN;
        if (row >= 0) {
            const tds_chunk_desc* c = &tds_chunks[row];
            if (c->handler) {
                r->end = chunk_end;
                int32_t res = c->handler(r);
                if (res != 1) {
                    log_msg("3DS ChunkReader error 2");
                    return res;
                }
            }
            if (c->is_container) {
                int32_t res = -1;
                if (r->depth < TDS_MAX_DEPTH) {
                    r->depth++;
                    // Children are read from where the handler left pos, so a container's handler
                    // must consume just its own leading fields.
                    res = tds_walk_chunks(r, chunk_end);
                    r->depth--;
                }
                if (res != 1) {
                    log_msg("3DS ChunkReader error 3");
                    return res;
                }
            }
        }
        // Skips whatever was not read, including the whole subtree of an unknown id.
        r->pos = chunk_end;
    }
    return 1;
}

// One object per gathered mesh; 0 when memory runs out (nothing kept).
static int32_t tds_build(const tds_reader* r, model3d* model)
{
    model3d built{};
    if (!mem_alloc(&built.objects, (size_t)r->mesh_count * sizeof(model3d_object), 1))
        return 0;
    built.object_count = r->mesh_count;
    for (int32_t i = 0; i < r->mesh_count; i++) {
        const tds_mesh* m = &r->meshes[i];
        model3d_object* o = &built.objects[i];
        if (!model3d_object_alloc(o, m->vertex_count, m->face_count)) {
            model3d_free(&built);
            return 0;
        }
        for (int32_t j = 0; j < m->vertex_count; j++) {
            // Five floats per vertex, so vertex 2 starts at index 10; the last two lose their
            // sign, -0.25 becoming 0.25.
            const float* p = &m->vertices[5 * j];
            model3d_object_point(o, j, p[0], p[1], p[2], fabsf(p[3]), fabsf(p[4]));
        }
        for (int32_t k = 0; k < m->face_count; k++) {
            const uint16_t* f = &m->faces[4 * k];
            model3d_object_face(o, k, f[0], f[1], f[2]);
        }
        r3d_compute_face_normals(o);
    }
    model->object_count = built.object_count;
    model->objects = built.objects;
    return 1;
}

int32_t tds_parse(const uint8_t* data, size_t size, model3d* model)
{
    tds_reader r{};
    r.data = data;
    // Null data gives an empty range: the walk succeeds at once and the zero mesh count refuses
    // it.
    r.end = data ? size : 0;
    r.current_mesh = -1;
    // Zeroed so that the cleanup can free every slot, used or not.
    r.meshes = (tds_mesh*)calloc(TDS_MAX_MESHES, sizeof(tds_mesh));
    if (!r.meshes)
        return 0;
    int32_t ok = 0;
    if (tds_walk_chunks(&r, r.end) != 1)
        log_msg("error loading 3ds");
    else if (r.mesh_count == 0)
        log_msg("0 error loading 3ds");
    else if (!tds_build(&r, model))
        log_msg("error loading 3ds");
    else
        ok = 1;
    for (int32_t i = 0; i < TDS_MAX_MESHES; i++) {
        free(r.meshes[i].vertices);
        free(r.meshes[i].faces);
    }
    free(r.meshes);
    return ok;
}

int32_t tds_load(const char* path, model3d* model)
{
    // A pack entry is read unpacked; without one, the loose file.
    char lower[DPACK_NAME_LEN];
    int32_t distance = dpack_lower_name(path, lower) ? dpack_find_offset(lower) : 0;
    uint8_t* data = nullptr;
    size_t size = 0;
    if (distance != 0) {
        int32_t len = 0;
        // A pack entry that yields no data fails the load; the loose file is not tried then.
        data = pack_entry_read(dpack_directory.path, distance, dpack_find_size(lower), &len);
        size = (size_t)len;
    } else {
        log_printf("Datapack 3ds not found: %s", path);
        char loose[PLAT_PATH_MAX];
        if (plat_path_resolve_dat(path, loose, sizeof loose) == 0)
            data = file_bytes_within(loose, TDS_FILE_MAX_BYTES, &size);
    }
    model3d_set_name(model, path);
    if (!data) {
        log_printf("3DS model fileread error %s", path);
        return 0;
    }
    tds_parse(data, size, model);
    free(data);
    return 1;
}
