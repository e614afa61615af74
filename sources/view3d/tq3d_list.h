// The tq-3d model list ("3dview\list.txt") and the module-wide tables it
// fills: one model per line ("file, animator word, key ms, once"), each
// loaded three times for each of the four slots, and the keyframe animators
// that "is" lines begin and "if" lines extend.
#pragma once
#include <cstdint>

#include "r3d/model3d.h"

#define TQ3D_LIST_PATH "3dview\\list.txt"

// How a list entry's file is loaded: ".3d" and 3DS files. Each returns 1
// when it built the model, 0 when it left it without one.
struct tq3d_loaders {
    int32_t (*load_3d)(const char* path, model3d* model);
    int32_t (*load_3ds)(const char* path, model3d* model);
};

// The data pack's loaders.
extern const tq3d_loaders tq3d_file_loaders;

// Command 0: empties the tables, reads the list through the pack's loaders
// and clears the textures. A missing list leaves no models.
void src_tq_3d_load_list();
// Empties the tables and reads the list text (length bytes) with the given
// loaders. Lines: at most TQ3D_LIST_LINE - 1 characters (the rest of a longer
// line is the next line), trimmed and lower-cased; ";" comments take no
// entry; at most TQ3D_ENTRIES entries.
void tq3d_list_parse(const char* text, int32_t length, const tq3d_loaders* loaders);
// Frees every loaded model and leaves the tables as at program start: no
// entries, no animators (count -1), every entry on none, no textures.
void tq3d_tables_clear();
