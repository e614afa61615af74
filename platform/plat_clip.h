// Video clips: the first video stream of a file, read with libavformat,
// decoded with libavcodec and handed out frame by frame as 32-bit pixels
// (bytes B, G, R, x; rows bottom row first, width x 4 bytes apart), as the
// clip player places them.
//
// A clip is one regular file in a container of video files (no playlists,
// no other files or protocols opened on its behalf). Frame n is the frame
// shown n / fps seconds after the stream's start (its earliest time): the
// one whose time is at or before it (a stream of variable rate, or one that
// lost a picture, shows a frame for several numbers; the length covers the
// last frame's time; where a stream's times jump, as streams joined end to
// end, they go on from the picture before; a raw stream's pictures are
// numbered by their count), and where a frame
// cannot be decoded (a damaged clip), the one before it (none before the
// first picture the decoder makes; a picture the decoder marks as damaged
// shows as decoded where no whole picture lies before it), so a later
// picture never stands for it; pictures a decoder gives out of the order
// of their times (around a damaged stretch) take their own numbers. The
// frames decoded last are kept (a bounded ring); a frame after the one
// decoded last (or further on, when no key frame lies between) is reached
// by decoding on, any other by a seek to the key frame at or before it
// (streams without an index by the key frames the open's scan noted).
//
// The decoding is done by a thread of the handle's own, the worker, a frame
// a step, the requests taken between steps. A call asks for frame n and
// waits for it at most its time (PLAT_CLIP_DECODE_US); it gives frame n, or
// while n is not there yet:
// - in forward play (n after the frame asked before, at most
//   PLAT_CLIP_FORWARD_MAX on), the newest frame the worker found on its way
//   to n: after the frame shown, never past n, and not before the frame
//   this forward play began at;
// - in backward play (n before the frame asked before, at most
//   PLAT_CLIP_FORWARD_MAX back), the same backward: the frame found nearest
//   to n on its way, never before n, before the frame shown and not after
//   the frame this backward play began at;
// - otherwise, and while the worker has found no frame on the way, the
//   frame the handle showed last, none before the first.
// A jump (farther on or back) begins a play at its frame: it never shows
// the frames decoded to reach it, and until it shows a frame the one shown
// before the jump bounds nothing. So a clip whose frames cost more than
// the time between two calls moves, either way, at the rate the machine
// finds them, as players drop frames; the first picture comes once the
// first frame is found.
// With nothing asked, the worker converts the frame it guesses comes next
// (as far on as the last request was from the one before); in forward play
// it decodes a few frames ahead, in backward play the frames before the
// one asked for into the kept ring, a run of them from one seek (all those
// that fit), while fewer than half of what the ring holds are there. With
// no time set (0) a call decodes itself, within its allowance (at least
// one frame), and gives frame n or the frame shown last: tests and tools
// that must not depend on the machine's speed set 0. A handle is used by
// one thread at a time (its worker and the codec decode on threads of
// their own); different handles work at the same time.
#pragma once
#include <atomic>
#include <cstdint>

struct plat_clip;

// Largest clip side taken (a clip frame is held whole in memory), and the
// most pixels a frame may have: a frame's decoding and conversion cost
// grows with its pixels, and one frame of this size (the cinema 4K frame,
// so 3840 x 2160 and 4096 x 2160 clips both play) is what a single frame
// of the show can afford.
#define PLAT_CLIP_SIDE_MAX 4096
#define PLAT_CLIP_PIXELS_MAX (4096 * 2160)
// Pixels one call with no time set may decode (at least one frame): a
// frame far from its key frame (a long group of pictures played backward or
// jumped into) is reached over several calls, which hold the frame shown
// last until it is there.
#define PLAT_CLIP_DECODE_PIXELS ((int64_t)4096 * 2160)
// Microseconds one call waits for the worker to decode and convert its
// frame: a call with the render of its frame stays within a frame of the
// show whatever the frame costs (with room for the machine's lateness in
// waking the call).
#define PLAT_CLIP_DECODE_US 10000
// A frame asked for at most this many frames after the one asked before
// goes on with forward play, one at most this many before it with backward
// play; a frame farther either way is a jump.
#define PLAT_CLIP_FORWARD_MAX 32

// Why an open failed.
enum {
    PLAT_CLIP_OK = 0,
    PLAT_CLIP_NO_FILE = -1,      // cannot be opened or read as a media file
    PLAT_CLIP_NO_STREAM = -2,    // no video stream
    PLAT_CLIP_NO_INFO = -3,      // no usable size, or no frames
    PLAT_CLIP_NO_DECODER = -4,   // no decoder for the stream
};

struct plat_clip_info {
    double fps;        // frames a second; 25 when the file gives none
    uint32_t codec;    // the stream's four-character code (0 when none)
    int32_t start;     // first frame number (always 0)
    int32_t length;    // frames: the container's count of pictures shown (else one scan's), or as many as the
                       // frames' times take
    int32_t width;
    int32_t height;
};

// Once, before clips are opened: FFmpeg's log turned down to errors, and a
// clip's errors written once each, not for every frame.
void plat_clip_lib_init();
// Opens path (a regular file; anything else is refused without waiting). PLAT_CLIP_OK with *out and *info set, or one of the failures
// above with *out null.
int plat_clip_open(const char* path, plat_clip** out, plat_clip_info* info);
// Frame n (0 .. length - 1): width x height pixels, valid until the next call
// on the handle or its close; while n is not reached yet or cannot be
// reached, a frame on the way to it in forward play or the frame shown last
// (null when none, see above); null past the end and once the handle gives
// no more frames (plat_clip_refused_frames).
const uint32_t* plat_clip_frame(plat_clip* c, int32_t n);
// The frame number of the pixels the last call gave (-1 none).
int32_t plat_clip_shown(const plat_clip* c);
// Why a handle gives no more frames: a frame past the largest a clip may
// have was met; the whole stream, read from its start, gave no picture; the
// clip's file was changed (cut, or written over) since it was opened.
enum { PLAT_CLIP_PAST_LARGEST = 1, PLAT_CLIP_NO_PICTURE = 2, PLAT_CLIP_CHANGED = 3 };
// 0 while the handle gives frames, else why it gives none.
int plat_clip_refused_frames(const plat_clip* c);
// The pixels one call with no time set may decode (PLAT_CLIP_DECODE_PIXELS
// when not set; at least one frame is always decoded). The worker's steps
// decode a frame each whatever it is.
void plat_clip_set_allowance(plat_clip* c, int64_t pixels);
// The allowance of clips opened after the call (less than 0: back to
// PLAT_CLIP_DECODE_PIXELS). A tool that shows a clip's frame at a time,
// with no time set, sets the most there is: every call reaches its frame.
void plat_clip_set_allowance_default(int64_t pixels);
// Lowers the most pixels a frame may have, for clips opened after the call
// (0 or more than PLAT_CLIP_PIXELS_MAX: back to PLAT_CLIP_PIXELS_MAX). Clips
// past it are refused and frames past it not decoded, as past the largest.
// For tests that open many damaged clips: a few header bytes can announce
// the largest frame, and one such clip costs as much as a hundred small ones.
// Call it before clips are opened on other threads.
void plat_clip_set_pixels_max(int64_t pixels);
// The microseconds one call waits for the worker (0: the call decodes on
// its own thread, within its allowance, as long as that takes; less than 0:
// the default).
void plat_clip_set_time(plat_clip* c, int64_t us);
// The time of clips opened after the call (less than 0: back to
// PLAT_CLIP_DECODE_US). Tests whose frames must not depend on the
// machine's speed set 0.
void plat_clip_set_time_default(int64_t us);
// For tests: called by a worker before each step of its decoding (on the
// worker's thread, no lock held; what the step before made is given to the
// calls already), so a test can hold the worker back. Atomic: the worker of
// a closed handle may still read it while it ends its step.
extern std::atomic<void (*)(plat_clip*)> plat_clip_step_hook;
// For tests: called by a worker inside each step, as it begins to decode
// (on the worker's thread, holding the lock of the handle's decoding), so
// a test can hold the worker where anything that waits for the decoding
// would wait too. Atomic as the step hook.
extern std::atomic<void (*)(plat_clip*)> plat_clip_decode_hook;
// Whether the handle decodes as a damaged clip: its decoder reported damage,
// and from then on it decodes on one codec thread whatever the machine.
bool plat_clip_damaged(const plat_clip* c);
// For tests: how many packets of a program or transport stream the open
// found with damaged times, dropped (their pictures timed as those of no
// time of their own).
int32_t plat_clip_damaged_times(const plat_clip* c);
// For tests: whether the handle's worker rests (no step under way, none it
// would take with the requests as they are; true without a worker).
bool plat_clip_worker_rests(plat_clip* c);
// Lowers the codec threads a clip decodes with (at most 4, half the
// machine's cores), for clips opened after the call (0: back to that).
// For the fuzz target, whose runs must be alike and cheap to open, and for
// tests under the thread sanitizer, which cannot see how the codec's own
// threads hand frames over.
void plat_clip_set_threads_max(int n);
// Closes the handle (nothing for null) at once, whatever its worker or the
// codec's threads are doing: a handle whose worker runs is freed by the
// worker once its step is done.
void plat_clip_close(plat_clip* c);
// Waits at most ms for the handles closed so far to be freed by their
// workers; true when they are (a program that ends waits for them too).
bool plat_clip_wait_closed(int32_t ms);
