/*
 * Fills the module-wide model and animator tables from a text list. Parsing empties the tables,
 * then for each entry loads its file into three tables of slots, binds it to a keyframe animator
 * and only then counts it. Once the last line is read, entries whose animator has a single key are
 * unbound. The tables are globals that the parameter lines also read, and they own their models
 * but not the textures.
 */
#include "sources/view3d/tq3d_list.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/parse.h"
#include "config/file_ops.h"
#include "config/list_file.h"
#include "r3d/model3d_build.h"
#include "r3d/model3d_file.h"
#include "r3d/tds_reader.h"
#include "sources/view3d/src_tq_3d.h"

model3d tq3d_models[TQ3D_ENTRIES][TQ3D_SLOTS];
model3d tq3d_models_b[TQ3D_ENTRIES][TQ3D_SLOTS];
model3d tq3d_models_work[TQ3D_ENTRIES][TQ3D_SLOTS];
int32_t tq3d_model_count;
tq3d_anim tq3d_animator[TQ3D_ANIMATORS];
// Holds the index of the last animator begun, not how many there are: -1 is none, 0 is one.
int32_t tq3d_animator_count = -1;
// A 0 here would mean animator 0, so entries must start at -1. The list spells out 5 * 20 = 100
// values and has to keep step with TQ3D_ENTRIES.
int32_t tq3d_model_animator[TQ3D_ENTRIES] = {
#define N4 -1, -1, -1, -1
#define N20 N4, N4, N4, N4, N4
    N20, N20, N20, N20, N20,
#undef N20
#undef N4
};
picture* tq3d_textures[TQ3D_TEXTURES];
int32_t tq3d_texture_count;
int32_t tq3d_morph_store[TQ3D_SLOTS][2 * TQ3D_MOTION_VALUES];

const tq3d_loaders tq3d_file_loaders = {model3d_load, tds_load};

// Counts the first object only; a model that failed to load gives 0.
static int32_t mesh_vertices(const model3d* m)
{
    return m->object_count > 0 && m->objects ? m->objects[0].vertex_count : 0;
}

int32_t tq3d_model_usable(int32_t entry, int32_t slot)
{
    if (entry < 0 || entry >= tq3d_model_count || entry >= TQ3D_ENTRIES || slot < 0 || slot >= TQ3D_SLOTS)
        return 0;
    // The three copies must agree: if one load failed, counts such as 8, 8 and 0 make the slot
    // unusable.
    int32_t n = mesh_vertices(&tq3d_models[entry][slot]);
    return n > 0 && mesh_vertices(&tq3d_models_b[entry][slot]) == n &&
           mesh_vertices(&tq3d_models_work[entry][slot]) == n;
}

void tq3d_tables_clear()
{
    for (int32_t e = 0; e < TQ3D_ENTRIES; e++) {
        for (int32_t s = 0; s < TQ3D_SLOTS; s++) {
            model3d* copies[3] = {&tq3d_models[e][s], &tq3d_models_b[e][s], &tq3d_models_work[e][s]};
            for (model3d* m : copies) {
                model3d_free(m);
                *m = {};
            }
        }
        tq3d_model_animator[e] = -1;
    }
    for (tq3d_anim& a : tq3d_animator) {
        a.start.store(-1);
        a.key_count = 0;
        memset(a.duration, 0, sizeof a.duration);
        memset(a.model, 0, sizeof a.model);
        a.loop = 0;
    }
    tq3d_animator_count = -1;
    tq3d_model_count = 0;
    // The pictures are only forgotten here, not freed, unlike the models above.
    memset(tq3d_textures, 0, sizeof tq3d_textures);
    tq3d_texture_count = 0;
    memset(tq3d_morph_store, 0, sizeof tq3d_morph_store);
}

static bool ends_with(const char* s, const char* end)
{
    // The length test keeps s + n - m from pointing before the string.
    size_t n = strlen(s), m = strlen(end);
    return n >= m && strcmp(s + n - m, end) == 0;
}

// The twelve loads of entry e: copy 0 of the three tables, then copy 1 ...
static void load_entry(int32_t e, const char* path, const tq3d_loaders* loaders)
{
    int32_t (*load)(const char*, model3d*) = nullptr;
    if (ends_with(path, ".3d"))
        load = loaders->load_3d;
    else if (ends_with(path, ".3ds"))
        load = loaders->load_3ds;
    // An entry with another ending keeps its place in the list, with empty models.
    if (!load)
        return;
    for (int32_t s = 0; s < TQ3D_SLOTS; s++) {
        load(path, &tq3d_models[e][s]);
        load(path, &tq3d_models_b[e][s]);
        load(path, &tq3d_models_work[e][s]);
    }
}

// "is" begins an animator with entry e as its first key, "if" appends e to
// the last one begun. An entry is bound only where its animator can blend:
// an "if" before any "is", past the last key, or whose mesh is missing or
// has another vertex count than the animator's first key's stays on none,
// as does an "is" past the last animator and any other word.
static void bind_entry(int32_t e, const char* word, const char* ms, const char* mode)
{
    int32_t duration = parse_decimal(ms);
    if (duration <= 0)
        duration = TQ3D_KEY_MS;
    // Set first, so that each early return below leaves the entry on none.
    tq3d_model_animator[e] = -1;
    if (strcmp(word, "is") == 0) {
        if (tq3d_animator_count >= TQ3D_ANIMATORS - 1)
            return;
        tq3d_anim& a = tq3d_animator[++tq3d_animator_count];
        a.start.store(-1);
        memset(a.duration, 0, sizeof a.duration);
        memset(a.model, 0, sizeof a.model);
        a.duration[0] = duration;
        a.model[0] = e;
        a.key_count = 1;
        // Any mode other than "once", an empty one included, loops.
        a.loop = strcmp(mode, "once") == 0 ? 0 : 1;
        tq3d_model_animator[e] = tq3d_animator_count;
    } else if (strcmp(word, "if") == 0) {
        if (tq3d_animator_count < 0)
            return;
        tq3d_anim& a = tq3d_animator[tq3d_animator_count];
        if (a.key_count >= TQ3D_KEYS)
            return;
        // With a first key of 500 vertices, a mesh of 480 is refused; a first key without a mesh
        // refuses each follower.
        int32_t n = mesh_vertices(&tq3d_models[a.model[0]][0]);
        if (n <= 0 || mesh_vertices(&tq3d_models[e][0]) != n)
            return;
        a.duration[a.key_count] = duration;
        a.model[a.key_count] = e;
        a.key_count++;
        tq3d_model_animator[e] = tq3d_animator_count;
    }
}

// An animator of one key has nothing to blend: its entry is on none.
static void drop_single_keys()
{
    // This has to wait for the whole list, since a later "if" can still add the second key.
    for (int32_t e = 0; e < tq3d_model_count; e++) {
        int32_t a = tq3d_model_animator[e];
        if (a >= 0 && tq3d_animator[a].key_count < 2)
            tq3d_model_animator[e] = -1;
    }
}

void tq3d_list_parse(const char* text, int32_t length, const tq3d_loaders* loaders)
{
    // Clearing comes before the argument test, so null or empty text also leaves empty tables.
    tq3d_tables_clear();
    if (!text || length <= 0 || !loaders)
        return;
    int32_t offset = 0;
    char line[TQ3D_LIST_LINE];
    while (tq3d_model_count < TQ3D_ENTRIES && file_read_line_mem(text, &length, &offset, line, sizeof line, 1)) {
        if (line[0] == ';')
            continue;
        char name[TQ3D_LIST_LINE], word[TQ3D_LIST_LINE], ms[TQ3D_LIST_LINE], mode[TQ3D_LIST_LINE];
        parse_field0(line, name, sizeof name);
        parse_field1(line, word, sizeof word);
        parse_field2(line, ms, sizeof ms);
        parse_field3(line, mode, sizeof mode);
        // The prefix is 7 characters and the name at most TQ3D_LIST_LINE - 1, so with the ending
        // zero the 8 extra bytes are enough.
        char path[TQ3D_LIST_LINE + 8];
        snprintf(path, sizeof path, "3dview\\%s", name);
        int32_t e = tq3d_model_count;
        // Loading must precede binding, which compares the vertex counts of the loaded meshes.
        load_entry(e, path, loaders);
        bind_entry(e, word, ms, mode);
        tq3d_model_count++;
    }
    drop_single_keys();
}

void src_tq_3d_load_list()
{
    uint8_t* text = nullptr;
    int32_t length = file_list_read_text(TQ3D_LIST_PATH, &text);
    // A negative length means the list could not be read; otherwise the buffer belongs to this
    // function, which frees it after parsing.
    if (length < 0) {
        tq3d_tables_clear();
        return;
    }
    tq3d_list_parse((const char*)text, length, &tq3d_file_loaders);
    free(text);
}
