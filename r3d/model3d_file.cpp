/*
 * Decodes a model file in two walks over the same bytes, the first only checking and the second
 * building. Because the check has accepted the whole file by then, the building walk reads without
 * bounds tests, so both must step through the records in the same way. The result grows in a local
 * model and reaches the caller's only once it is complete.
 */
#include "r3d/model3d_file.h"

#include <cmath>
#include <cstdlib>

#include "app/log.h"
#include "app/mem.h"
#include "config/dpack.h"
#include "platform/plat_endian.h"
#include "r3d/model3d_build.h"

// Five 4-byte floats; a face record below is four 2-byte words.
#define MODEL3D_POINT_BYTES 20
#define MODEL3D_FACE_BYTES 8

// A texture coordinate made absolute and held at most 1 (NaN becomes 0).
static float texture_coord(float t)
{
    t = fabsf(t);
    return t <= 1.0f ? t : (t > 1.0f ? 1.0f : 0.0f);
}

// Walks the object blocks without building: 1 when every count is at least
// 0, the bytes are there and every corner names a point.
static bool model3d_check(const uint8_t* data, size_t size, int32_t count)
{
    size_t pos = 4;
    for (int32_t i = 0; i < count; i++) {
        // pos never passes size, so this unsigned subtraction cannot wrap.
        if (size - pos < 8)
            return false;
        int32_t points = (int32_t)plat_get_le32(data + pos);
        int32_t faces = (int32_t)plat_get_le32(data + pos + 4);
        pos += 8;
        // Dividing the bytes left avoids a product that could overflow: 50 bytes hold 2 whole
        // points, so a count of 3 fails.
        if (points < 0 || faces < 0 || (size_t)points > (size - pos) / MODEL3D_POINT_BYTES)
            return false;
        pos += (size_t)points * MODEL3D_POINT_BYTES;
        if ((size_t)faces > (size - pos) / MODEL3D_FACE_BYTES)
            return false;
        for (int32_t k = 0; k < faces; k++, pos += MODEL3D_FACE_BYTES)
            for (int c = 0; c < 3; c++)
                if (plat_get_le16(data + pos + 2 * c) >= (uint32_t)points)
                    return false;
    }
    return true;
}

int32_t model3d_parse(const uint8_t* data, size_t size, model3d* model)
{
    if (!data || size < 4)
        return 0;
    int32_t count = (int32_t)plat_get_le32(data);
    if (count < 0 || !model3d_check(data, size, count))
        return 0;

    model3d built{};
    if (!mem_alloc(&built.objects, (size_t)count * sizeof(model3d_object), 1))
        return 0;
    // Set before the loop so that model3d_free reaches the objects already built when a later one
    // fails; those not yet started are zero-filled and release as empty.
    built.object_count = count;
    size_t pos = 4;
    for (int32_t i = 0; i < count; i++) {
        model3d_object* o = &built.objects[i];
        int32_t points = (int32_t)plat_get_le32(data + pos);
        int32_t faces = (int32_t)plat_get_le32(data + pos + 4);
        pos += 8;
        if (!model3d_object_alloc(o, points, faces)) {
            model3d_free(&built);
            return 0;
        }
        for (int32_t j = 0; j < points; j++, pos += MODEL3D_POINT_BYTES) {
            float f[5];
            for (int n = 0; n < 5; n++)
                f[n] = plat_get_le_float(data + pos + 4 * n);
            model3d_object_point(o, j, f[0], f[1], f[2], texture_coord(f[3]), texture_coord(f[4]));
        }
        for (int32_t k = 0; k < faces; k++, pos += MODEL3D_FACE_BYTES)
            model3d_object_face(o, k, plat_get_le16(data + pos), plat_get_le16(data + pos + 2),
                                plat_get_le16(data + pos + 4));
        r3d_compute_face_normals(o);
    }
    // Only these two fields are handed over, since file_name may already hold the path
    // model3d_load stored.
    model->object_count = built.object_count;
    model->objects = built.objects;
    return 1;
}

int32_t model3d_load(const char* path, model3d* model)
{
    uint8_t* data = nullptr;
    int32_t length = dpack_read_file(path, &data, 0);
    model3d_set_name(model, path);
    int32_t ok = length >= 0 && model3d_parse(data, (size_t)length, model);
    // Parsing copies the values out, so the model keeps no pointer into these bytes.
    free(data);
    if (!ok)
        log_printf("3D model fileread error %s", path);
    return ok;
}
