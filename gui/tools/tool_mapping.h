// The mapping tool: up to 32 triangles in space, each with texture
// coordinates and a texture from the loaded 32-bit pictures, drawn in
// perspective and texture-mapped on a cleared picture; its panel edits one
// triangle at a time. It has the shape of a module but no row in the module
// table: nothing loads it (the tests call its entry).
#pragma once
#include <cstdint>

#include "gfx/picture.h"
#include "modules/module.h"
#include "r3d/model3d.h"

#define MAPPING_TRIANGLES 32
#define MAPPING_PICTURES_MAX 256
#define MAPPING_FOCAL 256.0f
#define MAPPING_NEAR_Z 0.0001f

struct mapping_record {
    model3d_vertex v[3];
    int32_t tex;   // index into mapping_pictures
};

struct mapping_state {
    int32_t active;   // the triangle edited, 1-based
    int32_t count;    // triangles, 1..32
    mapping_record edit;
    mapping_record records[MAPPING_TRIANGLES];
};

extern mapping_state mapping_block;
// The 32-bit pictures of the image cache's first 256 entries, in cache order.
extern picture* mapping_pictures[MAPPING_PICTURES_MAX];
extern int32_t mapping_picture_count;

void tool_mapping_proc(uint8_t cmd, module_ctx* ctx);

// The panel's callbacks (on the module's state block).
int32_t mapping_active_get();
void mapping_active_set(int32_t n);
// 0 "add" (a new triangle, up to 32), 1 "del" and 2 "cpy" (nothing).
void mapping_links(int32_t index);
void mapping_build_panel(module_ctx* ctx);
