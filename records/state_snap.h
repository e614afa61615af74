// State snapshots: the show's settings written as a state script (".zrs")
// with a 40 x 40 thumbnail, both below "dat/".
//
// Parameter lines: a key, then values each after one comma, no blanks, no
// line end; a value never holds a comma. Owners hand them one at a time to
// the line writer of their context (MOD_CMD_SAVE); the state writer puts
// the owner's key and a comma in front and CR LF behind.
#pragma once
#include <cstdint>
#include <string>

#define STATE_THUMB_SIDE 40

// Set by a shader settings line that names a shader, cleared by the script
// word "insert": the state writer writes the shader lines only while it is set.
extern uint8_t state_shader_named;
// The state file a requested snapshot updates (a name below "dat/", as the
// presets hold it); empty for a new snapshot. Serving a request empties it.
extern std::string state_snap_update_path;
// The date and time text of a new snapshot's name: engine_timestamp_text
// unless a test puts its own.
extern void (*state_snap_timestamp)(char* dst, unsigned dst_size);

// Writes a state file and its thumbnail from the output frame (frame_width x
// frame_height pixels): a new "<state_dir>\zelv-DDMMYY-HHMMSS.zrs" with an
// empty update path, else the given one; then tells the presets, the launch
// pad and the presets window. Each file goes through a temporary and a
// rename: a failure leaves the earlier file as it was and tells nobody.
void state_snap(const uint32_t* frame, const std::string& update_path);
// The engine tick's step: a pending request is served once, consuming the
// update path.
void state_snap_serve(const uint32_t* frame);
// The thumbnail of a frame: the centred square (W x W or H x H, one column
// more for an odd W - H) scaled to 40 x 40 pixels, 32-bit.
void state_snap_thumbnail(const uint32_t* frame, int32_t width, int32_t height,
                          uint32_t out[STATE_THUMB_SIDE * STATE_THUMB_SIDE]);
