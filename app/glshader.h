// The optional GLSL pass and its shader list.
//
// When "glgpu" is set the engine runs one GLSL fragment shader per frame over
// one of its frames: the frame is uploaded into a texture, drawn with the
// current shader of the list, read back and mixed into the same frame. Upload
// and read-back each go through a pair of pixel buffers used in turn, so the
// result mixed into a frame is that of the frame two passes before.
//
// Every GL call runs on the engine thread, which owns the GL context.
#pragma once
#include <cstddef>
#include <cstdint>

#include "modules/module.h"
#include "platform/plat_thread.h"

// Mix points: where in the frame pipeline the pass runs.
enum {
    GL_MIX_OUTPUT = 0,   // the output frame at the end of compositing
    GL_MIX_MIX1 = 1,     // the mix frame after the first crossfader
    GL_MIX_MIX2 = 2,     // after the second crossfader
    GL_MIX_MIX3 = 3,     // after the third crossfader (or the output frame)
    GL_MIX_SRC1 = 4,     // layer 0 as the engine thread renders it
    GL_MIX_SRC2 = 5,     // layer buffers 1, 2 and 3
    GL_MIX_SRC3 = 6,
    GL_MIX_SRC4 = 7,
};

#define GLSHADER_MAX 64
#define GLSHADER_PARAMS 4
#define GLSHADER_PARAM_MAX 512
// The shader's pointer position is that of this view of the layer mouse.
#define GLSHADER_MOUSE_VIEW 7

// The settings the pass reads and the shader list writes.
struct glshader_state_rec {
    uint8_t shading_on;        // the pass runs only when 1
    int32_t count;             // shaders in the list
    int32_t current;           // the current list entry and program slot
    int32_t mix_level;         // 0-255
    uint8_t mix_point;         // GL_MIX_*
    uint8_t mix_fader;         // mix type (gfx/img_mix.h)
    uint8_t mix_gen;           // generator selection, kept with the settings
    uint8_t mix_dir;           // 0 up (result over the frame), 1 down
    int32_t mouse_x;           // pass pixels
    int32_t mouse_y;
    int32_t params[GLSHADER_PARAMS];   // -512..512
    uint8_t gui_index;         // the entry the shaders tool's panel shows
    // The hand-off of the pass's result to the shaders tool, whose render may
    // run on a render worker while the engine thread runs a pass: the two
    // flags are only touched through glshaders_snapshot_offer and
    // glshaders_snapshot_take (atomic, release and acquire).
    uint32_t* snapshot;        // the tool's buffer, snapshot_size bytes
    size_t snapshot_size;
    int32_t snapshot_request;  // 1: the tool wants a frame
    int32_t snapshot_ready;    // 1: the buffer holds a frame the tool has not taken
};

extern glshader_state_rec glshader_state;

// One shader of the list; entry i uses program slot i.
struct glshader_entry {
    uint8_t loaded;            // read and built; 0 after a failed reload
    uint8_t key;               // hotkey letter A-Z, or 0
    char path[1024];           // "zelvane\shaders\<name>"
    char name[512];            // the file name as the list gives it
    int32_t params[GLSHADER_PARAMS];
    int32_t defaults[GLSHADER_PARAMS];
};

extern glshader_entry glshader_table[GLSHADER_MAX];

// Guards `current`, the live parameters and the entries' parameters: sources
// select shaders from their render command, on the render workers.
extern plat_mutex glshader_lock;

// The GL window and the GPU path: 1, or 0 on failure (then nothing of it is
// left and no GL call is ever made).
int32_t glshaders_init(int32_t width, int32_t height);
void gl_shutdown();
// Runs the pass on the frame (width x height of glshaders_init) when the
// settings ask for this mix point. time_ms is the engine time.
void gl_shader_apply(uint8_t mix_point, int32_t time_ms, uint32_t* frame, int32_t keep);
// Compiles and links one fragment shader into a program slot (0-64); the slot
// keeps its program when that fails. 1 when built.
int32_t gl_shader_build(int32_t slot, const char* fragment);
// Fills both buffer pairs with the frame (the first passes mix what was put
// there).
void gl_frame_upload(const uint32_t* frame);
// Shows the GL window's back buffer (the 3D demo kit draws there).
void gl_swap();

// The shader list "zelvane\shaders\list.txt": load with the settings reset,
// load keeping them, reload one entry's file.
void glshaders_load();
void glshaders_load_keep();
void glshaders_reload(int32_t index);
// Makes an entry current (indices outside the list are ignored), or the first
// loaded entry with this hotkey.
void glshaders_select(int32_t index);
void glshaders_select_key(uint8_t key);
// The pass's side of the hand-off: copies the image (size bytes) into the
// snapshot buffer only when the tool asked for a frame and has taken the
// last one; then marks it ready.
void glshaders_snapshot_offer(const uint32_t* image, size_t size);
// The tool's side: asks for the next frame and, when one is ready, copies it
// into frame (size bytes) and returns 1; else 0 and frame is left alone.
int32_t glshaders_snapshot_take(uint32_t* frame, size_t size);
// The entry's name ("" outside the table).
const char* glshaders_name(int32_t index);
// One settings line (ctx->line), and the twelve settings lines through
// ctx->line_writer.
void glshaders_parse_line(module_ctx* ctx);
void glshaders_write(module_ctx* ctx);
// The current entry's parameters: back to the list's values, into the live
// parameters, from the live parameters.
void glshaders_reset_params();
void glshaders_params_load();
void glshaders_params_store();
