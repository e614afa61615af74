// Start-up, picture notices and shutdown of the modules of the table and of
// the posteffects engine. All run on the engine thread.
#pragma once
#include <cstdint>

struct picture;

extern int32_t mod_tool_count;    // tools loaded at start-up
extern int32_t mod_overcontrol;   // row of the overcontrol module, 0 = none

// Initialises every enabled row ("source_<name>", "tool_<name>"; none with
// "sources_off") and the rows that always initialise, then allocates the slot
// instance buffers. 0 when the buffers cannot be allocated: start-up must stop.
int mod_init_all();
// Initialises the posteffects engine and its four channel records, the combos
// and the 3D system. 0 when the channel records cannot be allocated.
int mod_init_posteffects();
// Tells every loaded module that a picture was added to the image cache.
void mod_notify_picture(uint8_t flag, picture* item);
// Shuts down every loaded module, then the posteffects engine.
void mod_shutdown_all();
// Frees the 3D renderer's work buffer.
void mod_free_aux_buffer();
