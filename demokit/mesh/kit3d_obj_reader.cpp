// The OBJ reader: a word scanner in two passes over one open file. The
// counting pass sizes every list once; the reading pass stores the raw
// values and turns each face into a fan of unique-vertex triangles. Words
// are read 255 characters at most and line rests skipped 255 at a time, so
// the 256-byte buffer is never overrun.
//
// Faces are checked before any triangle is built: a face is dropped whole
// when a corner index is 0, counts back past the entries read so far, lies
// at or past its list's size, names texture coordinates or normals the file
// does not have, when it has fewer than three corners, or when its triangles
// would not fit what the counting pass sized (the passes can disagree on a
// many-word object line). The position//normal form keeps its clamp of
// negative indices to the first entry. The triangle lists and
// triangle_count end trimmed to the triangles built.
//
// A model past the reader's limits (KIT3D_OBJ_MAX_ENTRIES lines or
// triangles of a kind, KIT3D_OBJ_MAX_MATERIALS material libraries,
// KIT3D_OBJ_MAX_BYTES of lists and vertex records) is refused with a line:
// the mesh is left as an empty file leaves it, so memory stays bounded
// whatever the file says.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "demokit/mesh/kit3d_mesh.h"
#include "platform/plat_file.h"
#include "platform/plat_path.h"
#include "platform/plat_rand.h"

namespace kit3d {

void (*progress_hook)(double) = nullptr;

namespace {

#define OBJ_WORD_MAX 256

// The seed of the mirror step's draws.
#define OBJ_MIRROR_SEED 123456u

enum obj_form : uint8_t { OBJ_FORM_V, OBJ_FORM_VT, OBJ_FORM_VN, OBJ_FORM_VTN };

struct obj_corner {
    int32_t p, t, n;
};

bool next_word(FILE* f, char* word)
{
    return fscanf(f, "%255s", word) == 1;
}

void skip_line(FILE* f, char* buf)
{
    if (!fgets(buf, OBJ_WORD_MAX, f))
        buf[0] = 0;
}

obj_form form_of(const char* word)
{
    int32_t a, b, c;
    if (strstr(word, "//"))
        return OBJ_FORM_VN;
    if (sscanf(word, "%d/%d/%d", &a, &b, &c) == 3)
        return OBJ_FORM_VTN;
    if (sscanf(word, "%d/%d", &a, &b) == 2)
        return OBJ_FORM_VT;
    return OBJ_FORM_V;
}

// Fields converted (0 at the end of the file); what is not converted stays 0.
int32_t corner_from(FILE* f, const char* word, obj_form form, obj_corner& c)
{
    c = obj_corner{0, 0, 0};
    int r = 0;
    switch (form) {
    case OBJ_FORM_V:
        r = word ? sscanf(word, "%d", &c.p) : fscanf(f, "%d", &c.p);
        break;
    case OBJ_FORM_VT:
        r = word ? sscanf(word, "%d/%d", &c.p, &c.t) : fscanf(f, "%d/%d", &c.p, &c.t);
        break;
    case OBJ_FORM_VN:
        r = word ? sscanf(word, "%d//%d", &c.p, &c.n) : fscanf(f, "%d//%d", &c.p, &c.n);
        break;
    case OBJ_FORM_VTN:
        r = word ? sscanf(word, "%d/%d/%d", &c.p, &c.t, &c.n) : fscanf(f, "%d/%d/%d", &c.p, &c.t, &c.n);
        break;
    }
    return r > 0 ? r : 0;
}

// A face's corners: the first word, corners 2 and 3 whatever they convert,
// then more while a read converts something. Returns the number of corners
// that count (the counting pass's view).
int32_t read_face(FILE* f, char* word, std::vector<obj_corner>* out, obj_form& form)
{
    obj_corner c;
    form = OBJ_FORM_V;
    if (!next_word(f, word)) {
        word[0] = 0;
        c = obj_corner{0, 0, 0};
    } else {
        form = form_of(word);
        corner_from(f, word, form, c);
    }
    if (out)
        out->push_back(c);
    int32_t corners = 1;
    for (int j = 0; j < 2; j++, corners++) {
        corner_from(f, nullptr, form, c);
        if (out)
            out->push_back(c);
    }
    while (corner_from(f, nullptr, form, c) > 0) {
        corners++;
        if (out)
            out->push_back(c);
    }
    return corners;
}

// A 1-based or negative OBJ index as an index into a list of size entries
// with read entries so far; -1 when it names none.
int32_t list_index(int32_t i, int32_t read, int32_t size, bool clamp_negative)
{
    int64_t k = i >= 1 ? (int64_t)i - 1 : i < 0 ? (int64_t)read + i : -1;
    if (i < 0 && k < 0 && clamp_negative)
        k = 0;
    return (k < 0 || k >= size) ? -1 : (int32_t)k;
}

// Two or three values; what does not parse keeps its value.
void read_floats(FILE* f, float* v, int n)
{
    int r = n == 3 ? fscanf(f, "%f %f %f", &v[0], &v[1], &v[2]) : fscanf(f, "%f %f", &v[0], &v[1]);
    (void)r;
}

void progress(int64_t words, int64_t every)
{
    if (progress_hook && words % every == 0)
        progress_hook(0.02);
}

}  // namespace

namespace {

// The bytes the lists of a counted model take before any vertex is made.
int64_t counted_bytes(const kit3d_mesh& m)
{
    return 12 * (int64_t)m.position_count + 8 * (int64_t)m.texcoord_count + 12 * (int64_t)m.normal_count +
           16 * (int64_t)m.triangle_count + (int64_t)sizeof(kit3d_material) * (int64_t)m.materials.size();
}

bool over_counts(const kit3d_mesh& m)
{
    return m.position_count > KIT3D_OBJ_MAX_ENTRIES || m.texcoord_count > KIT3D_OBJ_MAX_ENTRIES ||
           m.normal_count > KIT3D_OBJ_MAX_ENTRIES || m.triangle_count > KIT3D_OBJ_MAX_ENTRIES ||
           m.material_count > KIT3D_OBJ_MAX_MATERIALS;
}

}  // namespace

void kit3d_mesh::count_pass(FILE* f)
{
    char word[OBJ_WORD_MAX];
    has_texcoords = has_normals = false;
    position_count = texcoord_count = normal_count = triangle_count = 0;
    int64_t words = 0;
    obj_form form;
    refused = false;
    while (!refused && next_word(f, word)) {
        progress(++words, 1500);
        switch (word[0]) {
        case 'f': {
            int32_t corners = read_face(f, word, nullptr, form);
            if (triangle_count < INT32_MAX - corners)
                triangle_count += corners - 2;
            break;
        }
        case 'm':
            skip_line(f, word);
            material_count++;
            if (material_count > KIT3D_OBJ_MAX_MATERIALS)
                break;
            materials.resize((size_t)material_count, kit3d_zero_material());
            break;
        case 'v':
            if (word[1] == 0) {
                skip_line(f, word);
                position_count++;
            } else if (word[1] == 'n') {
                skip_line(f, word);
                normal_count++;
            } else if (word[1] == 't') {
                skip_line(f, word);
                texcoord_count++;
            }
            break;
        default:
            skip_line(f, word);
            break;
        }
        refused = over_counts(*this);
    }
    if (refused || counted_bytes(*this) > KIT3D_OBJ_MAX_BYTES) {
        refused = true;
        return;
    }
    has_positions = position_count > 0;
    has_normals = normal_count > 0;
    has_texcoords = texcoord_count > 0;
    positions.resize(3 * (size_t)position_count);
    texcoords.resize(2 * (size_t)texcoord_count);
    normals.resize(3 * (size_t)normal_count);
    triangle_corners.resize(3 * (size_t)triangle_count);
    triangle_materials.resize((size_t)triangle_count);
    if (material_count == 0) {
        materials.push_back(kit3d_default_material());
        material_index["default"] = 0;
    }
}

void kit3d_mesh::read_pass(FILE* f)
{
    char word[OBJ_WORD_MAX], name[OBJ_WORD_MAX];
    object_starts.clear();
    quad_corners.clear();
    spare_points.clear();
    crt_srand(OBJ_MIRROR_SEED);
    int32_t pos_read = 0, tex_read = 0, nrm_read = 0, built = 0, material = 0;
    const int32_t capacity = (int32_t)triangle_materials.size();
    int64_t words = 0;
    std::vector<obj_corner> face;
    std::vector<obj_corner> conv;
    obj_form form;
    float scratch[3];
    // Each triangle adds at most three vertex records.
    const int64_t vertex_room = (KIT3D_OBJ_MAX_BYTES - counted_bytes(*this)) / (int64_t)sizeof(kit3d_vertex);
    while (!refused && next_word(f, word)) {
        progress(++words, 2000);
        switch (word[0]) {
        case 'f': {
            face.clear();
            read_face(f, word, &face, form);
            const bool vn = form == OBJ_FORM_VN, tex = form == OBJ_FORM_VT || form == OBJ_FORM_VTN,
                       nrm = vn || form == OBJ_FORM_VTN;
            bool ok = face.size() >= 3 && (int64_t)face.size() - 2 <= (int64_t)capacity - built;
            conv.clear();
            for (size_t j = 0; ok && j < face.size(); j++) {
                obj_corner c{list_index(face[j].p, pos_read, position_count, vn), 0, 0};
                ok = c.p >= 0;
                if (ok && tex) {
                    c.t = list_index(face[j].t, tex_read, texcoord_count, false);
                    ok = c.t >= 0;
                }
                if (ok && nrm) {
                    c.n = list_index(face[j].n, nrm_read, normal_count, vn);
                    ok = c.n >= 0;
                }
                conv.push_back(c);
            }
            if (!ok)
                break;
            if ((int64_t)vertices.size() + 3 * ((int64_t)conv.size() - 2) > vertex_room) {
                refused = true;
                break;
            }
            for (size_t j = 2; j < conv.size(); j++) {
                const obj_corner &a = conv[0], &b = conv[j - 1], &c = conv[j];
                switch (form) {
                case OBJ_FORM_V: add_triangle_v(built, material, a.p, b.p, c.p); break;
                case OBJ_FORM_VT: add_triangle_vt(built, material, a.p, b.p, c.p, a.t, b.t, c.t); break;
                case OBJ_FORM_VN: add_triangle_vn(built, material, a.p, b.p, c.p, a.n, b.n, c.n); break;
                case OBJ_FORM_VTN:
                    add_triangle_vtn(built, material, a.p, b.p, c.p, a.t, b.t, c.t, a.n, b.n, c.n);
                    break;
                }
                built++;
            }
            if (vn)
                quad_corners.push_back({conv[0].p, conv[1].p, conv[2].p, conv.back().p});
            break;
        }
        case 'm':
            skip_line(f, word);
            break;
        case 'u': {
            skip_line(f, word);
            name[0] = 0;
            if (sscanf(word, "%255s", name) != 1)
                name[0] = 0;
            auto it = material_index.find(name);
            material = it == material_index.end() ? 0 : it->second;
            if (material < 0 || (size_t)material >= materials.size())
                material = 0;
            break;
        }
        case 'o':
            object_starts.push_back(built);
            next_word(f, word);
            break;
        case 'v':
            if (word[1] == 0) {
                float* p = pos_read < position_count ? &positions[3 * (size_t)pos_read] : scratch;
                read_floats(f, p, 3);
                if (mirror_vertices && (crt_rand() & 1) == 0)
                    for (int i = 0; i < 3; i++)
                        p[i] = -p[i];
                if (pos_read < INT32_MAX)
                    pos_read++;
            } else if (word[1] == 'n') {
                float* n = nrm_read < normal_count ? &normals[3 * (size_t)nrm_read] : scratch;
                read_floats(f, n, 3);
                if (nrm_read < INT32_MAX)
                    nrm_read++;
            } else if (word[1] == 't') {
                float* t = tex_read < texcoord_count ? &texcoords[2 * (size_t)tex_read] : scratch;
                read_floats(f, t, 2);
                if (tex_read < INT32_MAX)
                    tex_read++;
            }
            break;
        default:
            skip_line(f, word);
            break;
        }
    }
    object_starts.push_back(built);
    triangle_count = built;
    triangle_corners.resize(3 * (size_t)built);
    triangle_materials.resize((size_t)built);
}

// What an empty file leaves: no lists, one object start, the default material.
static void leave_empty(kit3d_mesh& m)
{
    m.clear();
    m.object_starts.assign(1, 0);
    m.quad_corners.clear();
    m.spare_points.clear();
    m.materials.push_back(kit3d_default_material());
    m.material_index["default"] = 0;
}

bool kit3d_mesh::load_file(FILE* f, bool force_normals)
{
    loaded = true;
    clear();
    count_pass(f);
    if (!refused) {
        rewind(f);
        read_pass(f);
    }
    if (refused) {
        printf("Obj Load: refused, the model is past the reader's limits (%d entries of a kind, %d material "
               "libraries, %d MB)\n",
               KIT3D_OBJ_MAX_ENTRIES, KIT3D_OBJ_MAX_MATERIALS, KIT3D_OBJ_MAX_BYTES >> 20);
        fflush(stdout);
        leave_empty(*this);
        return false;
    }
    build_batches();
    kit3d_mesh_box(vertices, center, size, max_size);
    if (force_normals || !has_normals)
        build_normals();
    for (int32_t i = 0; i < material_count && (size_t)i < materials.size(); i++)
        if (!materials[(size_t)i].bump_file.empty()) {
            build_tangents();
            break;
        }
    return true;
}

bool kit3d_mesh::load_obj(const char* path, bool force_normals)
{
    printf("Obj Load: %s\n", path);
    fflush(stdout);
    const char* name = path;
    if (use_fixed_file)
        name = KIT3D_FIXED_OBJ;
    else
        mirror_vertices = false;
    char resolved[PLAT_PATH_MAX];
    int32_t reason = PLAT_FILE_MISSING;
    FILE* f = plat_path_resolve(name, resolved, sizeof resolved) == 0
                  ? plat_file_open_stream(resolved, "r", INT64_MAX, &reason)
                  : nullptr;
    if (!f) {
        if (reason != PLAT_FILE_MISSING) {
            printf("Obj Load: refused, %s %s\n", name, plat_file_reason_text(reason));
            fflush(stdout);
        }
        return false;
    }
    const bool read = load_file(f, force_normals);
    fclose(f);
    const char* cut = strrchr(path, '\\');
    if (!cut)
        cut = strrchr(path, '/');
    folder = cut ? std::string(path, (size_t)(cut - path) + 1) : std::string();
    return read;
}

}  // namespace kit3d
