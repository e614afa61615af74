// The clip reader over every container of video files it takes, each clip
// written here through FFmpeg's libraries: frames carry their number in
// twelve black and white blocks, so every picture a call gives is known.
// One table of every container with every codec it carries, in each
// structure of pictures: every call gives the picture of the frame it says
// it shows, played from the last frame first, forward and backward, and
// keeps the one rule of what a call may show; a clip of variable frame
// rate shows at n the frame whose time is at or before n / fps; a damaged
// clip never shows a later frame for an earlier number.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "platform/plat_av_log.h"
#include "platform/plat_clip.h"
#include "tests/clip_writer.h"
#include "tests/platform/clip_fixture.h"
#include "tests/platform/clip_pes_times.h"
#include "tests/platform/clip_plain.h"
#include "tests/temp_dir.h"
#include "tests/test_files.h"

namespace {

const int32_t kW = kClipW, kH = kClipH, kFps = kClipFps;

// A clip of variable rate: 40 ms apart, 120 ms gaps from frame 10 to 16,
// and the last frame 3 s after the one before it (millisecond times).
int64_t vfr_time(int32_t k)
{
    int64_t t = 40 * (int64_t)k;
    if (k > 10)
        t += 80 * (int64_t)(std::min(k, 16) - 10);
    if (k == 39)
        t += 3000;
    return t;
}

struct clip_case {
    const char* name;
    const char* file;
    clip_coding coding;
    int32_t frames;
};

// The grained clips: 200 frames of 320 x 240, coded with k at the
// encoder's own quality. True when written.
const int32_t kGrainW = 320, kGrainH = 240, kGrainFrames = 200;

bool write_grained(const char* file, clip_coding k)
{
    k.bit_rate = 0;
    k.qmax = 0;
    return clip_write_coded(file, k, kGrainW, kGrainH, kGrainFrames, kFps, clip_grained);
}

// The table of clips: every container the reader takes with every codec of
// the list it carries, in each structure the codec has (key frames alone; a
// key frame every 12 frames, with two B-frames where the codec has them;
// one key frame for the whole clip), in the forms a container's faults
// need. Small numbered frames at 25 a second; MPEG-1 and MPEG-2 in AVI at
// 60 as well (their streams tell a rate of their own); in AVI, the codecs
// whose decoder holds pictures back also larger, with pictures of some
// kilobytes (the number in the top left corner over moving grain, at the
// encoder's own quality), and raw MJPEG larger (its first picture more
// than a probe's first read); a program stream also at 60 in small packs
// (its pictures split across packets, several to a packet).
struct table_codec {
    const char* encoder;
    bool b_frames;   // it codes B-frames
    bool intra;      // it codes key frames alone
};
const table_codec kTableCodecs[] = {
    {"libx264", true, false}, {"mpeg1video", true, false}, {"mpeg2video", true, false}, {"mpeg4", true, false},
    {"libvpx-vp9", false, false}, {"libtheora", false, false}, {"mjpeg", false, true},
};

struct table_structure {
    const char* name;
    int32_t gop;
    int32_t b_frames;   // where the codec has them
};
const table_structure kTableStructures[] = {{"intra", 1, 0}, {"gop12", 12, 2}, {"gop250", 250, 2}};

struct table_form {
    int32_t w, h, fps;
    const char* encoders = nullptr;        // those it is for (null: all the container's)
    const char* muxer_options = nullptr;
    const char* name = "";                 // added to the cell's name (its size and rate are)
};
const table_form kSmall = {kW, kH, 25, nullptr, nullptr, ""};
const table_form kLarger = {160, 120, 25, nullptr, nullptr, ""};

// A container and the encoders of kTableCodecs it carries: those its muxer
// writes and the reader's demuxer names again (a program or transport
// stream carries MPEG and H.264 video alone, Ogg Theora, WebM VP9, FLV
// H.264; MOV no VP9, MP4 no Theora; a raw stream its own codec).
struct table_container {
    const char* name;
    const char* muxer;
    const char* extension;
    const char* encoders;
    std::vector<table_form> forms;
};
const table_container kTableContainers[] = {
    {"mp4", "mp4", "mp4", "libx264 mpeg1video mpeg2video mpeg4 libvpx-vp9 mjpeg", {kSmall}},
    {"mov", "mov", "mov", "libx264 mpeg1video mpeg2video mpeg4 libtheora mjpeg", {kSmall}},
    {"matroska", "matroska", "mkv", "libx264 mpeg1video mpeg2video mpeg4 libvpx-vp9 libtheora mjpeg", {kSmall}},
    {"webm", "webm", "webm", "libvpx-vp9", {kSmall}},
    {"avi", "avi", "avi", "libx264 mpeg1video mpeg2video mpeg4 libvpx-vp9 libtheora mjpeg",
     {kSmall, {kW, kH, 60, "mpeg1video mpeg2video", nullptr, ""},
      {kLarger.w, kLarger.h, 25, "libx264 mpeg1video mpeg2video mpeg4", nullptr, ""}}},
    {"mpeg-ps", "mpeg", "mpg", "libx264 mpeg1video mpeg2video mpeg4",
     {kSmall, {kW, kH, 60, nullptr, "packetsize=1024", " 1024-byte packs"}}},
    {"mpeg-ts", "mpegts", "ts", "libx264 mpeg1video mpeg2video mpeg4", {kSmall}},
    {"flv", "flv", "flv", "libx264", {kSmall}},
    {"ogg", "ogg", "ogv", "libtheora", {kSmall}},
    // A stream of JPEG pictures tells no rate; its pictures as cameras
    // write them, with a JFIF header.
    {"raw mjpeg", "mjpeg", "mjpeg", "mjpeg", {kSmall, kLarger}},
    // Video streams of no container: times the demuxer makes up.
    {"raw mpeg video", "mpeg2video", "m2v", "mpeg1video mpeg2video", {kSmall}},
    {"raw h264", "h264", "h264", "libx264", {kSmall}},
    {"raw mpeg-4", "m4v", "m4v", "mpeg4", {kSmall}},
};

const int32_t kTableFrames = 40;

// A stream's times, the table's last list: whole; a picture lost (the
// one of time 20 missing, a dropped frame of a capture: the times after it
// go on); two streams joined end to end (the second's times begin again);
// cut before its first whole picture (the first 40 % of the file's bytes
// gone, at a bound of the container's packets, as a broadcast or a camera
// capture begins); trimmed without re-encoding (a stream copy from the key
// frame at or before the cut, the first picture at or after it at time 0,
// those before it at times below 0); every time 12.5 frames below what it
// was (the first pictures' times below 0, the muxer told to keep them);
// two streams joined whose second's times go on 20 s after the first's
// end (farther than a jump), or 5 s after it (nearer: a gap); a picture
// half a frame after the one before, or a quarter (the pictures after it a
// frame apart); trimmed where its first picture shown leads its key frame
// (an open group of pictures: the key frame before is kept for it), or at
// an open group's key frame (the pictures that lead it kept before it, at
// times below 0); trimmed by a stream copy from a transport stream into
// one (its pictures as a parser cut them); one system packet's time
// damaged (a bit error in its header): the showing time 15 s on, the
// decoding time 15 s on, the showing time an hour back, and the first
// packet's decoding time 15 s on and showing time an hour back.
enum table_times {
    TIMES_WHOLE,
    TIMES_LOST,
    TIMES_JOINED,
    TIMES_CUT,
    TIMES_TRIMMED,
    TIMES_BELOW_ZERO,
    TIMES_JOINED_LATER,
    TIMES_JOINED_GAP,
    TIMES_HALF_STEP,
    TIMES_QUARTER_STEP,
    TIMES_TRIMMED_OPEN,
    TIMES_TRIMMED_AT_KEY,
    TIMES_COPIED,
    TIMES_BAD_PTS,
    TIMES_BAD_DTS,
    TIMES_BAD_PTS_BACK,
    TIMES_BAD_FIRST_DTS,
    TIMES_BAD_FIRST_PTS_BACK,
    TIMES_BAD_PTS_2S,
    TIMES_BAD_PTS_5S,
    TIMES_BAD_DTS_2S,
    TIMES_BAD_DTS_5S,
    TIMES_BAD_DTS_ON,
    TIMES_BAD_DTS_BACK,
    TIMES_BAD_PTS_BEFORE,
    TIMES_BAD_KEY_EARLY,
    TIMES_BAD_FIRST_LATE,
    TIMES_LOST_BAD_DTS,
    TIMES_BAD_TWO_PTS,
    TIMES_BAD_TWO_PTS_APART,
    TIMES_LOST3_BAD_PTS,
    TIMES_LOST3_BAD_PTS_FAR,
    TIMES_LOST_MANY_BAD_PTS,
    TIMES_PAUSE_BAD_ANCHOR,
    TIMES_PAUSE_BAD_JUMP,
    TIMES_PAUSE_BAD_BEFORE,
    TIMES_BAD_ANCHOR_AND_NEXT,
    TIMES_BAD_KEY_FRAME_EARLY,
    TIMES_BAD_KEY_FRAME_EARLIER,
    TIMES_PAUSE_2S,
    TIMES_PAUSE_5S,
    TIMES_PAUSE_AT_KEY,
    TIMES_PAUSE_END,
    TIMES_PAUSE_FIRST,
    TIMES_PAUSE_90K,
    TIMES_PAUSE_WHOLE_GROUP,
    TIMES_FILM,
    TIMES_JOINED_BACK,
    TIMES_PAUSE_BAD_DTS_3RD,
    TIMES_PAUSE_BAD_DTS_5TH,
    TIMES_PAUSE_BAD_PTS_1ST,
    TIMES_PAUSE_25_BAD_DTS_3RD,
    TIMES_PAUSE_LOST
};
bool paused(table_times t)
{
    return t == TIMES_PAUSE_2S || t == TIMES_PAUSE_5S || t == TIMES_PAUSE_AT_KEY || t == TIMES_PAUSE_END ||
           t == TIMES_PAUSE_FIRST || t == TIMES_PAUSE_90K || t == TIMES_PAUSE_WHOLE_GROUP;
}
// What a frame shows where the picture it shows cannot be told (a picture
// the decoder patched from none), or none.
const int32_t kShowsAny = -2;

// What a cell's frames show besides their number (drawn_frames).
enum { DRAW_TABLE, DRAW_NOISE, DRAW_SHADES, DRAW_RAMPS };

struct table_cell {
    std::string name;   // "avi mpeg1video gop12 60fps"
    std::string file;
    clip_coding coding;
    int32_t w, h, fps;
    int32_t frames = kTableFrames;
    table_times times = TIMES_WHOLE;
    int32_t draw = DRAW_TABLE;
    bool later = false;   // of the times played by a test of their own (see play_table)
    int32_t opens_at = 0; // the rate the clip opens at, where not fps (the encoder's)
};

// A stream whose input paused after picture kPauseAfter, coded with
// B-pictures (a capture of variable rate): the pictures after it 2 s or
// 5 s later, in frames.
const int32_t kPauseAfter = 19;
int64_t paused_2s_time(int32_t k)
{
    return k <= kPauseAfter ? k : k + 2 * kClipFps;
}
// The same after picture 25: the B-pictures right after the anchor past
// the pause, one shown on each side of it, are coded otherwise.
int64_t paused_25_time(int32_t k)
{
    return k <= 25 ? k : k + 2 * kClipFps;
}
// After picture 22: in HEVC of open groups at the encoder's own quality
// (320 x 240, shades), a key frame is among the pictures after the pause
// decoded before the decoding times catch up.
const int32_t kPauseLaterAfter = 22;
int64_t paused_later_time(int32_t k)
{
    return k <= kPauseLaterAfter ? k : k + 2 * kClipFps;
}
// After picture 20: in a program stream of HEVC (320 x 240, ramps), the
// last picture before the pause has no time of its own, and is decoded
// before the pictures that lead it.
const int32_t kPauseUntimedAfter = 20;
int64_t paused_untimed_time(int32_t k)
{
    return k <= kPauseUntimedAfter ? k : k + 2 * kClipFps;
}
int64_t paused_5s_time(int32_t k)
{
    return k <= kPauseAfter ? k : k + 5 * kClipFps;
}
// Twelve frames before the third key frame: in a program stream of H.264
// (320 x 240 ramps) that key frame shares a system packet with the picture
// before it, and has no time of its own; it is timed by the pictures after
// it.
const int32_t kPauseBeforeKey = 23;
int64_t paused_at_key_time(int32_t k)
{
    return k <= kPauseBeforeKey ? k : k + 12;
}
// 2 s before the last two pictures (37 of 40): the stream ends before its
// decoding times step on to the pictures after the pause.
int64_t paused_end_time(int32_t k)
{
    return k <= kTableFrames - 3 ? k : k + 2 * kClipFps;
}
// 2 s after picture 1: the writer's first decoding times count back from
// the pictures after the pause; or after picture 17.
int64_t paused_first_time(int32_t k)
{
    return k <= 1 ? k : k + 2 * kClipFps;
}
int64_t paused_17_time(int32_t k)
{
    return k <= 17 ? k : k + 2 * kClipFps;
}
// The time of the k-th picture left of a stream of 125 with the pictures
// `lost` (ascending) lost: they never reached the encoder.
int64_t left_time(int32_t k, std::initializer_list<int32_t> lost)
{
    int64_t t = k;
    for (const int32_t n : lost)
        t += n <= t;
    return t;
}
int64_t lost_5_time(int32_t k)
{
    return left_time(k, {40, 70, 71, 72, 97});
}
int64_t lost_7_time(int32_t k)
{
    return left_time(k, {17, 36, 63, 71, 79, 99, 103});
}
// The last of `frames` pictures timed by `times` (in frames) at or before
// number n.
int32_t last_by_times(int64_t (*times)(int32_t k), int32_t frames, int32_t n)
{
    int32_t f = 0;
    while (f + 1 < frames && times(f + 1) <= n)
        f++;
    return f;
}
// Small numbered pictures over light grain of their own: some hundred
// bytes each, several to a program stream's system packet.
uint32_t grained(int32_t n, int32_t x, int32_t y)
{
    const uint32_t g = ((uint32_t)(x * 7 + y * 13 + n * 5) * 0x9E3779B1u) >> 28;
    return clip_numbered(n, x, y) + g * 0x010101u;
}
// 1.1 s after picture 19, in 90 kHz units (no whole number of frames; a
// capture's times): the library guesses the rate of such a program stream
// of H.264 at twice the stream's.
const int32_t k90k = 90000;
int64_t paused_90k_time(int32_t k)
{
    return k * (k90k / kClipFps) + (k > kPauseAfter ? 99000 : 0);
}
// 2 s after picture 16: the anchor after the pause (picture 20) has the
// B-pictures that lead it after the pause too, so the decoding times step
// on to the first of them, three frames before the anchor's time.
const int32_t kPauseBeforeGroup = 16;
int64_t paused_group_time(int32_t k)
{
    return k <= kPauseBeforeGroup ? k : k + 2 * kClipFps;
}
// Three pictures lost after picture 30 (the times of the pictures after
// them three frames on), or twenty after picture 15, in frames.
int64_t lost3_time(int32_t k)
{
    return k <= 30 ? k : k + 3;
}
int64_t lost_many_time(int32_t k)
{
    return k <= 15 ? k : k + 20;
}

// Film in 3:2 times: 24 pictures a second at the sixtieths of a second a
// pulldown to 60 fields shows them from (0, 3, 5, 8, 10, ...), coded at 30
// frames a second.
int64_t film_time(int32_t k)
{
    return (5 * (int64_t)k + 1) / 2;
}

// Two streams joined whose second steps back: the first's pictures a frame
// apart from 10 s on, the second's (coded apart) from a frame before the
// first's last picture, in frames.
const int32_t kJoinedBackHalf = kTableFrames / 2, kJoinedBackStart = 10 * kFps;
int64_t joined_back_first_time(int32_t k)
{
    return kJoinedBackStart + k;
}
int64_t joined_back_second_time(int32_t k)
{
    return kJoinedBackStart + kJoinedBackHalf - 2 + k;
}

// A stream paused 2 s after picture 19 that lost the two pictures after
// the first past the pause (21 and 22): the picture each coded one is of
// (its number), and its time in frames.
int32_t pause_lost_source(int32_t k)
{
    return k <= kPauseAfter + 1 ? k : k + 2;
}
int64_t paused_lost_time(int32_t k)
{
    return paused_2s_time(pause_lost_source(k));
}

// Whether a list of encoder names ("a b c") holds `encoder`.
bool names_encoder(const char* list, const char* encoder)
{
    return strstr((std::string(" ") + list + " ").c_str(), (std::string(" ") + encoder + " ").c_str()) != nullptr;
}

// Every cell of the table, then clips of codecs and rates beyond it: VP8 in
// WebM, Sorenson's H.263 in FLV, and H.264 of variable rate.
std::vector<table_cell> table_cells()
{
    std::vector<table_cell> cells;
    for (const table_container& t : kTableContainers)
        for (const table_codec& codec : kTableCodecs) {
            if (!names_encoder(t.encoders, codec.encoder))
                continue;
            for (const table_structure& s : kTableStructures) {
                if (codec.intra && s.gop != 1)
                    continue;
                for (const table_form& f : t.forms) {
                    if (f.encoders && !names_encoder(f.encoders, codec.encoder))
                        continue;
                    table_cell k{std::string(t.name) + " " + codec.encoder + " " + s.name + " " +
                                     std::to_string(f.fps) + "fps",
                                 "cell" + std::to_string(cells.size()) + "." + t.extension,
                                 clip_coding{t.muxer, codec.encoder, s.gop, codec.b_frames ? s.b_frames : 0},
                                 f.w, f.h, f.fps};
                    k.coding.muxer_options = f.muxer_options;
                    if (f.w != kW || f.h != kH) {
                        char size[32];
                        snprintf(size, sizeof size, " %dx%d", f.w, f.h);
                        k.name += size;
                        k.coding.bit_rate = 0;
                        k.coding.qmax = 0;
                    }
                    k.name += f.name;
                    // A pixel aspect makes the JPEG encoder write a JFIF
                    // header; VP9 at the encoder's quickest (its good
                    // quality takes a second a clip).
                    if (codec.intra)
                        k.coding.codec_options = "aspect=1:1";
                    if (!strcmp(codec.encoder, "libvpx-vp9"))
                        k.coding.codec_options = "deadline=realtime;cpu-used=8";
                    cells.push_back(k);
                }
            }
        }
    cells.push_back({"webm vp8 gop12 25fps", "vp8.webm", {"webm", "libvpx", 12, 0}, kW, kH, kFps});
    cells.push_back({"flv sorenson gop12 25fps", "s.flv", {"flv", "flv", 12, 0}, kW, kH, kFps});
    cells.push_back(
        {"mp4 libx264 gop12 variable rate", "v.mp4", {"mp4", "libx264", 12, 0, 1000, vfr_time}, kW, kH, kFps});
    cells.push_back({"matroska libx264 gop12 variable rate", "v.mkv", {"matroska", "libx264", 12, 2, 1000, vfr_time},
                     kW, kH, kFps});
    return cells;
}

// The time of picture k of a clip that lost the picture of time 20, in
// frames.
const int32_t kLostAt = 20;
int64_t lost_time(int32_t k)
{
    return k < kLostAt ? k : k + 1;
}

// The times of the other joined clips' second halves, in frames: picture k
// of the half 20 s after the end of the first half (of 20 pictures), or
// 5 s after it.
int64_t joined_later_time(int32_t k)
{
    return kTableFrames / 2 + 20 * kFps + k;
}
int64_t joined_gap_time(int32_t k)
{
    return kTableFrames / 2 + 5 * kFps + k;
}

// The table's times besides whole streams, each in the containers where
// such a file can be made (a picture lost where the container carries
// times: AVI marks it with an empty chunk; streams joined where they can
// be end to end: no index or header of their own; cut where a reader
// begins at any packet; trimmed and below 0 where the container carries
// its own times: MP4 and MOV skip the pictures before 0 by an edit list,
// Matroska has no time below 0 and FLV writes it wrapped; a picture half a
// frame after the one before where every picture is timed), with every
// codec the container carries (or those named), a key frame every 12
// frames and B-frames where the codec has them.
struct table_timing {
    const char* name;
    table_times times;
    std::vector<const char*> containers;   // names of kTableContainers
    const char* encoders = nullptr;        // those it is for (null: all the container's)
    int32_t frames = 0;                    // pictures (0: the table's)
    bool later = false;                    // played by a test of their own
};
const table_timing kTableTimings[] = {
    {"a picture lost", TIMES_LOST, {"avi", "mpeg-ps", "mpeg-ts"}},
    {"two streams joined", TIMES_JOINED, {"mpeg-ps", "mpeg-ts", "raw mpeg video", "raw h264", "raw mpeg-4"}},
    {"cut before its first whole picture", TIMES_CUT, {"mpeg-ps", "mpeg-ts", "raw h264"}},
    {"trimmed without re-encoding", TIMES_TRIMMED, {"mp4", "mov", "matroska"}, "libx264"},
    {"times from below 0", TIMES_BELOW_ZERO, {"mp4", "mov", "matroska", "flv"}, "libx264"},
    {"two streams joined, the second 20 s on", TIMES_JOINED_LATER, {"mpeg-ps", "mpeg-ts"}, "libx264 mpeg2video"},
    {"two streams joined, the second 5 s on", TIMES_JOINED_GAP, {"mpeg-ts"}, "libx264"},
    {"a picture half a frame after the one before", TIMES_HALF_STEP, {"mpeg-ts"}, "libx264 mpeg2video"},
    {"a picture a quarter of a frame after the one before", TIMES_QUARTER_STEP, {"mpeg-ts"}, "libx264 mpeg2video", 0,
     true},
    // A stream of decoding times whose last picture is a key frame: asked
    // first, it is decoded alone, and the decoder holds fewer pictures than
    // its delay.
    {"its last picture a key frame", TIMES_WHOLE, {"avi"}, "libx264 mpeg2video mpeg4", 37, true},
    {"a picture lost, its last picture a key frame", TIMES_LOST, {"avi"}, "libx264", 37, true},
};
// Pictures of a cut cell's clip before its cut (its first key frames cut
// off, some left).
const int32_t kCutFrames = 60;
// A trimmed cell's cut, in frames: its pictures from the key frame at or
// before it (12) on, the first shown one the first at or after it (14).
const double kTrimAt = 13.5;
// How far below its time each picture of a cell below 0 is, in frames:
// pictures 0 to 12 before 0, 13 the first after it.
const double kBelowZero = 12.5;
// The picture that comes half a frame (or a quarter) after the one before.
const int32_t kHalfStepAt = 20;
// How far a step cell's pictures from kHalfStepAt on are moved back, in
// frames.
double step_back(table_times times)
{
    return times == TIMES_HALF_STEP ? 0.5 : times == TIMES_QUARTER_STEP ? 0.75 : 0.0;
}
// An open trimmed cell's cut, in frames: its pictures from the key frame at
// or before it (12) on, the first shown one the first at or after it (22),
// which the key frame after it (24) is decoded before.
const double kTrimOpenAt = 21.5;
// An open trimmed cell's cut at a key frame: the pictures that lead it (22
// and 23) are decoded after it, at times below 0.
const double kTrimKeyAt = 24;
// The damage of each kind of damaged cell: the video packet whose time is
// damaged (in the file's order; kBadAtKey: the one of the key frame shown
// at frame 12; kBadBeforeGap: the one before the decoding times step over a
// picture lost), which time, moved by how many seconds (kBadBeforeFirst: to
// a frame before the stream's first time); the packet is one that tells
// both its times where `both` is (or the decoding time is moved); the
// muxers it is written by and the encoders (null: H.264, HEVC and MPEG-2);
// a picture lost (the one of time 20).
const int32_t kBadAtKey = -1, kBadBeforeGap = -2;
// The packet shown at this frame (kBadShownAt - frame), the one whose
// showing time lies furthest after its decoding time (a pause's anchor),
// the first whose decoding time steps on more than a frame (where a pause's
// decoding times catch up).
const int32_t kBadShownAt = -1000, kBadAnchor = -3, kBadAtJump = -4;
// The first packet from packet 20 on shown two frames or more after its
// decoding time (an anchor, the B-pictures it leads decoded after it).
const int32_t kBadAnchorFrom20 = -5;
// The k-th timed packet (kBadPastPause - k) after the first one, in the
// file's order, whose showing time lies past the cell's pause.
const int32_t kBadPastPause = -100;
const double kBadBeforeFirst = -1e9;
struct bad_time {
    table_times times;
    int32_t packet;
    bool dts;
    double seconds;
    const char* muxers = "mpegts";
    const char* encoders = nullptr;
    bool both = false;
    bool lost = false;
    int32_t second = 0;                      // the packet this many after it damaged too (0 none)
    int64_t (*time_of)(int32_t k) = nullptr; // the stream's times, in frames (null: a frame apart)
    int32_t frames = 0;                      // its pictures (0: the table's)
    const char* what = "";                   // added to the cell's name
    bool kept = false;                       // the time taken as it comes (too little off to tell)
    bool untimed_before = false;             // the packet shown before it left with no time
    bool own = false;                        // the damaged packet's picture shown at its own numbers too
};
const bad_time kBadTimes[] = {
    // Far off: 15 s on, an hour back, also in the stream's first packet.
    {TIMES_BAD_PTS, 20, false, 15},
    {TIMES_BAD_DTS, 20, true, 15},
    {TIMES_BAD_PTS_BACK, 20, false, -3600},
    {TIMES_BAD_FIRST_DTS, 0, true, 15},
    {TIMES_BAD_FIRST_PTS_BACK, 0, false, -3600},
    // Less than a jump on (the packet held until the next time tells it
    // from a gap): 2 s and 5 s, in both kinds of stream.
    {TIMES_BAD_PTS_2S, 20, false, 2, "mpegts mpeg"},
    {TIMES_BAD_PTS_5S, 20, false, 5, "mpegts mpeg"},
    {TIMES_BAD_DTS_2S, 20, true, 2, "mpegts mpeg"},
    {TIMES_BAD_DTS_5S, 20, true, 5, "mpegts mpeg"},
    // A decoding time two frames on or back: just out of line with the
    // times around it.
    {TIMES_BAD_DTS_ON, 20, true, 0.08, "mpegts mpeg", "libx264 mpeg2video"},
    {TIMES_BAD_DTS_BACK, 20, true, -0.08, "mpegts mpeg", "libx264 mpeg2video"},
    // A showing time before its own decoding time, a frame before the
    // stream's first time.
    {TIMES_BAD_PTS_BEFORE, 20, false, kBadBeforeFirst, "mpegts", nullptr, true},
    // A key frame's showing time two frames early; the stream's first
    // packet's (its first key frame's) 45 ms late.
    {TIMES_BAD_KEY_EARLY, kBadAtKey, false, -0.08, "mpegts mpeg"},
    {TIMES_BAD_FIRST_LATE, 0, false, 0.045, "mpegts mpeg"},
    // The decoding time 2 s on of the packet right before a picture lost:
    // the next time is two frames after the one before it.
    {TIMES_LOST_BAD_DTS, kBadBeforeGap, true, 2, "mpegts", "libx264 mpeg2video", false, true},
    // Two showing times 2 s on, the packet's and the next one's or the one
    // after that (a B-picture tells no decoding time of its own: its time
    // steps on to where a pause's decoding times would, then back).
    {TIMES_BAD_TWO_PTS, 20, false, 2, "mpegts mpeg", nullptr, false, false, 1, nullptr, 0, ", and the next one's"},
    {TIMES_BAD_TWO_PTS_APART, 20, false, 2, "mpegts mpeg", nullptr, false, false, 2, nullptr, 0,
     ", and the one after the next's"},
    // A showing time 1.2 s or 1.6 s on, right after three pictures lost
    // (the decoding times step on by three frames there: no pause), and
    // 1.04 s on right before twenty lost (they step on to a few frames
    // before the damaged time: as far as a pause's anchor's leading
    // pictures may lie, twice over).
    {TIMES_LOST3_BAD_PTS, kBadShownAt - 34, false, 1.2, "mpegts mpeg", "libx264 mpeg2video", false, false, 0,
     lost3_time, kTableFrames - 3, ", three pictures lost before it"},
    {TIMES_LOST3_BAD_PTS_FAR, kBadShownAt - 34, false, 1.6, "mpegts mpeg", "libx264 mpeg2video", false, false, 0,
     lost3_time, kTableFrames - 3, ", three pictures lost before it"},
    {TIMES_LOST_MANY_BAD_PTS, kBadShownAt - 14, false, 1.08, "mpegts", "libx264 mpeg2video", false, false, 0,
     lost_many_time, kTableFrames, ", twenty pictures lost after the next"},
    // A pause of 2 s whose anchor's showing time is 2 s back (where its
    // decoding time and the stream's delay would put it); whose decoding
    // times step on with a decoding time 2 s further.
    {TIMES_PAUSE_BAD_ANCHOR, kBadAnchor, false, -2, "mpegts mpeg", nullptr, false, false, 0, paused_2s_time, 0,
     ", paused 2 s after picture 19"},
    {TIMES_PAUSE_BAD_JUMP, kBadAtJump, true, 2, "mpegts", nullptr, false, false, 0, paused_2s_time, 0,
     ", paused 2 s after picture 19"},
    // The anchor before such a pause's, 2.4 s on: a few frames after where
    // the decoding times step on, more than the pictures it leads.
    {TIMES_PAUSE_BAD_BEFORE, kBadShownAt - 16, false, 2.4, "mpegts", "libx264", false, false, 0, paused_2s_time, 0,
     ", paused 2 s after picture 19"},
    // An anchor's showing time 2 s on, and the next packet's, a B-picture it
    // leads: that one's decoding time steps on to the anchor's, then back.
    {TIMES_BAD_ANCHOR_AND_NEXT, kBadAnchorFrom20, false, 2, "mpegts mpeg", nullptr, false, false, 1, nullptr, 0,
     ", and the next one's"},
    // A key frame's showing time a frame early, the picture shown before it
    // of no time (nothing tells it from that one's): taken as it comes,
    // shown at its own number all the same after a jump, as played on, and
    // the stream's delay, which it tells a frame less, kept.
    {TIMES_BAD_KEY_FRAME_EARLY, kBadAtKey, false, -0.04, "mpegts mpeg", nullptr, false, false, 0, nullptr, 0,
     ", the picture before it of no time", true, true},
    // Right after a pause of 2 s: the decoding time (the showing time where
    // the packet tells no other) 2 s back, of the third or the fifth timed
    // packet after the first shown past the pause: back among the times
    // before the pause. Every picture shown at its own numbers, the damaged
    // one's too.
    {TIMES_PAUSE_BAD_DTS_3RD, kBadPastPause - 3, true, -2, "mpegts mpeg", nullptr, false, false, 0, paused_2s_time, 0,
     ", paused 2 s after picture 19", false, false, true},
    {TIMES_PAUSE_BAD_DTS_5TH, kBadPastPause - 5, true, -2, "mpegts mpeg", nullptr, false, false, 0, paused_2s_time, 0,
     ", paused 2 s after picture 19", false, false, true},
    // The showing time 2 s on of the timed packet right after that first
    // one (picture 19, a B-picture decoded before the decoding times step
    // on): shown far after its decoding time, as a picture past the pause
    // would be. (An MPEG-2 B-picture carries one time, its decoding time
    // too: 2 s on, its times are those of a stream paused a picture
    // earlier, which nothing tells apart.)
    {TIMES_PAUSE_BAD_PTS_1ST, kBadPastPause - 1, false, 2, "mpegts mpeg", "libx264 libx265", false, false, 0,
     paused_2s_time, 0, ", paused 2 s after picture 19", false, false, true},
    // The decoding time 2 s back of the third, paused after picture 25: the
    // last of the B-pictures right after the first shown past the pause.
    {TIMES_PAUSE_25_BAD_DTS_3RD, kBadPastPause - 3, true, -2, "mpegts mpeg", "libx264 libx265", false, false, 0,
     paused_25_time, 0, ", paused 2 s after picture 25", false, false, true},
    // The same a frame and a half early: nothing tells it damaged either,
    // but the decoding times after it put it later, and it is shown there;
    // taken at its own time, a run from it showed it at the number before.
    {TIMES_BAD_KEY_FRAME_EARLIER, kBadAtKey, false, -0.06, "mpegts mpeg", nullptr, false, false, 0, nullptr, 0,
     ", the picture before it of no time", true, true},
};

// HEVC of a key frame every 12 pictures and three B-pictures, its groups
// open (x265's own) or closed.
const char kX265[] = "x265-params=keyint=12:min-keyint=12:bframes=3:frame-threads=1:pools=none:log-level=error";
const char kX265Closed[] =
    "x265-params=keyint=12:min-keyint=12:bframes=3:frame-threads=1:pools=none:log-level=error:open-gop=0";

// A cell of a program stream (or a raw stream cut short) given pictures of
// 160 x 120 over noise (over shades in H.264 of a program stream, unless
// every picture is to carry its own time).
void larger_pictures(table_cell& k, bool each_timed = false)
{
    k.w = 160;
    k.h = 120;
    k.draw = DRAW_NOISE;
    k.name += ", 160x120";
    if (!strcmp(k.coding.container, "mpeg") && !strcmp(k.coding.codec, "libx264") && !each_timed) {
        k.draw = DRAW_SHADES;
        k.coding.bit_rate = 0;
        k.coding.qmax = 0;
        k.name += " shades";
    }
}

// A cell given pictures of 320 x 240 ramps at the encoder's own quality.
void ramp_pictures(table_cell& k)
{
    k.w = 320;
    k.h = 240;
    k.draw = DRAW_RAMPS;
    k.coding.bit_rate = 0;
    k.coding.qmax = 0;
}

std::vector<table_cell> timing_cells()
{
    std::vector<table_cell> cells;
    for (const table_timing& t : kTableTimings)
        for (const table_container& box : kTableContainers) {
            if (std::find_if(t.containers.begin(), t.containers.end(),
                             [&](const char* name) { return !strcmp(name, box.name); }) == t.containers.end())
                continue;
            for (const table_codec& codec : kTableCodecs) {
                if (!names_encoder(box.encoders, codec.encoder) || codec.intra ||
                    (t.encoders && !names_encoder(t.encoders, codec.encoder)))
                    continue;
                table_cell k{std::string(box.name) + " " + codec.encoder + " gop12, " + t.name,
                             "time" + std::to_string(cells.size()) + "." + box.extension,
                             clip_coding{box.muxer, codec.encoder, 12, codec.b_frames ? 2 : 0},
                             kW, kH, kFps};
                k.times = t.times;
                if (!strcmp(codec.encoder, "libvpx-vp9"))
                    k.coding.codec_options = "deadline=realtime;cpu-used=8";
                if (t.times == TIMES_LOST) {
                    k.frames = kTableFrames - 1;
                    k.coding.time_den = kFps;
                    k.coding.time_of = lost_time;
                }
                if (t.frames)
                    k.frames = t.frames;
                k.later = t.later;
                if (t.times == TIMES_CUT)
                    k.frames = kCutFrames;
                // A program stream's small pictures go many to a packet,
                // untimed (numbered on from the picture before them): of
                // pictures the size of a packet and more, each is timed. Its
                // H.264 of moving shades at the encoder's own quality has
                // untimed pictures among timed ones. Over ramps, the
                // pictures right after the one lost have no time of their
                // own: the decoding times of the packets after them tell
                // where they stand (a picture is missing from those times).
                // A raw stream cut short must hold enough of its headers for
                // FFmpeg's probe to take it.
                if (!strcmp(box.muxer, "mpeg") || (t.times == TIMES_CUT && strcmp(box.muxer, "mpegts")))
                    larger_pictures(k);
                if (t.times == TIMES_LOST && k.draw == DRAW_SHADES) {
                    k.draw = DRAW_RAMPS;
                    k.name.replace(k.name.rfind("shades"), strlen("shades"), "ramps");
                }
                cells.push_back(k);
            }
        }
    // Trimmed in an open group of pictures (H.264 told to make them, HEVC's
    // own), in the containers of trims: the pictures first shown are those
    // that lead a key frame, decoded after it from the key frame before.
    std::vector<std::pair<const char*, const char*>> open_codecs = {{"libx264", "x264-params=scenecut=0:open-gop=1"}};
    if (avcodec_find_encoder_by_name("libx265"))
        open_codecs.emplace_back("libx265",
                                 "x265-params=keyint=12:min-keyint=12:bframes=2:frame-threads=1:pools=none:log-level=error");
    for (const char* box : {"mp4", "mov", "matroska"})
        for (const auto& [codec, options] : open_codecs) {
            const table_container& t =
                *std::find_if(std::begin(kTableContainers), std::end(kTableContainers),
                              [&](const table_container& c) { return !strcmp(c.name, box); });
            table_cell k{std::string(box) + " " + codec + " gop12 open, trimmed where its first picture leads a key frame",
                         "open" + std::to_string(cells.size()) + "." + t.extension, clip_coding{t.muxer, codec, 12, 2},
                         kW, kH, kFps};
            k.coding.codec_options = options;
            k.times = TIMES_TRIMMED_OPEN;
            k.later = true;
            cells.push_back(k);
            k.name = std::string(box) + " " + codec + " gop12 open, trimmed at a key frame";
            k.file = "atkey" + std::to_string(cells.size()) + "." + t.extension;
            k.times = TIMES_TRIMMED_AT_KEY;
            cells.push_back(k);
        }
    // HEVC and H.264 in a transport stream, trimmed by a stream copy into
    // one: closed groups of pictures and HEVC's open ones, three B-pictures,
    // at 25 and (open) 60 frames a second.
    struct copied {
        const char* codec;
        const char* options;
        const char* name;
        int32_t fps;
    };
    std::vector<copied> copies = {{"libx264", nullptr, "", kFps}};
    if (avcodec_find_encoder_by_name("libx265")) {
        copies.push_back({"libx265", kX265Closed, " closed", kFps});
        copies.push_back({"libx265", kX265, " open", kFps});
        copies.push_back({"libx265", kX265, " open", 60});
    }
    for (const copied& t : copies) {
        table_cell k{std::string("mpeg-ts ") + t.codec + " gop12" + t.name + " " + std::to_string(t.fps) +
                         "fps, trimmed by a stream copy into a transport stream",
                     "copy" + std::to_string(cells.size()) + ".ts", clip_coding{"mpegts", t.codec, 12, 3}, kW, kH,
                     t.fps};
        k.coding.codec_options = t.options;
        k.times = TIMES_COPIED;
        k.later = true;
        cells.push_back(k);
    }
    // One system packet's time damaged, in a transport or program stream
    // of H.264, HEVC and MPEG-2 (two B-pictures).
    for (const char* codec : {"libx264", "libx265", "mpeg2video"}) {
        if (!avcodec_find_encoder_by_name(codec))
            continue;
        for (const bad_time& b : kBadTimes)
            for (const char* muxer : {"mpegts", "mpeg"}) {
                if (!names_encoder(b.muxers, muxer) || (b.encoders && !names_encoder(b.encoders, codec)))
                    continue;
                char seconds[64];
                snprintf(seconds, sizeof seconds, b.seconds == kBadBeforeFirst ? "a frame before the first" : "%+g s",
                         b.seconds);
                const std::string packet =
                    b.packet == kBadAtKey       ? "the key frame 12's packet"
                    : b.packet == kBadBeforeGap ? "the packet before a picture lost"
                    : b.packet == kBadAnchor    ? "the anchor after a pause's packet"
                    : b.packet == kBadAtJump    ? "the packet where the decoding times step on after a pause"
                    : b.packet == kBadAnchorFrom20 ? "the first anchor's from packet 20 on"
                    : b.packet <= kBadPastPause && b.packet > kBadShownAt
                        ? "the timed packet " + std::to_string(kBadPastPause - b.packet) +
                              " after the first past the pause"
                    : b.packet <= kBadShownAt   ? "the packet shown at " + std::to_string(kBadShownAt - b.packet)
                                                : "packet " + std::to_string(b.packet);
                const bool ts = !strcmp(muxer, "mpegts");
                table_cell k{std::string(ts ? "mpeg-ts " : "mpeg-ps ") + codec + " gop12, " + packet + "'s " +
                                 (b.dts ? "decoding" : "showing") + " time " + seconds + b.what,
                             "bad" + std::to_string(cells.size()) + (ts ? ".ts" : ".mpg"),
                             clip_coding{muxer, codec, 12, 2}, kW, kH, kFps};
                if (!strcmp(codec, "libx265"))
                    k.coding.codec_options = kX265;
                if (b.lost) {
                    k.frames = kTableFrames - 1;
                    k.coding.time_den = kFps;
                    k.coding.time_of = lost_time;
                }
                if (b.time_of) {
                    k.coding.time_den = kFps;
                    k.coding.time_of = b.time_of;
                    if (b.frames)
                        k.frames = b.frames;
                    if (b.time_of == paused_2s_time)
                        k.coding.b_frames = strcmp(codec, "mpeg2video") ? 3 : 2;   // as the pause cells
                }
                k.times = b.times;
                k.later = true;
                if (!ts)
                    larger_pictures(k, true);   // (a picture of no time of its own has no time to damage)
                if (!ts && b.packet == kBadAtKey && !strcmp(codec, "libx264")) {
                    // At the table's rate the picture before key frame 12
                    // ends a few bytes short of a system packet's end: the
                    // muxer leaves that packet's time out, and the key
                    // frame's first bytes take its room, in a packet of no
                    // time. At the encoder's own quality every picture is
                    // the first to begin in a packet, and timed.
                    k.coding.bit_rate = 0;
                    k.coding.qmax = 0;
                    k.name += " at the encoder's quality";
                }
                cells.push_back(k);
            }
    }
    // A stream whose input paused 2 s or 5 s, in a transport or program
    // stream of H.264, HEVC and MPEG-2 (three B-pictures, two in MPEG-2):
    // the pictures after the pause are coded with their later times, so the
    // anchor after it is shown the pause's length after its decoding time,
    // and in a program stream the pictures around it that share a system
    // packet with the one before have no time of their own. Also 2 s before
    // the stream's last two pictures, 2 s after its second, 1.1 s in times
    // of 90 kHz (H.264), and 2 s before a group of B-pictures (H.264).
    struct pause_kind {
        table_times times;
        int64_t (*time_of)(int32_t k);
        const char* name;
        const char* encoders;
    };
    const pause_kind pauses[] = {
        {TIMES_PAUSE_2S, paused_2s_time, "2 s after picture 19", nullptr},
        {TIMES_PAUSE_5S, paused_5s_time, "5 s after picture 19", nullptr},
        {TIMES_PAUSE_AT_KEY, paused_at_key_time, "0.48 s after picture 23", nullptr},
        {TIMES_PAUSE_END, paused_end_time, "2 s after picture 37, the last but two", nullptr},
        {TIMES_PAUSE_FIRST, paused_first_time, "2 s after picture 1", nullptr},
        {TIMES_PAUSE_90K, paused_90k_time, "1.1 s after picture 19, times of 90 kHz", "libx264"},
        {TIMES_PAUSE_WHOLE_GROUP, paused_group_time, "2 s after picture 16, before a group of B-pictures", "libx264"},
    };
    for (const char* codec : {"libx264", "libx265", "mpeg2video"}) {
        if (!avcodec_find_encoder_by_name(codec))
            continue;
        for (const pause_kind& pause : pauses)
            for (const char* muxer : {"mpegts", "mpeg"}) {
                if (pause.encoders && !names_encoder(pause.encoders, codec))
                    continue;
                const bool ts = !strcmp(muxer, "mpegts");
                table_cell k{std::string(ts ? "mpeg-ts " : "mpeg-ps ") + codec + " gop12, paused " + pause.name,
                             "pause" + std::to_string(cells.size()) + (ts ? ".ts" : ".mpg"),
                             clip_coding{muxer, codec, 12, strcmp(codec, "mpeg2video") ? 3 : 2}, kW, kH, kFps};
                if (!strcmp(codec, "libx265"))
                    k.coding.codec_options = kX265;
                k.coding.time_den = pause.times == TIMES_PAUSE_90K ? k90k : kFps;
                k.coding.time_of = pause.time_of;
                k.times = pause.times;
                k.later = true;
                if (!ts && pause.times == TIMES_PAUSE_AT_KEY && !strcmp(codec, "libx264")) {
                    // (Over shades, the pictures before the pause have no
                    // time of their own either: see hold_untimed.)
                    ramp_pictures(k);
                    k.name += ", 320x240 ramps";
                } else if (!ts) {
                    // (Each picture of the new kinds timed: where a program
                    // stream's pictures of no time lie between its last
                    // timed one and a pause, nothing tells which of them
                    // come before it; see hold_untimed.)
                    larger_pictures(k, pause.times != TIMES_PAUSE_2S && pause.times != TIMES_PAUSE_5S);
                }
                cells.push_back(k);
            }
    }
    // HEVC of 320 x 240 ramps, 60 frames, paused 2 s: in a program stream
    // after an untimed picture; in a transport stream of open groups.
    const struct {
        const char* name;
        const char* container;
        const char* ext;
        const char* options;
        int64_t (*time_of)(int32_t k);
    } ramps[] = {
        {"mpeg-ps libx265 gop12, paused 2 s after picture 20, 320x240 ramps", "mpeg", ".mpg", kX265,
         paused_untimed_time},
        {"mpeg-ts libx265 gop12 open, paused 2 s after picture 22, 320x240 ramps", "mpegts", ".ts",
         "x265-params=keyint=12:bframes=3:frame-threads=1:pools=none:log-level=error", paused_later_time},
    };
    for (const auto& r : ramps) {
        if (!avcodec_find_encoder_by_name("libx265"))
            break;
        table_cell k{r.name, "pause" + std::to_string(cells.size()) + r.ext, clip_coding{r.container, "libx265", 12, 3},
                     kW, kH, kFps};
        ramp_pictures(k);
        k.frames = 60;
        k.coding.codec_options = r.options;
        k.coding.time_den = kFps;
        k.coding.time_of = r.time_of;
        k.times = TIMES_PAUSE_2S;
        k.later = true;
        cells.push_back(k);
    }
    // In a transport or program stream of H.264, HEVC and MPEG-2 (three
    // B-pictures, two in MPEG-2; a program stream's pictures of 160 x 120
    // noise, each timed): film in 3:2 times, coded at 30 frames a second,
    // which opens at 60; two streams joined whose second steps back, its
    // first picture timed a frame before the first's last; a pause of 2 s
    // with the two pictures after the first past it lost.
    const struct {
        table_times times;
        const char* name;
        const char* muxers;
        const char* encoders;
        int32_t frames, fps, time_den;
        int64_t (*time_of)(int32_t k);
        int32_t opens_at;
    } streams[] = {
        {TIMES_FILM, "film in 3:2 times at 30 fps", "mpegts mpeg", "libx264 mpeg2video", 48, 30, 60, film_time, 60},
        {TIMES_JOINED_BACK, "two streams joined, the second's first picture a frame before the first's last",
         "mpegts mpeg", "libx264 libx265 mpeg2video", 2 * kJoinedBackHalf, kFps, kFps, joined_back_first_time, 0},
        {TIMES_PAUSE_LOST, "paused 2 s after picture 19, pictures 21 and 22 lost", "mpegts mpeg", "libx264",
         kTableFrames - 2, kFps, kFps, paused_lost_time, 0},
        {TIMES_PAUSE_LOST, "paused 2 s after picture 19, pictures 21 and 22 lost", "mpegts", "libx265",
         kTableFrames - 2, kFps, kFps, paused_lost_time, 0},
    };
    for (const auto& t : streams)
        for (const char* codec : {"libx264", "libx265", "mpeg2video"})
            for (const char* muxer : {"mpegts", "mpeg"}) {
                if (!names_encoder(t.encoders, codec) || !names_encoder(t.muxers, muxer) ||
                    !avcodec_find_encoder_by_name(codec))
                    continue;
                const bool ts = !strcmp(muxer, "mpegts");
                table_cell k{std::string(ts ? "mpeg-ts " : "mpeg-ps ") + codec + " gop12, " + t.name,
                             "stream" + std::to_string(cells.size()) + (ts ? ".ts" : ".mpg"),
                             clip_coding{muxer, codec, 12, strcmp(codec, "mpeg2video") ? 3 : 2}, kW, kH, t.fps};
                if (!strcmp(codec, "libx265"))
                    k.coding.codec_options = kX265;
                k.coding.time_den = t.time_den;
                k.coding.time_of = t.time_of;
                k.frames = t.frames;
                k.times = t.times;
                k.opens_at = t.opens_at;
                k.later = true;
                if (!ts)
                    larger_pictures(k, true);
                // (At the table's bit rate the program stream's muxer leaves
                // one picture of film in H.264 with no time, which nothing
                // could place among pictures two and three fields apart.)
                if (!ts && t.times == TIMES_FILM && !strcmp(codec, "libx264"))
                    k.coding.bit_rate = 1000000;
                cells.push_back(k);
            }
    return cells;
}

// The plays that find a reader's faults: the last frame first, then frames
// at random (the decoder at the stream's end before any seek, then seeks
// that must land where each frame's own picture is found); forward from
// frame 0; backward from the end.
enum table_play { PLAY_LAST_FIRST, PLAY_FORWARD, PLAY_BACKWARD };
const char* const kPlayNames[] = {"the last, then at random", "forward", "backward"};

// A way of asking for a cell's frames: the handle's allowance and time, the
// calls a frame is asked with at most, whether every call gives its frame
// (`exact`, or in forward play `exact_forward`), and the plays it asks, in
// turn on each handle (the last frame first on a handle of its own).
struct table_mode {
    const char* name;
    int64_t pixels, us;
    int32_t calls;
    bool exact, exact_forward;
    std::vector<std::vector<table_play>> handles;
};

struct ClipContainers : ClipFixture {
    plat_clip_info info{};
    // The frame each number shows, from one forward pass: its pixels and
    // the number drawn in it.
    std::vector<std::vector<uint32_t>> ref;
    std::vector<int32_t> ref_number;

    plat_clip* open(const char* file)
    {
        plat_clip* c = nullptr;
        EXPECT_EQ(plat_clip_open(file, &c, &info), PLAT_CLIP_OK);
        if (c) {
            plat_clip_set_time(c, 0);
            judge_from_open(c, 0);
        }
        return c;
    }
    // The handle's allowance and time (the calls are judged as the time says).
    void set_mode(plat_clip* c, int64_t pixels, int64_t us)
    {
        plat_clip_set_allowance(c, pixels);
        plat_clip_set_time(c, us);
        judge_time(c, us);
    }

    // Asks for n until it is given (at most `calls` calls, a pause of
    // `pause_us` after each that does not give it): each call keeps the
    // reader's rule, and its picture is the one the forward pass gave for
    // the frame it says it shows.
    void ask(plat_clip* c, int32_t n, int32_t calls, const char* play, int32_t pause_us = 0)
    {
        for (int32_t i = 0; i < calls; i++) {
            if (i > 0 && pause_us > 0)
                std::this_thread::sleep_for(std::chrono::microseconds(pause_us));
            const uint32_t* px = nullptr;
            const std::string why = judge_call(c, n, &px, false);
            ASSERT_TRUE(why.empty()) << play << ": call " << i << ": " << why;
            const int32_t now = plat_clip_shown(c);
            if (px && !ref.empty() && now >= 0 && now < (int32_t)ref.size()) {
                ASSERT_EQ(clip_pixels_of(px, info.width, info.height), ref[now])
                    << play << ": frame " << n << " call " << i << " carries "
                    << clip_number_of(px, info.width, info.height) << ", not "
                    << ref_number[now];
            }
            if (now == n)
                return;
        }
        FAIL() << play << ": frame " << n << " not given in " << calls << " calls";
    }

    void play_table(int which);
    void every_frame_own_picture(const char* file, int32_t length);
    // Plays a clip of w x h numbered pictures, opened before (`info`),
    // forward, backward and at random, at once and through the worker, each
    // number until it is given: judge(n, the picture number it shows, -1
    // none) for each.
    void play_orders(const char* file, int32_t w, int32_t h, uint32_t seed,
                     const std::function<void(int32_t n, int32_t got)>& judge)
    {
        const clip_orders o = clip_orders_of(info.length, 30, seed);
        for (const int64_t us : {(int64_t)0, (int64_t)1000})
            for (int32_t play = 0; play < 3; play++) {
                SCOPED_TRACE(std::string(kPlayNames[play]) + (us ? ", through the worker" : ", at once"));
                const std::vector<int32_t>* order = play == PLAY_LAST_FIRST ? &o.last_first
                                                    : play == PLAY_FORWARD   ? &o.forward
                                                                             : &o.backward;
                plat_clip* c = open(file);
                ASSERT_NE(c, nullptr);
                set_mode(c, PLAT_CLIP_DECODE_PIXELS, us);
                for (const int32_t n : *order) {
                    const uint32_t* px = nullptr;
                    for (int32_t i = 0; i < 5000 && plat_clip_shown(c) != n; i++) {
                        px = call(c, n, false);
                        if (plat_clip_shown(c) != n && us)
                            std::this_thread::sleep_for(std::chrono::microseconds(us));
                    }
                    ASSERT_EQ(plat_clip_shown(c), n);
                    judge(n, px ? clip_number_of(px, w, h) : -1);
                }
                plat_clip_close(c);
            }
    }
    void play_cell(const table_cell& k, const table_mode& m, const std::vector<table_play>& plays,
                   const std::vector<int32_t> (&orders)[3], const std::vector<int32_t>& shows,
                   const std::vector<bool>& ahead);
};

// Frame f's time in a cell's clip, in seconds.
double cell_time(const table_cell& k, int32_t f)
{
    return k.coding.time_of ? (double)k.coding.time_of(f) / k.coding.time_den : (double)f / k.fps;
}

// The picture number n of a cell's clip shows: the last one whose time is
// at or before n / fps.
int32_t cell_shown_at(const table_cell& k, double fps, int32_t n)
{
    int32_t f = 0;
    while (f + 1 < k.frames && cell_time(k, f + 1) <= n / fps + 1e-6)
        f++;
    return f;
}

// Frame k's number in the top left corner over shades that move, a light
// box sliding across and a chequer stepping every fifth frame (pictures of
// some hundred bytes to a few kilobytes, by their kind); or over the
// shades alone (`ramps`).
uint32_t clip_shaded(int32_t k, int32_t x, int32_t y, bool ramps = false)
{
    if (x < kW && y < kH)
        return clip_numbered(k, x, y);
    uint32_t r = (uint32_t)(x * 2 + k * 3) & 255, g = (uint32_t)(y * 3 + k) & 255,
             b = (uint32_t)((x + y) / 2 + k * 5) & 255;
    if (ramps)
        return b | g << 8 | r << 16;
    const int32_t box = (k * 4) % 200 + 60;
    if (x >= box && x < box + 40 && y >= 100 && y < 140)
        r = g = b = 230;
    if (((x / 8 + y / 8 + k / 5) & 7) == 0)
        r /= 2;
    return b | g << 8 | r << 16;
}

// Frames by their size and drawing, drawn once for all the cells of that size.
typedef std::map<std::tuple<int32_t, int32_t, int32_t>, std::vector<std::vector<uint32_t>>> drawn_sizes;

// The first `frames` frames of a size: the numbers alone, or in the top
// left corner over moving grain (the table's own), over grain of each
// frame's own (noise) or over shades.
const std::vector<std::vector<uint32_t>>& drawn_frames(drawn_sizes& drawn, int32_t w, int32_t h, int32_t frames,
                                                       int32_t draw = DRAW_TABLE)
{
    std::vector<std::vector<uint32_t>>& v = drawn[{w, h, draw}];
    for (int32_t n = (int32_t)v.size(); n < frames; n++) {
        v.emplace_back((size_t)w * h);
        for (int32_t y = 0; y < h; y++)
            for (int32_t x = 0; x < w; x++)
                v.back()[(size_t)y * w + x] = draw == DRAW_NOISE    ? clip_on_noise(n, x, y)
                                              : draw == DRAW_SHADES ? clip_shaded(n, x, y)
                                              : draw == DRAW_RAMPS  ? clip_shaded(n, x, y, true)
                                              : w == kW && h == kH  ? clip_numbered(n, x, y)
                                                                    : clip_grained(n, x, y);
    }
    return v;
}

// A cell's clip asked in mode m, from a fresh handle, for the frames of
// `plays` in turn (each frame until it is given): every call keeps the
// reader's rule and gives the picture of the frame it says it shows
// (`shows`: the number drawn in the picture of each frame, -1 where none
// is: such a frame is never shown, and asked for once; kShowsAny where a
// patched picture or none may show). A frame of `ahead` is the first
// shown by a picture whose time lies between two frames' times: that it is
// the last at or before its frame is known once the picture after it is,
// so where every call must give its frame, its first call may give the
// frame shown before (at the least allowance, its picture the one frame
// the call decodes) and the next one gives it (from there on the decoding
// is a picture ahead). A call that does
// not adds a failure that names the cell, the play and the mode, and ends
// its play.
void ClipContainers::play_cell(const table_cell& k, const table_mode& m, const std::vector<table_play>& plays,
                               const std::vector<int32_t> (&orders)[3], const std::vector<int32_t>& shows,
                               const std::vector<bool>& ahead)
{
    plat_clip* c = nullptr;
    plat_clip_info i{};
    if (plat_clip_open(k.file.c_str(), &c, &i) != PLAT_CLIP_OK) {
        ADD_FAILURE() << k.name << ": " << m.name << ": not opened";
        return;
    }
    judge_from_open(c, 0);
    set_mode(c, m.pixels, m.us);
    for (table_play play : plays) {
        const std::string where = k.name + ": " + kPlayNames[play] + ", " + m.name + ": ";
        const std::vector<int32_t>& order = orders[play];
        const bool exact = m.exact || (m.exact_forward && play == PLAY_FORWARD);
        bool ok = true;
        for (size_t j = 0; ok && j < order.size(); j++) {
            const int32_t n = order[j];
            const int32_t most = m.calls + (exact && ahead[n] ? 1 : 0);
            int32_t calls = 0;
            for (; calls < most; calls++) {
                const uint32_t* px = nullptr;
                const int32_t before = plat_clip_shown(c);
                const std::string why = judge_call(c, n, &px, false);
                const int32_t now = plat_clip_shown(c);
                const int32_t carries = px ? clip_number_of(px, k.w, k.h) : -2;
                const std::string asked =
                    " (asked " + std::to_string(j + 1) + " of " + std::to_string(order.size()) + ")";
                const int32_t own = now >= 0 && now < (int32_t)shows.size() ? shows[now] : -3;
                if (!why.empty()) {
                    ADD_FAILURE() << where << why << asked;
                    ok = false;
                } else if (shows[n] == kShowsAny || own == kShowsAny) {
                    // A patched picture, or none.
                } else if (shows[n] < 0 && now == n) {
                    ADD_FAILURE() << where << "frame " << n << " has no picture, but is shown with "
                                  << carries << asked;
                    ok = false;
                } else if (exact && now != n && shows[n] >= 0 && !(ahead[n] && calls == 0 && now == before)) {
                    ADD_FAILURE() << where << "frame " << n << " shows " << now << " at its call" << asked;
                    ok = false;
                } else if (px && carries != own) {
                    if (now != n)
                        ADD_FAILURE() << where << "frame " << n << " shows " << now << ", which carries " << carries
                                      << asked;
                    else
                        ADD_FAILURE() << where << "frame " << n << " carries " << carries << asked;
                    ok = false;
                }
                if (!ok || now == n || shows[n] == -1)
                    break;
            }
            if (ok && calls == most && shows[n] != kShowsAny) {
                ADD_FAILURE() << where << "frame " << n << " not given in " << most << " calls";
                ok = false;
            }
        }
    }
    plat_clip_close(c);
}

// Whether a cell is a stream without an index of its own (program and
// transport streams, raw streams), whose times the reader reads off the
// stream itself.
bool index_less(const table_cell& k)
{
    for (const char* muxer : {"mpeg", "mpegts", "mjpeg", "mpeg2video", "h264", "m4v"})
        if (!strcmp(k.coding.container, muxer))
            return true;
    return false;
}

// The number drawn in picture f of a cell's clip: its time in frames.
int32_t cell_drawn(const table_cell& k, int32_t f)
{
    if (k.times == TIMES_LOST3_BAD_PTS || k.times == TIMES_LOST3_BAD_PTS_FAR || k.times == TIMES_LOST_MANY_BAD_PTS)
        return (int32_t)k.coding.time_of(f);
    if (k.times == TIMES_PAUSE_LOST)
        return pause_lost_source(f);
    return k.times == TIMES_LOST || k.times == TIMES_LOST_BAD_DTS ? (int32_t)lost_time(f) : f;
}

// A clip's packets (its one stream's, in the file's order) copied into a
// file of `container` without decoding: `edit` changes the list first
// (their times in the stream's time base, given; a packet it takes out it
// frees), and the muxer takes the options given ("key=value:key=value").
// True when written.
typedef std::function<void(std::vector<AVPacket*>& packets, AVRational time_base)> packets_edit;

bool copy_packets(const std::string& from, const std::string& to, const char* container, const packets_edit& edit,
                  const char* muxer_options = nullptr)
{
    AVFormatContext* in = nullptr;
    if (avformat_open_input(&in, from.c_str(), nullptr, nullptr) < 0)
        return false;
    AVFormatContext* out = nullptr;
    std::vector<AVPacket*> packets;
    bool ok = avformat_find_stream_info(in, nullptr) >= 0 && in->nb_streams == 1 &&
              avformat_alloc_output_context2(&out, nullptr, container, to.c_str()) >= 0 && out;
    if (ok)
        out->flags |= AVFMT_FLAG_BITEXACT;   // no random ids: the same bytes every run
    AVPacket* pkt = av_packet_alloc();
    while (ok && pkt && av_read_frame(in, pkt) >= 0) {
        packets.push_back(av_packet_clone(pkt));
        av_packet_unref(pkt);
    }
    av_packet_free(&pkt);
    AVStream* st = ok ? avformat_new_stream(out, nullptr) : nullptr;
    ok = ok && st && avcodec_parameters_copy(st->codecpar, in->streams[0]->codecpar) >= 0;
    if (ok) {
        const AVRational time_base = in->streams[0]->time_base;
        edit(packets, time_base);
        st->codecpar->codec_tag = 0;
        st->time_base = time_base;
        AVDictionary* opts = nullptr;
        if (muxer_options)
            av_dict_parse_string(&opts, muxer_options, "=", ":", 0);
        ok = avio_open(&out->pb, to.c_str(), AVIO_FLAG_WRITE) >= 0 && avformat_write_header(out, &opts) >= 0;
        av_dict_free(&opts);
        for (size_t i = 0; ok && i < packets.size(); i++) {
            packets[i]->pos = -1;
            packets[i]->stream_index = st->index;
            av_packet_rescale_ts(packets[i], time_base, st->time_base);
            ok = av_interleaved_write_frame(out, packets[i]) >= 0;
        }
        ok = ok && av_write_trailer(out) >= 0;
    }
    for (AVPacket* p : packets)
        av_packet_free(&p);
    if (out && out->pb)
        avio_closep(&out->pb);
    avformat_free_context(out);
    avformat_close_input(&in);
    return ok;
}

// The times of the packets shown at `from` or later moved by `by` (both
// in the stream's time base).
void move_times(std::vector<AVPacket*>& packets, int64_t from, int64_t by)
{
    for (AVPacket* p : packets)
        if (p->pts != AV_NOPTS_VALUE && p->pts >= from) {
            p->pts += by;
            if (p->dts != AV_NOPTS_VALUE)
                p->dts += by;
        }
}

// A number of frames in a time base.
int64_t frames_in(double frames, AVRational time_base)
{
    return (int64_t)std::llround(frames / kFps / av_q2d(time_base));
}

// The time of the n-th picture of a stream's packets in the order of their
// times (AV_NOPTS_VALUE none).
int64_t nth_time(const std::vector<AVPacket*>& packets, size_t n)
{
    std::vector<int64_t> times;
    for (const AVPacket* p : packets)
        if (p->pts != AV_NOPTS_VALUE)
            times.push_back(p->pts);
    std::sort(times.begin(), times.end());
    return n < times.size() ? times[n] : AV_NOPTS_VALUE;
}

// A stream trimmed as a stream copy does it: its packets from the key frame
// at or before `cut` frames (in the file's order) on, their times less the
// time of the first picture at or after the cut (those before it below 0).
// None when there is no such key frame or picture.
void trim_packets(std::vector<AVPacket*>& packets, AVRational time_base, double cut)
{
    const int64_t at = frames_in(cut, time_base);
    size_t key = packets.size();
    int64_t key_time = INT64_MIN, zero = INT64_MAX;
    for (size_t i = 0; i < packets.size(); i++) {
        const int64_t t = packets[i]->pts;
        if (t == AV_NOPTS_VALUE)
            continue;
        if ((packets[i]->flags & AV_PKT_FLAG_KEY) && t <= at && t > key_time) {
            key = i;
            key_time = t;
        }
        if (t >= at)
            zero = std::min(zero, t);
    }
    if (zero == INT64_MAX)
        key = packets.size();
    for (size_t i = 0; i < key; i++)
        av_packet_free(&packets[i]);
    packets.erase(packets.begin(), packets.begin() + (ptrdiff_t)key);
    move_times(packets, INT64_MIN, -zero);
}

// The packet a damage moves a time of: its own (in a program stream whose
// pictures share packets, the one as far into the stream), or for a
// decoding time (or where both are asked for) the first from there that
// tells one of its own; the one whose showing time is frame 12's; the one
// before the decoding times step by two frames; the k-th timed one after
// the first shown past a pause (times.size() none).
size_t bad_packet(const std::vector<pes_time>& times, const bad_time& b, int32_t pictures)
{
    const int64_t frame = 90000 / kFps;
    int64_t first = INT64_MAX;
    for (const pes_time& t : times)
        first = std::min(first, t.pts);
    size_t i = 0;
    if (b.packet <= kBadPastPause && b.packet > kBadShownAt) {
        int32_t after = 0;   // the picture the pause follows
        while (b.time_of && after < pictures && b.time_of(after + 1) == b.time_of(after) + 1)
            after++;
        while (i < times.size() && times[i].pts <= first + after * frame)
            i++;
        return std::min(times.size(), i + (size_t)(kBadPastPause - b.packet));
    }
    if (b.packet == kBadAtKey || b.packet <= kBadShownAt) {
        const int64_t at = b.packet == kBadAtKey ? 12 : kBadShownAt - b.packet;
        while (i < times.size() && times[i].pts != first + at * frame)
            i++;
        return i;
    }
    if (b.packet == kBadAnchorFrom20) {
        for (i = 20; i < times.size() && times[i].pts - times[i].dts < 2 * frame; i++)
            ;
        return i;
    }
    if (b.packet == kBadAnchor) {
        for (size_t j = 1; j < times.size(); j++)
            if (times[j].pts - times[j].dts > times[i].pts - times[i].dts)
                i = j;
        return i;
    }
    if (b.packet == kBadAtJump) {
        for (size_t j = 1; j < times.size(); j++)
            if (times[j].dts - times[j - 1].dts > frame)
                return j;
        return times.size();
    }
    if (b.packet == kBadBeforeGap) {
        for (size_t j = 1; j < times.size(); j++)
            if (times[j].dts - times[j - 1].dts == 2 * frame)
                return j - 1;
        return times.size();
    }
    i = times.size() < (size_t)pictures ? (size_t)b.packet * times.size() / (size_t)pictures : (size_t)b.packet;
    while ((b.dts || b.both) && i < times.size() && times[i].dts_at == times[i].pts_at)
        i++;
    return i;
}

// The damage of a damaged cell (kBadTimes), null for another cell.
const bad_time* bad_time_of(const table_cell& k)
{
    for (const bad_time& b : kBadTimes)
        if (b.times == k.times)
            return &b;
    return nullptr;
}

// A cell's clip written: its frames drawn with the numbers of their times;
// for a joined cell as two clips of half the frames end to end (the
// second's pictures numbered on, its times from 0 again, or going on 20 s
// or 5 s after the first's end); for a cut cell whole, then the first 40 %
// of its bytes dropped at a bound of the container's packets (188 bytes in
// a transport stream, the packs of a program stream); for a trimmed cell,
// one below 0 and one of a half step, whole at the rate (in MP4, in a
// transport stream for the half step), then its packets copied into the
// cell's container: trimmed at kTrimAt, every time kBelowZero frames less
// (the muxer told to keep times below 0), or the times of the pictures
// from kHalfStepAt on half a frame less. True when written.
bool write_cell(const table_cell& k, drawn_sizes& sizes)
{
    const std::vector<std::vector<uint32_t>>& drawn =
        drawn_frames(sizes, k.w, k.h, cell_drawn(k, k.frames - 1) + 3, k.draw);
    const auto part = [&](const std::string& file, const clip_coding& coding, int32_t from, int32_t frames) {
        return clip_write_filled(file, coding, k.w, k.h, frames, k.fps,
                                 [&](int32_t n, uint32_t* px, int32_t, int32_t) {
                                     const std::vector<uint32_t>& d = drawn[from + cell_drawn(k, n)];
                                     memcpy(px, d.data(), d.size() * 4);
                                 });
    };
    if (k.times == TIMES_JOINED || k.times == TIMES_JOINED_LATER || k.times == TIMES_JOINED_GAP ||
        k.times == TIMES_JOINED_BACK) {
        const std::string a = k.file + ".a", b = k.file + ".b";
        clip_coding second = k.coding;
        if (k.times != TIMES_JOINED) {
            second.time_den = k.fps;
            second.time_of = k.times == TIMES_JOINED_LATER ? joined_later_time
                             : k.times == TIMES_JOINED_BACK ? joined_back_second_time
                                                            : joined_gap_time;
        }
        if (!part(a, k.coding, 0, k.frames / 2) || !part(b, second, k.frames / 2, k.frames - k.frames / 2))
            return false;
        std::vector<uint8_t> bytes = TempDirTest::get_file(a), rest = TempDirTest::get_file(b);
        bytes.insert(bytes.end(), rest.begin(), rest.end());
        TempDirTest::put_file(k.file, bytes);
        return true;
    }
    if (k.times == TIMES_CUT) {
        const std::string whole = k.file + ".whole";
        if (!part(whole, k.coding, 0, k.frames))
            return false;
        std::vector<uint8_t> bytes = TempDirTest::get_file(whole);
        const size_t bound = !strcmp(k.coding.container, "mpegts") ? 188 : !strcmp(k.coding.container, "mpeg") ? 2048 : 1;
        bytes.erase(bytes.begin(), bytes.begin() + (ptrdiff_t)(bytes.size() * 40 / 100 / bound * bound));
        TempDirTest::put_file(k.file, bytes);
        return true;
    }
    if (const bad_time* b = bad_time_of(k)) {
        // Whole, then one packet's time moved as a bit error in its header
        // moves it.
        const std::string whole = k.file + ".whole";
        if (!part(whole, k.coding, 0, k.frames))
            return false;
        std::vector<uint8_t> bytes = TempDirTest::get_file(whole);
        const std::vector<pes_time> times = video_pes_times(bytes);
        const size_t i = bad_packet(times, *b, k.frames);
        if (i >= times.size())
            return false;
        int64_t first = INT64_MAX;
        for (const pes_time& u : times)
            first = std::min(first, u.pts);
        for (const size_t j : {i, i + (size_t)b->second}) {
            if (j >= times.size())
                return false;
            const pes_time& t = times[j];
            write_pes_time(bytes, b->dts ? t.dts_at : t.pts_at,
                           b->seconds == kBadBeforeFirst
                               ? first - 90000 / kFps
                               : (b->dts ? t.dts : t.pts) + (int64_t)std::llround(b->seconds * 90000));
        }
        if (b->untimed_before) {
            size_t j = 0;
            while (j < times.size() && times[j].pts != times[i].pts - 90000 / kFps)
                j++;
            if (j >= times.size() || !clear_pes_times(bytes, times[j].pts_at))
                return false;
        }
        TempDirTest::put_file(k.file, bytes);
        return true;
    }
    if (k.times == TIMES_COPIED) {
        // As `ffmpeg -ss 0.5 -i whole.ts -c copy trimmed.ts` makes it: the
        // demuxer's parser cuts the pictures, each a system packet of the
        // copy.
        const std::string whole = k.file + ".whole";
        return part(whole, k.coding, 0, k.frames) &&
               copy_packets(whole, k.file, "mpegts", [](std::vector<AVPacket*>& p, AVRational tb) {
                   move_times(p, INT64_MIN, -nth_time(p, 0));   // from the transport stream's start
                   trim_packets(p, tb, kTrimAt);
               });
    }
    const bool step = k.times == TIMES_HALF_STEP || k.times == TIMES_QUARTER_STEP;
    if (k.times == TIMES_TRIMMED || k.times == TIMES_TRIMMED_OPEN || k.times == TIMES_TRIMMED_AT_KEY ||
        k.times == TIMES_BELOW_ZERO || step) {
        const std::string whole = k.file + ".whole";
        clip_coding at_rate = k.coding;
        at_rate.container = step ? "mpegts" : "mp4";
        if (!part(whole, at_rate, 0, k.frames))
            return false;
        if (k.times == TIMES_TRIMMED)
            return copy_packets(whole, k.file, k.coding.container,
                                [](std::vector<AVPacket*>& p, AVRational tb) { trim_packets(p, tb, kTrimAt); });
        // Matroska keeps no time below 0: the pictures before the first
        // shown one lose theirs, as a stream copy into it leaves them.
        if (k.times == TIMES_TRIMMED_OPEN || k.times == TIMES_TRIMMED_AT_KEY) {
            const double at = k.times == TIMES_TRIMMED_OPEN ? kTrimOpenAt : kTrimKeyAt;
            return copy_packets(
                whole, k.file, k.coding.container,
                [at](std::vector<AVPacket*>& p, AVRational tb) { trim_packets(p, tb, at); },
                !strcmp(k.coding.container, "matroska") ? "avoid_negative_ts=disabled" : nullptr);
        }
        if (k.times == TIMES_BELOW_ZERO)
            return copy_packets(
                whole, k.file, k.coding.container,
                [](std::vector<AVPacket*>& p, AVRational tb) { move_times(p, INT64_MIN, -frames_in(kBelowZero, tb)); },
                "avoid_negative_ts=disabled");
        const double back = step_back(k.times);
        return copy_packets(whole, k.file, k.coding.container, [back](std::vector<AVPacket*>& p, AVRational tb) {
            move_times(p, nth_time(p, kHalfStepAt), -frames_in(back, tb));
        });
    }
    return part(k.file, k.coding, 0, k.frames);
}

// Frames by the one rule over the pictures a player shows (their times in
// frames, and the numbers drawn in them): frame n shows the last picture
// whose time is at or before the first one's (or `from`, in frames) plus n,
// none before the first; as many frames as the last one's time takes.
// *ahead: whether a frame is the first one shown by a picture that lies
// between two frames' times (known to be the last at or before it once the
// picture after it is) after a picture that lies on one: where the
// pictures leave the frames' times.
std::vector<int32_t> shows_by_times(std::vector<std::pair<double, int32_t>> shown, std::vector<bool>* ahead,
                                    double from = NAN)
{
    std::vector<int32_t> shows;
    if (shown.empty())
        return shows;
    std::stable_sort(shown.begin(), shown.end(),
                     [](const std::pair<double, int32_t>& a, const std::pair<double, int32_t>& b) {
                         return a.first < b.first;
                     });
    const double start = std::isnan(from) ? shown.front().first : from;
    // As many as the last picture's time takes (a picture between two frames'
    // times, its own frame's rounded up).
    const int32_t length = (int32_t)std::ceil(shown.back().first - start - 1e-6) + 1;
    ptrdiff_t i = -1;
    bool between = false;   // the picture shown last lies between two frames' times
    for (int32_t n = 0; n < length; n++) {
        const ptrdiff_t was = i;
        while (i + 1 < (ptrdiff_t)shown.size() && shown[(size_t)i + 1].first <= start + n + 1e-6)
            i++;
        if (i < 0) {
            // Before the first picture (a stream that starts at an earlier
            // packet's time).
            shows.push_back(-1);
            if (ahead)
                ahead->push_back(false);
            continue;
        }
        shows.push_back(shown[i].second);
        const bool off = shown[i].first < start + n - 1e-6;
        if (ahead)
            ahead->push_back(i != was && off && !between);
        if (i != was)
            between = off;
    }
    return shows;
}

// The number drawn in the picture each frame of a written cell shows, -1
// where none is: frame n shows the last picture whose time is at or before
// n / fps (a joined cell's n-th picture, its times going on). A cut cell's
// by a plain decoding of what is left: its first frame is its earliest
// time, as a number of the whole clip's (in a stream of no times, the
// number of its first key frame less the pictures before it); frame n
// shows the last picture made whose number is at most the first frame's
// plus n, none before the first picture made, or, where the decoder makes
// pictures it patches from none before that (MPEG-4), any of those
// (kShowsAny). The cells of the times after those by the one rule (see
// shows_by_times) over the pictures a player shows: a trimmed MP4 or MOV
// those at or after the cut (the edit list skips those before), a trimmed
// Matroska clip all it keeps (its muxer moved their times to 0 and on);
// trimmed where its first picture leads a key frame, in every container
// those at or after the cut (Matroska's before it have no time); below 0, in MP4 and MOV those at 0 or after (the edit list skips those
// before), in Matroska those too (the ones before have no time), in FLV
// all (their times wrapped, going on a frame each); joined 20 s on, every
// picture a frame after the one before (a jump of the times, numbered
// on); joined 5 s on, the times the file carries (a gap the picture before
// stands for); a half or a quarter step, the times they were given
// (*ahead, where given: the frames where the pictures leave the frames'
// times). Trimmed at an open group's key frame, those from the key frame on
// (the pictures that lead it are at times below 0: skipped by the edit
// list, untimed in Matroska). Trimmed by a stream copy into a transport
// stream, by the pictures of a plain decoding and their times from the
// stream's earliest packet time (none before its first picture). Of a
// damaged time, every frame its own picture but the damaged one's, which
// may show the picture before it (kShowsAny), unless the damage is one
// that shows it at its own numbers too (own).
// Empty when not known.

std::vector<int32_t> cell_shows(const table_cell& k, double fps, std::vector<bool>* ahead)
{
    std::vector<int32_t> shows;
    if (k.times == TIMES_JOINED_GAP) {
        const clip_plain p = clip_plain_decoding(k.file);
        std::vector<std::pair<double, int32_t>> shown;
        for (size_t i = 0; i < p.pictures.size(); i++)
            if (p.times[i] != AV_NOPTS_VALUE)
                shown.emplace_back((double)p.times[i] * av_q2d(p.time_base) * fps, p.pictures[i]);
        return shows_by_times(shown, ahead);
    }
    if (k.times == TIMES_COPIED) {
        const clip_plain p = clip_plain_decoding(k.file);
        std::vector<std::pair<double, int32_t>> shown;
        const double unit = av_q2d(p.time_base) * fps;
        for (size_t i = 0; i < p.pictures.size(); i++)
            if (p.times[i] != AV_NOPTS_VALUE)
                shown.emplace_back((double)p.times[i] * unit, p.pictures[i]);
        return p.first == AV_NOPTS_VALUE ? shows : shows_by_times(shown, ahead, (double)p.first * unit);
    }
    if (const bad_time* b = bad_time_of(k)) {
        const std::vector<pes_time> times = video_pes_times(TempDirTest::get_file(k.file + ".whole"));
        const size_t i = bad_packet(times, *b, k.frames);
        if (i + b->second >= times.size())
            return shows;
        int64_t first = times[0].pts;
        for (const pes_time& t : times)
            first = std::min(first, t.pts);
        const auto at = [&](size_t j) {
            return cell_drawn(k, cell_shown_at(k, fps, (int32_t)std::llround((double)(times[j].pts - first) * fps / 90000)));
        };
        const int32_t damaged = at(i), damaged2 = b->second ? at(i + b->second) : -1;
        const int32_t length = (int32_t)std::llround(cell_time(k, k.frames - 1) * fps) + 1;
        for (int32_t n = 0; n < length; n++) {
            const int32_t drawn = cell_drawn(k, cell_shown_at(k, fps, n));
            shows.push_back(!b->own && (drawn == damaged || drawn == damaged2) ? kShowsAny : drawn);
        }
        return shows;
    }
    if (paused(k.times) || k.times == TIMES_FILM || k.times == TIMES_PAUSE_LOST) {
        std::vector<std::pair<double, int32_t>> shown;
        for (int32_t f = 0; f < k.frames; f++)
            shown.emplace_back(cell_time(k, f) * fps, cell_drawn(k, f));
        return shows_by_times(shown, ahead);
    }
    if (k.times == TIMES_TRIMMED || k.times == TIMES_TRIMMED_OPEN || k.times == TIMES_TRIMMED_AT_KEY ||
        k.times == TIMES_BELOW_ZERO || k.times == TIMES_JOINED_LATER || k.times == TIMES_HALF_STEP ||
        k.times == TIMES_QUARTER_STEP) {
        const bool edit_list = !strcmp(k.coding.container, "mp4") || !strcmp(k.coding.container, "mov");
        const int32_t key = (int32_t)(kTrimAt / k.coding.gop) * k.coding.gop;
        std::vector<std::pair<double, int32_t>> shown;
        for (int32_t f = 0; f < k.frames; f++) {
            const double t = k.times == TIMES_BELOW_ZERO ? f - kBelowZero
                                                         : f - (f >= kHalfStepAt ? step_back(k.times) : 0.0);
            if (k.times == TIMES_TRIMMED ? f >= (edit_list ? std::ceil(kTrimAt) : key)
                : k.times == TIMES_TRIMMED_OPEN   ? f >= std::ceil(kTrimOpenAt)
                : k.times == TIMES_TRIMMED_AT_KEY ? f >= kTrimKeyAt
                : k.times == TIMES_BELOW_ZERO   ? t >= 0 || !strcmp(k.coding.container, "flv")
                                                : true)
                shown.emplace_back(t, cell_drawn(k, f));
        }
        return shows_by_times(shown, ahead);
    }
    if (k.times != TIMES_CUT) {
        const int32_t length = k.coding.time_of && k.times == TIMES_WHOLE
                                   ? (int32_t)std::llround(cell_time(k, k.frames - 1) * fps) + 1
                                   : (int32_t)cell_drawn(k, k.frames - 1) + 1;
        for (int32_t n = 0; n < length; n++)
            shows.push_back(k.times == TIMES_JOINED || k.times == TIMES_JOINED_BACK
                                ? n
                                : cell_drawn(k, cell_shown_at(k, fps, n)));
        return shows;
    }
    const clip_plain whole = clip_plain_decoding(k.file + ".whole"), cut = clip_plain_decoding(k.file);
    const auto whole_one = std::find_if(cut.pictures.begin(), cut.pictures.end(), [](int32_t p) { return p >= 0; });
    if (whole_one == cut.pictures.end())
        return shows;
    const bool patched = whole_one != cut.pictures.begin();
    int32_t first = 0;
    if (whole.first != AV_NOPTS_VALUE && cut.first != AV_NOPTS_VALUE)
        first = (int32_t)std::llround((double)(cut.first - whole.first) * av_q2d(cut.time_base) * fps);
    else if (cut.before_key >= 0)
        first = *whole_one - cut.before_key;
    const int32_t last = *std::max_element(cut.pictures.begin(), cut.pictures.end());
    for (int32_t n = 0; first + n <= last; n++) {
        int32_t made = -1;
        for (const int32_t p : cut.pictures)
            if (p <= first + n && p > made)
                made = p;
        shows.push_back(made < 0 && patched ? kShowsAny : made);
    }
    return shows;
}

// Which cells a test plays: the table's whole clips with an index of
// their own, or those without (each half stays within a test's time under
// the sanitizers), or the cells of the other times, in two parts too.
enum {
    TABLE_FILES,
    TABLE_STREAMS,
    TABLE_TIMES,
    TABLE_LATER_TIMES,
    TABLE_DAMAGED_TS_TIMES,
    TABLE_DAMAGED_PS_HEVC_TIMES,
    TABLE_DAMAGED_PS_HEVC_MORE_TIMES,
    TABLE_DAMAGED_PS_MPEG2_TIMES,
    TABLE_DAMAGED_PS_H264_TIMES,
    TABLE_DAMAGED_PS_H264_MORE_TIMES,
    TABLE_PAUSED_TS_TIMES,
    TABLE_PAUSED_PS_TIMES,
    TABLE_PAUSED_PS_MORE_TIMES,
    // Played on one codec thread and on the codec's default.
    TABLE_FILM_TIMES,
    TABLE_JOINED_BACK_TIMES,
    TABLE_PAUSE_DAMAGED_TS_TIMES,
    TABLE_PAUSE_DAMAGED_PS_TIMES,
    TABLE_PAUSE_DAMAGED_PS_HEVC_TIMES,
    TABLE_PAUSE_LOST_TIMES
};

// The test of the other times that plays a cell.
int timing_part(const table_cell& k)
{
    const bool ts = !strcmp(k.coding.container, "mpegts");
    switch (k.times) {
    case TIMES_FILM:
        return TABLE_FILM_TIMES;
    case TIMES_JOINED_BACK:
        return TABLE_JOINED_BACK_TIMES;
    case TIMES_PAUSE_BAD_DTS_3RD:
    case TIMES_PAUSE_BAD_DTS_5TH:
    case TIMES_PAUSE_BAD_PTS_1ST:
    case TIMES_PAUSE_25_BAD_DTS_3RD:
        return ts                                   ? TABLE_PAUSE_DAMAGED_TS_TIMES
               : !strcmp(k.coding.codec, "libx265") ? TABLE_PAUSE_DAMAGED_PS_HEVC_TIMES
                                                    : TABLE_PAUSE_DAMAGED_PS_TIMES;
    case TIMES_PAUSE_LOST:
        return TABLE_PAUSE_LOST_TIMES;
    default:
        break;
    }
    if (paused(k.times))
        return !strcmp(k.coding.container, "mpegts")                                       ? TABLE_PAUSED_TS_TIMES
               : k.times == TIMES_PAUSE_2S || k.times == TIMES_PAUSE_5S || k.times == TIMES_PAUSE_AT_KEY ? TABLE_PAUSED_PS_TIMES
                                                                                                        : TABLE_PAUSED_PS_MORE_TIMES;
    if (bad_time_of(k))
        return !strcmp(k.coding.container, "mpegts") ? TABLE_DAMAGED_TS_TIMES
               : !strcmp(k.coding.codec, "libx265")  ? (k.times < TIMES_BAD_TWO_PTS ? TABLE_DAMAGED_PS_HEVC_TIMES
                                                                                     : TABLE_DAMAGED_PS_HEVC_MORE_TIMES)
               : strcmp(k.coding.codec, "libx264")   ? TABLE_DAMAGED_PS_MPEG2_TIMES
               : k.times < TIMES_BAD_TWO_PTS         ? TABLE_DAMAGED_PS_H264_TIMES
                                                     : TABLE_DAMAGED_PS_H264_MORE_TIMES;
    return k.later ? TABLE_LATER_TIMES : TABLE_TIMES;
}

// Every cell of the table, written here, opens with its size, rate and
// length (as many frames as its pictures' times take), and every call for
// its frames gives a frame's own picture: the number drawn in it is that
// of the frame shown at the number the call says it shows (never matched
// against what another play gave; none where none is). The last
// frame first, then at random, on a handle of its own; forward, then
// backward from the end, on another. At once (no time set, the show's
// allowance: every call gives its frame); forward a frame a call (the
// least allowance: play never falls behind); and through the worker
// (calls that wait a millisecond, judged by the fixture's rule, so what
// they show does not hang on the machine's speed). One codec thread: a
// cell's pictures are the same with the codec's frame threads (the tests
// below and the play tests go through those), and cost the same on any
// machine. Under the thread sanitizer, through the worker alone, for the
// cells of a key frame every 12 frames (of the other times, H.264 and
// MPEG-2).
void ClipContainers::play_table(int which)
{
    const std::vector<table_mode> modes = {
#if !defined(__SANITIZE_THREAD__)
        {"at once", PLAT_CLIP_DECODE_PIXELS, 0, 1, true, true, {{PLAY_LAST_FIRST}, {PLAY_FORWARD, PLAY_BACKWARD}}},
        {"a frame a call", 0, 0, 2 * kCutFrames, false, true, {{PLAY_FORWARD}}},
#endif
        {"through the worker", PLAT_CLIP_DECODE_PIXELS, 1000, 5000, false, false,
         {{PLAY_LAST_FIRST}, {PLAY_FORWARD, PLAY_BACKWARD}}},
    };
    plat_clip_set_threads_max(1);
    drawn_sizes sizes;
    const bool times = which != TABLE_FILES && which != TABLE_STREAMS;
    for (const table_cell& k : times ? timing_cells() : table_cells()) {
        if (times ? timing_part(k) != which : index_less(k) != (which == TABLE_STREAMS))
            continue;
#if defined(__SANITIZE_THREAD__)
        // The worker's threads take every cell alike: a key frame every 12
        // frames, and of the other times H.264 and MPEG-2 alone.
        if (k.coding.gop != 12 || (times && strcmp(k.coding.codec, "libx264") &&
                                   strcmp(k.coding.codec, "mpeg2video")))
            continue;
#endif
        if (!write_cell(k, sizes)) {
            ADD_FAILURE() << k.name << ": not written";
            continue;
        }
        plat_clip* c = nullptr;
        plat_clip_info i{};
        const int r = plat_clip_open(k.file.c_str(), &c, &i);
        const int32_t dropped = plat_clip_damaged_times(c);
        plat_clip_close(c);
        if (r != PLAT_CLIP_OK) {
            ADD_FAILURE() << k.name << ": refused at open (" << r << ")";
            continue;
        }
        if (i.width != k.w || i.height != k.h) {
            ADD_FAILURE() << k.name << ": opens as " << i.width << " x " << i.height;
            continue;
        }
        // The damaged times dropped: those damaged, no other (a pause's
        // times stand).
        const bad_time* bad = bad_time_of(k);
        const int32_t damaged = !bad || bad->kept ? 0 : bad->second ? 2 : 1;
        // (Film in 3:2 times steps by two and three fields, which the
        // check of a time against those before it may take for damage at
        // the stream's ends: its pictures are what counts. Next to a pause,
        // a damaged time that lies where the pause's own would is taken as
        // one, and its picture is placed all the same.)
        if ((!strcmp(k.coding.container, "mpegts") || !strcmp(k.coding.container, "mpeg")) &&
            k.times != TIMES_FILM) {
            if (bad && bad->own)
                EXPECT_LE(dropped, damaged) << k.name << ": times taken as damaged";
            else
                EXPECT_EQ(dropped, damaged) << k.name << ": times taken as damaged";
        }
        // Frame n is at n / fps: a clip opens with its rate, and with as
        // many frames as its pictures' times take (a clip of variable rate
        // can be asked for its whole duration, the last frame at its time
        // and no number past the frame's time after it).
        std::vector<bool> ahead;
        const std::vector<int32_t> shows = cell_shows(k, i.fps, &ahead);
        const double last = cell_time(k, k.frames - 1), end = last + 1.0 / k.fps;
        if (shows.empty() || std::fabs(i.fps - (k.opens_at ? k.opens_at : k.fps)) > 1e-3 ||
            (k.coding.time_of && k.times == TIMES_WHOLE
                 ? last > (i.length - 1) / i.fps + 1e-6 || (i.length - 1) / i.fps > end + 1e-6
                 : i.length != (int32_t)shows.size())) {
            ADD_FAILURE() << k.name << ": opens with " << i.length << " frames at " << i.fps << " fps, not "
                          << shows.size();
            continue;
        }
        clip_orders o = clip_orders_of(i.length, 20, 12345);
        // A key frame's time damaged early: jumps to the numbers right
        // before it (and before the key frames after it, from the end),
        // where a seek that took it for theirs would land on it.
        if (k.times == TIMES_BAD_KEY_EARLY)
            o.last_first.insert(o.last_first.begin() + 1, {10, 11});
        if (k.times == TIMES_BAD_KEY_FRAME_EARLY)
            o.last_first.insert(o.last_first.begin() + 1, {11, i.length - 1, 23, i.length - 1, 35, 12, 11});
        // A jump onto the key frame a frame and a half early, then to the
        // number before it, which its own time would let it stand for.
        if (k.times == TIMES_BAD_KEY_FRAME_EARLIER)
            o.last_first.insert(o.last_first.begin() + 1, {12, 11});
        const std::vector<int32_t> orders[3] = {o.last_first, o.forward, o.backward};
        std::vector<int32_t> fit = shows;
        fit.resize((size_t)i.length, shows.back());
        ahead.resize((size_t)i.length, false);
        std::vector<int32_t> threads = {1};
#if !defined(__SANITIZE_THREAD__)
        if (which >= TABLE_FILM_TIMES)
            threads.push_back(0);
#endif
        for (const int32_t t : threads) {
            SCOPED_TRACE(t ? "one codec thread" : "the default codec threads");
            plat_clip_set_threads_max(t);
            for (const table_mode& m : modes)
                for (const std::vector<table_play>& plays : m.handles)
                    play_cell(k, m, plays, orders, fit, ahead);
        }
        plat_clip_set_threads_max(1);
    }
}

TEST_F(ClipContainers, EveryFileOfTheTableShowsEachFramesOwnPicture)
{
    play_table(TABLE_FILES);
}

TEST_F(ClipContainers, EveryStreamOfTheTableShowsEachFramesOwnPicture)
{
    play_table(TABLE_STREAMS);
}

// The table's other times: a picture lost, two streams joined, a stream cut
// before its first whole picture, trimmed without re-encoding, times from
// below 0, two streams joined whose times go on 20 s or 5 s later, a
// picture half a frame after the one before (and in the next test, a
// quarter; trimmed where its first picture leads a key frame of an open
// group of pictures; an AVI whose last picture is a key frame). Every
// frame shows the picture
// of its time (the picture before where one is lost or in a gap, a clip
// joined with times that begin again or jump its n-th picture at n; from
// the first picture a player shows: an edit list's first, a Matroska
// clip's first timed one) or, before a cut stream's first picture, none,
// and the clip opens with as many frames as its shown pictures' times
// take, in the three orders, at once and through the worker.
TEST_F(ClipContainers, EveryTimingOfTheTableShowsEachFramesPicture)
{
    play_table(TABLE_TIMES);
}

TEST_F(ClipContainers, EveryLaterTimingOfTheTableShowsEachFramesPicture)
{
    play_table(TABLE_LATER_TIMES);
}

// One system packet's time damaged (a bit error in its header), in a
// transport stream and in a program stream of H.264, HEVC and MPEG-2: every
// frame shows its own picture (the damaged one's may show the picture
// before), also where the damage is less than a jump of the times (2 s,
// 5 s: told from a gap by the times after it), just out of line with the
// times around it (a decoding time two frames on or back), a showing time
// before its decoding time, a key frame's showing time out of its place
// among the pictures after it (two frames early; the stream's first, 45 ms
// late: the stream would start a frame late), and a damaged decoding time
// right before a picture lost; two damaged times, each 2 s on (the next
// one's, or the one after the next's; an anchor's and the B-picture's
// after it), a showing time 1.2 s or 1.6 s on right after three pictures
// lost (no pause) or 1.08 s on before twenty lost, and next to a pause of
// 2 s: its anchor's showing time 2 s back, the decoding time where the
// times step on to it 2 s on, the anchor's before it 2.4 s on. The open
// takes the damaged times as damaged, and no other.
TEST_F(ClipContainers, EveryDamagedTimeInATransportStreamShowsEachFramesPicture)
{
    play_table(TABLE_DAMAGED_TS_TIMES);
}

TEST_F(ClipContainers, EveryDamagedTimeInAProgramStreamOfHevcShowsEachFramesPicture)
{
    play_table(TABLE_DAMAGED_PS_HEVC_TIMES);
}

TEST_F(ClipContainers, TwoDamagedTimesOrOneNextToAGapInAProgramStreamOfHevcShowEachFramesPicture)
{
    play_table(TABLE_DAMAGED_PS_HEVC_MORE_TIMES);
}

TEST_F(ClipContainers, EveryDamagedTimeInAProgramStreamOfMpeg2ShowsEachFramesPicture)
{
    play_table(TABLE_DAMAGED_PS_MPEG2_TIMES);
}

TEST_F(ClipContainers, EveryDamagedTimeInAProgramStreamOfH264ShowsEachFramesPicture)
{
    play_table(TABLE_DAMAGED_PS_H264_TIMES);
}

TEST_F(ClipContainers, TwoDamagedTimesOrOneNextToAGapInAProgramStreamOfH264ShowEachFramesPicture)
{
    play_table(TABLE_DAMAGED_PS_H264_MORE_TIMES);
}

// A stream whose input paused 2 s or 5 s, or half a second right before a
// key frame, coded with B-pictures, in a transport and a program stream of
// H.264, HEVC and MPEG-2: the picture before the pause holds over it, at
// the length the times give, and every other frame shows its own picture,
// in every order, at once and through the worker. Also a pause of 2 s
// before the stream's last two pictures (its decoding times never step
// on), after its second picture (the writer's first decoding times count
// back from after it), of 1.1 s in times of 90 kHz (the library guesses
// twice the rate of such a program stream of H.264), and before a group
// of B-pictures (its anchor's decoding times step on three frames before
// it). The open takes none of their times as damaged.
TEST_F(ClipContainers, APauseInATransportStreamOfBPicturesHoldsThePictureBeforeIt)
{
    play_table(TABLE_PAUSED_TS_TIMES);
}

TEST_F(ClipContainers, APauseInAProgramStreamOfBPicturesHoldsThePictureBeforeIt)
{
    play_table(TABLE_PAUSED_PS_TIMES);
}

TEST_F(ClipContainers, APauseAtEitherEndOrOf90kHzTimesInAProgramStreamHoldsThePictureBeforeIt)
{
    play_table(TABLE_PAUSED_PS_MORE_TIMES);
}

// The cells below are played as the table's are, on one codec thread and
// on the codec's default.
//
// Film in 3:2 times (24 pictures a second at 0, 3, 5, 8, 10, ... sixtieths
// of a second), coded at 30 frames a second, in a transport and a program
// stream of H.264 and MPEG-2: the clip opens at 60 frames a second, number
// n shows the last picture whose time is at or before n / 60, and every
// picture is shown.
TEST_F(ClipContainers, FilmIn32TimesOpensAt60AndShowsEveryPictureAtItsTime)
{
    play_table(TABLE_FILM_TIMES);
}

// Two streams joined end to end whose second's first picture is timed a
// frame before the first's last, in a transport and a program stream of
// H.264, HEVC and MPEG-2: the second's first picture comes right after the
// first's last, and the clip holds every picture of both.
TEST_F(ClipContainers, TwoStreamsJoinedWhoseSecondStepsBackShowEveryPictureInTurn)
{
    play_table(TABLE_JOINED_BACK_TIMES);
}

// A pause of 2 s with one system packet's time damaged right after it, in
// a transport and a program stream of H.264, HEVC and MPEG-2: the decoding
// time 2 s back of the third or the fifth timed packet after the first one
// past the pause, the showing time 2 s on of the one right after that
// first one (H.264 and HEVC). The picture before the pause holds over it,
// every other frame shows its own picture, and the open takes the one
// damaged time as damaged.
TEST_F(ClipContainers, ADamagedTimeRightAfterAPauseInATransportStreamLeavesThePauseToThePictureBeforeIt)
{
    play_table(TABLE_PAUSE_DAMAGED_TS_TIMES);
}

TEST_F(ClipContainers, ADamagedTimeRightAfterAPauseInAProgramStreamLeavesThePauseToThePictureBeforeIt)
{
    play_table(TABLE_PAUSE_DAMAGED_PS_TIMES);
}

TEST_F(ClipContainers, ADamagedTimeRightAfterAPauseInAProgramStreamOfHevcLeavesThePauseToThePictureBeforeIt)
{
    play_table(TABLE_PAUSE_DAMAGED_PS_HEVC_TIMES);
}

// A pause of 2 s after picture 19 with pictures 21 and 22 lost (the first
// picture past the pause kept), in a transport and a program stream of
// H.264 and a transport stream of HEVC: the picture before the pause holds
// over it, picture 20 over the lost ones, and every number shows the last
// picture at or before it.
TEST_F(ClipContainers, PicturesLostRightAfterAPauseLeaveTheirNumbersToThePictureBefore)
{
    play_table(TABLE_PAUSE_LOST_TIMES);
}

// Program streams of pictures of no time of their own between the last
// timed one and a pause, where nothing tells which of them come before it
// (they are taken as after it): 64 x 48 pictures of H.264 and HEVC, many
// to a system packet, paused 2 s after picture 17; 160 x 120 shades of
// H.264 paused 2 s after picture 1 (the writer's first decoding times count
// back from after the pause). No number shows a later picture, and from
// the pause's end on each shows its own, forward, backward and at random,
// at once and through the worker.
TEST_F(ClipContainers, APauseAmongPicturesOfNoTimeShowsNoLaterPicture)
{
    const struct {
        const char* name;
        const char* codec;
        const char* options;
        int32_t w, h, frames, after;
        int64_t (*times)(int32_t k);
        clip_pixel_fn draw;
    } cases[] = {
        // (The numbers over light grain of their own: pictures of some
        // hundred bytes, several to a system packet.)
        {"libx264 64x48", "libx264", nullptr, kW, kH, 60, 17, paused_17_time, grained},
        {"libx265 64x48", "libx265", kX265, kW, kH, 60, 17, paused_17_time, grained},
        {"libx264 160x120 shades", "libx264", nullptr, 160, 120, kTableFrames, 1, paused_first_time,
         [](int32_t n, int32_t x, int32_t y) { return clip_shaded(n, x, y); }},
        {"libx265 320x240 ramps", "libx265", kX265, 320, 240, 60, 1, paused_first_time,
         [](int32_t n, int32_t x, int32_t y) { return clip_shaded(n, x, y, true); }},
    };
    for (const auto& k : cases) {
        if (!avcodec_find_encoder_by_name(k.codec))
            continue;
        SCOPED_TRACE(k.name);
        const auto times = k.times;
        clip_coding coding{"mpeg", k.codec, 12, 3, kFps, times};
        coding.codec_options = k.options;
        coding.bit_rate = 0;
        coding.qmax = 0;
        ASSERT_TRUE(clip_write_coded("small.mpg", coding, k.w, k.h, k.frames, kFps, k.draw));
        plat_clip* c = open("small.mpg");
        ASSERT_NE(c, nullptr);
        plat_clip_close(c);
        ASSERT_EQ(info.length, (int32_t)times(k.frames - 1) + 1);
        const int32_t end = (int32_t)times(k.after + 1);   // the pause's end
        // The picture each number shows by the times.
        const auto own = [&](int32_t n) { return last_by_times(times, k.frames, n); };
        int32_t later = 0, off = 0;
        play_orders("small.mpg", k.w, k.h, 2613, [&](int32_t n, int32_t got) {
            if (got > own(n) && !later++)
                ADD_FAILURE() << "frame " << n << " shows picture " << got << ", not " << own(n);
            if (n >= end && got != own(n) && !off++)
                ADD_FAILURE() << "frame " << n << ", after the pause, shows picture " << got << ", not " << own(n);
        });
    }
}

// Program streams of 64 x 48 pictures of H.264, many to a system packet,
// with pictures lost (they never reached the encoder): most steps between
// the few decoding times a program stream carries then span a lost one,
// and the last one may step over some. A key frame of no time of its own
// is counted from the packets with one on either side of it; where a
// picture is lost between them, the pictures read before it that are
// shown after the last one with a time tell which side it lies on. The
// clip is as long as its times say, and no number shows a later picture
// than its own, forward, backward and at random, at once and through the
// worker.
TEST_F(ClipContainers, PicturesLostAmongSmallPicturesOfNoTimeShowNoLaterPicture)
{
    if (!avcodec_find_encoder_by_name("libx264"))
        GTEST_SKIP() << "no libx264 encoder";
    const struct {
        const char* name;
        int32_t frames;
        int64_t (*times)(int32_t k);
    } cases[] = {
        {"lost 40, 70-72, 97", 120, lost_5_time},
        {"lost 17, 36, 63, 71, 79, 99, 103", 118, lost_7_time},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        const auto times = k.times;
        clip_coding coding{"mpeg", "libx264", 12, 3, kFps, times};
        coding.bit_rate = 0;
        coding.qmax = 0;
        ASSERT_TRUE(clip_write_coded("lost.mpg", coding, kW, kH, k.frames, kFps, grained));
        plat_clip* c = open("lost.mpg");
        ASSERT_NE(c, nullptr);
        plat_clip_close(c);
        ASSERT_EQ(info.length, (int32_t)times(k.frames - 1) + 1);
        const auto own = [&](int32_t n) { return last_by_times(times, k.frames, n); };
        int32_t later = 0;
        play_orders("lost.mpg", kW, kH, 1883, [&](int32_t n, int32_t got) {
            if (got > own(n) && !later++)
                ADD_FAILURE() << "frame " << n << " shows picture " << got << ", not " << own(n);
        });
    }
}

// A clip the tests write is the same bytes on every run, whatever the
// process's memory held before: H.264 of moving shades at the encoder's
// own quality in a program stream (x264's macroblock tree read memory it
// never set), and in Matroska (a muxer's random ids), each written twice
// with the memory freed before them filled with other bytes.
TEST_F(ClipContainers, AClipTheTestsWriteIsTheSameBytesWhateverTheMemoryHeld)
{
    const auto fill_freed = [](uint8_t with) {
        std::vector<void*> blocks;
        for (int32_t i = 0; i < 1000; i++) {
            const size_t n = 256 + (size_t)i * 7919 % 65536;
            if (void* b = malloc(n)) {
                memset(b, (uint8_t)(with + i), n);
                blocks.push_back(b);
            }
        }
        for (void* b : blocks)
            free(b);
    };
    const clip_pixel_fn shades = [](int32_t n, int32_t x, int32_t y) { return clip_shaded(n, x, y); };
    for (const char* container : {"mpeg", "matroska"}) {
        SCOPED_TRACE(container);
        clip_coding k{container, "libx264", 12, 3};
        k.bit_rate = 0;
        k.qmax = 0;
        std::vector<uint8_t> written[2];
        for (int32_t i = 0; i < 2; i++) {
            fill_freed(i ? 0xC3 : 0x11);
            ASSERT_TRUE(clip_write_coded("same", k, 160, 120, kTableFrames, kFps, shades));
            written[i] = get_file("same");
        }
        EXPECT_TRUE(written[0] == written[1]) << written[0].size() << " and " << written[1].size() << " bytes";
    }
}

// A stream cut before its first whole picture (the table's MPEG-4 program
// stream: the decoder makes pictures patched from nothing before its first
// key frame) shows the same at every number on one codec thread and on
// four (as many as half the machine's cores allow), forward from the start: whether its first numbers have a picture
// is the stream's to say, not the pace at which the codec's threads give
// pictures after the packets sent.
TEST_F(ClipContainers, ACutStreamShowsTheSameOnOneCodecThreadAndOnFour)
{
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the thread sanitizer's build decodes on one codec thread";
#endif
    const std::vector<table_cell> cells = timing_cells();
    const auto k = std::find_if(cells.begin(), cells.end(), [](const table_cell& c) {
        return c.times == TIMES_CUT && !strcmp(c.coding.container, "mpeg") && !strcmp(c.coding.codec, "mpeg4");
    });
    ASSERT_NE(k, cells.end());
    drawn_sizes sizes;
    ASSERT_TRUE(write_cell(*k, sizes));
    std::vector<int32_t> shown[2];
    for (const int32_t threads : {1, 4}) {
        plat_clip_set_threads_max(threads);
        plat_clip* c = open(k->file.c_str());
        ASSERT_NE(c, nullptr);
        for (int32_t n = 0; n < info.length; n++) {
            const uint32_t* px = call(c, n, false);
            shown[threads > 1].push_back(plat_clip_shown(c) == n && px ? clip_number_of(px, k->w, k->h) : -2);
        }
        plat_clip_close(c);
    }
    EXPECT_EQ(shown[0], shown[1]) << "-2: none, -1: a patched picture";
}

// An FLV's tags' times moved on by `by` milliseconds, written in `bits`
// bits: 31 as FFmpeg's muxer writes them (a time past 2^31 begins again at
// 0, one before 0 comes as 2^31 less it), 32 as a writer of all the field's
// bits does (past 2^32 from 0 again).
void flv_retime(std::vector<uint8_t>& b, int64_t by, int bits)
{
    if (b.size() < 9)
        return;
    size_t at = ((size_t)b[5] << 24 | (size_t)b[6] << 16 | (size_t)b[7] << 8 | b[8]) + 4;
    while (at + 11 <= b.size()) {
        const size_t size = (size_t)b[at + 1] << 16 | (size_t)b[at + 2] << 8 | b[at + 3];
        int64_t t = (int64_t)b[at + 4] << 16 | (int64_t)b[at + 5] << 8 | b[at + 6] | (int64_t)b[at + 7] << 24;
        t = (t + by) & (((int64_t)1 << bits) - 1);
        b[at + 4] = (uint8_t)(t >> 16);
        b[at + 5] = (uint8_t)(t >> 8);
        b[at + 6] = (uint8_t)t;
        b[at + 7] = (uint8_t)(t >> 24);
        at += 11 + size + 4;
    }
}

// An FLV of H.264 (a key frame every 12 frames, two B-frames) whose times
// start anywhere from 0 to 2^32 ms: 800 ms before 2^30, 2^31 (written in 31
// bits, so its times begin again at 0 as a clip's of times before 0 do, and
// in all 32) and 2^32, and 800 ms before 0. Every clip opens with its 40
// frames, and every frame shows its own picture, the last first then at
// random, forward and backward.
TEST_F(ClipContainers, AnFlvOfTimesFromAnyStartShowsEachFramesPicture)
{
    ASSERT_TRUE(clip_write_coded("f.flv", clip_coding{"flv", "libx264", 12, 2}, kW, kH, kTableFrames, kFps,
                                 clip_numbered));
    const std::vector<uint8_t> written = get_file("f.flv");
    const int64_t two30 = (int64_t)1 << 30;
    const struct {
        const char* name;
        int64_t start;
        int bits;
    } cases[] = {
        {"800 ms before 2^30", two30 - 800, 31},
        {"800 ms before 2^31, 31 bits", 2 * two30 - 800, 31},
        {"800 ms before 2^31, 32 bits", 2 * two30 - 800, 32},
        {"800 ms before 2^32, 32 bits", 4 * two30 - 800, 32},
        {"800 ms before 0", -800, 31},
    };
    const clip_orders o = clip_orders_of(kTableFrames, 20, 2024);
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        std::vector<uint8_t> bytes = written;
        flv_retime(bytes, k.start, k.bits);
        put_file("t.flv", bytes);
        plat_clip* c = open("t.flv");
        ASSERT_NE(c, nullptr);
        plat_clip_close(c);
        EXPECT_EQ(info.length, kTableFrames);
        EXPECT_DOUBLE_EQ(info.fps, kFps);
        EXPECT_EQ(play_own_pictures("t.flv", o.last_first), "") << "the last, then at random";
        EXPECT_EQ(play_own_pictures("t.flv", o.forward), "") << "forward";
        EXPECT_EQ(play_own_pictures("t.flv", o.backward), "") << "backward";
    }
}

// Streams cut before their first whole picture (the table's cut cells:
// program and transport streams of H.264, MPEG-1, MPEG-2 and MPEG-4, raw
// H.264) are whole from their first key frame on: what their decoder says
// of the pictures before it (made from pictures cut off: H.264's that their
// parameter sets are missing, MPEG-4's that its B-pictures' header was
// wrong), which on frame threads it may say after the key frame is sent, is
// no damage, so on four codec threads they stay on four (a damaged clip
// decodes on one): forward, and the last frame first, then at random.
TEST_F(ClipContainers, ACutStreamsStartIsNoDamage)
{
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the thread sanitizer's build decodes on one codec thread";
#endif
    drawn_sizes sizes;
    plat_clip_set_threads_max(4);
    int32_t cut = 0;
    for (const table_cell& k : timing_cells()) {
        if (k.times != TIMES_CUT)
            continue;
        SCOPED_TRACE(k.name);
        cut++;
        ASSERT_TRUE(write_cell(k, sizes));
        const clip_orders o = clip_orders_of(kCutFrames, 20, 4321);
        for (const std::vector<int32_t>* order : {&o.forward, &o.last_first}) {
            plat_clip* c = open(k.file.c_str());
            ASSERT_NE(c, nullptr);
            plat_clip_set_allowance(c, INT64_MAX);
            for (const int32_t n : *order)
                if (n < info.length)
                    call(c, n, false);
            EXPECT_FALSE(plat_clip_damaged(c)) << (order == &o.forward ? "forward" : "the last, then at random");
            plat_clip_close(c);
            rules.erase(c);
        }
    }
    EXPECT_GE(cut, 9);
}

// Packets the writer has handed to first_p_damaged, and the one it cuts to
// half: the picture after the one that leads the second key frame (its key
// frame every 24 pictures).
int32_t g_open_packets;
void first_p_damaged(std::vector<uint8_t>& data)
{
    if (++g_open_packets == 26)
        data.resize(data.size() / 2);
}

// H.264 of open groups of pictures (a key frame every 24 pictures, three
// B-pictures, the middle one kept for the others): a run that begins at a
// key frame lacks the pictures before it, which the pictures that lead it
// and the bookkeeping of the picture after them name, and the decoder
// complains of them. Whole, in every container of such clips, that is no
// damage: played the last frame first then at random and backward from the
// end, the clip stays on the codec's threads (a damaged clip decodes on one,
// slowly), and every frame shows its own picture. The same clip with the
// picture after its second key frame damaged is a damaged clip, found so by
// a run from that key frame.
TEST_F(ClipContainers, AWholeClipOfOpenGroupsIsNoDamage)
{
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the thread sanitizer's build decodes on one codec thread";
#endif
    const int32_t w = 160, h = 120, frames = 96;
    clip_coding k{"mp4", "libx264", 24, 3};
    k.bit_rate = 0;
    k.qmax = 0;
    k.gop_fixed = false;
    k.codec_options = "x264-params=scenecut=0:open-gop=1:b-pyramid=normal:keyint=24:min-keyint=24";
    plat_clip_set_threads_max(4);
    for (const char* container : {"mp4", "mov", "matroska", "mpegts", "avi", "flv"}) {
        SCOPED_TRACE(container);
        k.container = container;
        const std::string file = std::string("open.") + container;
        ASSERT_TRUE(clip_write_coded(file, k, w, h, frames, kFps, clip_grained));
        const clip_orders o = clip_orders_of(frames, 30, 777);
        for (const std::vector<int32_t>* order : {&o.last_first, &o.backward}) {
            plat_clip* c = open(file.c_str());
            ASSERT_NE(c, nullptr);
            ASSERT_EQ(info.length, frames);
            plat_clip_set_allowance(c, INT64_MAX);
            for (const int32_t n : *order) {
                const uint32_t* px = call(c, n, false);
                ASSERT_EQ(plat_clip_shown(c), n);
                ASSERT_EQ(px ? clip_number_of(px, w, h) : -1, n);
            }
            EXPECT_FALSE(plat_clip_damaged(c)) << (order == &o.backward ? "backward" : "the last, then at random");
            plat_clip_close(c);
            rules.erase(c);
        }
    }
    k.container = "mp4";
    k.reshape = first_p_damaged;
    g_open_packets = 0;
    ASSERT_TRUE(clip_write_coded("open_damaged.mp4", k, w, h, frames, kFps, clip_grained));
    plat_clip* c = open("open_damaged.mp4");
    ASSERT_NE(c, nullptr);
    plat_clip_set_allowance(c, INT64_MAX);
    call(c, 30, false);
    EXPECT_TRUE(plat_clip_damaged(c)) << "a run from the second key frame";
    plat_clip_close(c);
}

// Damaged clips: a run of zeroes over the middle of an MJPEG clip in AVI and
// in Matroska (clusters of a few frames). Forward play from the start shows
// every frame before the run as itself and never a later frame for an
// earlier number; backward play and jumps give what forward play gave, or
// the frame shown last.
TEST_F(ClipContainers, AZeroedRunHoldsTheLastFrameNeverALaterOne)
{
    const clip_case cases[] = {
        {"avi mjpeg", "d.avi", {"avi", "mjpeg", 1, 0}, 80},
        {"matroska mjpeg", "d.mkv", {"matroska", "mjpeg", 1, 0, 0, nullptr, "cluster_time_limit=200"}, 80},
    };
    for (const clip_case& k : cases) {
        SCOPED_TRACE(k.name);
        ASSERT_TRUE(clip_write_coded(k.file, k.coding, kW, kH, k.frames, kFps, clip_numbered));
        std::vector<uint8_t> bytes = get_file(k.file);
        for (size_t i = bytes.size() * 35 / 100; i < bytes.size() * 50 / 100; i++)
            bytes[i] = 0;
        put_file(k.file, bytes);
        ref.clear();
        ref_number.clear();
        plat_clip* c = open(k.file);
        ASSERT_NE(c, nullptr);
        int32_t exact = 0, last = -1;
        for (int32_t n = 0; n < info.length; n++) {
            const uint32_t* px = nullptr;
            for (int32_t i = 0; i < 100 && plat_clip_shown(c) != n; i++)
                px = call(c, n, false);
            ASSERT_EQ(plat_clip_shown(c), n) << "forward: frame " << n;
            ref.push_back(clip_pixels_of(px));
            ref_number.push_back(clip_number_of(px));
            const int32_t got = ref_number.back();
            if (got >= 0) {
                ASSERT_LE(got, n) << "forward: frame " << n;
                ASSERT_GE(got, last) << "forward: frame " << n;
                last = got;
            }
            exact += got == n;
            if (n < 8) {
                ASSERT_EQ(got, n);
            }
        }
        // The frames before the run and after it are their own.
        EXPECT_GE(exact, k.frames / 2);
        EXPECT_LT(exact, k.frames);
        plat_clip_close(c);
        std::vector<int32_t> order;
        for (int32_t n = info.length - 1; n >= 0; n -= 3)
            order.push_back(n);
        for (int32_t n = 1; n < info.length; n += 7)
            order.push_back(n);
        plat_clip* d = open(k.file);
        ASSERT_NE(d, nullptr);
        plat_clip_set_allowance(d, 0);
        for (int32_t n : order) {
            ask(d, n, 300, "backward and jumps");
            if (HasFatalFailure())
                break;
        }
        plat_clip_close(d);
    }
}


// The numbers of the pictures a plain decoding of a clip gives whole, from
// its start (one thread, every picture the decoder gives out): the number a
// picture's blocks carry in its luma, where that is the number of its own
// time (the decoder's guess would put a picture given late after the one
// before it).
std::vector<int32_t> whole_pictures(const char* path, int32_t fps)
{
    const clip_plain p = clip_plain_decoding(path);
    std::vector<int32_t> whole;
    for (size_t i = 0; i < p.pictures.size(); i++) {
        const int64_t t = p.times[i];
        if (p.pictures[i] >= 0 && t != AV_NOPTS_VALUE &&
            llround((double)t * p.time_base.num * fps / p.time_base.den) == p.pictures[i])
            whole.push_back(p.pictures[i]);
    }
    return whole;
}

// The number drawn in a frame w x h (clip_number_of), or -1 where one of
// its blocks is not the black or the white drawn, within a few levels as
// the coder keeps them: a picture whose references a lost stretch took is
// made over other pictures, its own changes added to their blocks, and a
// white block made whiter comes out full white, which clip_number_of reads
// as a 1.
int32_t drawn_number_of(const uint32_t* px, int32_t w, int32_t h)
{
    for (int32_t bit = 0; bit < 12; bit++) {
        int64_t sum = 0;
        for (int32_t y = (bit / 4) * 16 + 4; y < (bit / 4) * 16 + 12; y++)
            for (int32_t x = (bit % 4) * 16 + 4; x < (bit % 4) * 16 + 12; x++)
                sum += (px[(size_t)(h - 1 - y) * w + x] >> 8) & 0xFF;
        const int64_t mean = sum / 64;
        if (std::abs(mean - 0x18) > 16 && std::abs(mean - 0xE8) > 16)
            return -1;
    }
    return clip_number_of(px, w, h);
}

// H.264 with three B-frames in Matroska (320 x 240, the number in the top
// left corner over moving grain; a column of blocks refreshed each frame in
// place of key frames after the first) with 16 KB zeroed at 40% of the
// file: around the lost stretch the decoder gives pictures it had from
// before it among those after it, and the first picture after it made
// over pictures other than its own references. Forward play from the start
// shows every picture the decoder gives whole at its own number, before the
// stretch and after it, never a later picture for an earlier number (read
// where the number is drawn: that first picture's blocks come out full
// white, not as drawn, and read as another number), never one before a
// picture shown already; backward play and jumps give their own frame or
// hold.
TEST_F(ClipContainers, AZeroedStretchAmongBFramesShowsEveryWholePictureAtItsTime)
{
    const int32_t w = kGrainW, h = kGrainH, frames = kGrainFrames;
    clip_coding k{"matroska", "libx264", 30, 3};
    k.codec_options = "crf=23;x264-params=scenecut=0:intra-refresh=1";
    ASSERT_TRUE(write_grained("b.mkv", k));
    std::vector<uint8_t> bytes = get_file("b.mkv");
    memset(&bytes[bytes.size() * 40 / 100], 0, 16384);
    put_file("b.mkv", bytes);
    // A damaged stream's pictures hang on the order in which the codec's
    // frame threads finish (each conceals what it lost in its own time):
    // one thread, as the plain decoding below, so they are the same every
    // run.
    plat_clip_set_threads_max(1);
    const std::vector<int32_t> whole = whole_pictures("b.mkv", kFps);
    // The decoder gives whole pictures on both sides of the stretch.
    ASSERT_GE(whole.size(), (size_t)frames / 2);
    ASSERT_EQ(whole.front(), 0);
    ASSERT_EQ(whole.back(), frames - 1);

    plat_clip* c = open("b.mkv");
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(info.length, frames);
    std::map<int32_t, int32_t> shown;
    int32_t last = -1;
    for (int32_t n = 0; n < info.length; n++) {
        const uint32_t* px = plat_clip_frame(c, n);
        ASSERT_NE(px, nullptr) << "forward: frame " << n;
        ASSERT_EQ(plat_clip_shown(c), n);
        const int32_t got = drawn_number_of(px, w, h);
        shown[n] = got;
        if (got >= 0) {
            ASSERT_LE(got, n) << "forward: frame " << n;
            ASSERT_GE(got, last) << "forward: frame " << n;
            last = got;
        }
    }
    plat_clip_close(c);
    for (int32_t n : whole)
        EXPECT_EQ(shown[n], n) << "the whole picture " << n << " is not shown at its number";

    std::vector<int32_t> order;
    for (int32_t n = info.length - 1; n >= 0; n -= 3)
        order.push_back(n);
    for (int32_t n = 1; n < info.length; n += 7)
        order.push_back(n);
    plat_clip* d = open("b.mkv");
    ASSERT_NE(d, nullptr);
    ref.clear();
    for (int32_t n : order) {
        ask(d, n, 100, "backward and jumps");
        if (HasFatalFailure())
            break;
    }
    plat_clip_close(d);
}

// The pictures of the late-picture clip in the order they are written, by
// the number each carries (and its time): 0 to 3, a gap, 10 to 19, then 5
// far later than the pictures after a gap wait for, then 20 to 29.
const int32_t kLateOrder[] = {0,  1,  2,  3,  10, 11, 12, 13, 14, 15, 16, 17, 18,
                              19, 5,  20, 21, 22, 23, 24, 25, 26, 27, 28, 29};

int64_t late_time(int32_t k)
{
    return 40 * (int64_t)kLateOrder[k];
}

// MJPEG in Matroska whose pictures come in the order above (a stream of
// decoding times in order, showing times out of it): the picture given
// later than the sorting after the gap waits for, whose number falls among
// those picture 3 is held over, is dropped; the pictures after it keep
// their numbers. Forward play shows 0 to 3 at their numbers, 3 for 4 to 9,
// then 10 to 29 at theirs; backward play and jumps give what forward play
// gave, or the frame shown last.
TEST_F(ClipContainers, APictureLaterThanTheSortingIsDropped)
{
    const int32_t pictures = (int32_t)(sizeof kLateOrder / sizeof kLateOrder[0]);
    clip_coding k{"matroska", "mjpeg", 1, 0, 1000, late_time};
    k.dts_in_order = true;
    ASSERT_TRUE(clip_write_filled("late.mkv", k, kW, kH, pictures, kFps,
                                  [](int32_t n, uint32_t* px, int32_t w, int32_t h) {
                                      for (int32_t y = 0; y < h; y++)
                                          for (int32_t x = 0; x < w; x++)
                                              px[(size_t)y * w + x] = clip_numbered(kLateOrder[n], x, y);
                                  }));
    plat_clip* c = open("late.mkv");
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(info.length, 30);
    for (int32_t n = 0; n < info.length; n++) {
        const uint32_t* px = plat_clip_frame(c, n);
        ASSERT_NE(px, nullptr) << "forward: frame " << n;
        ref.push_back(clip_pixels_of(px));
        ref_number.push_back(clip_number_of(px));
        EXPECT_EQ(ref_number.back(), n >= 4 && n <= 9 ? 3 : n) << "forward: frame " << n;
    }
    plat_clip_close(c);
    std::vector<int32_t> order;
    for (int32_t n = info.length - 1; n >= 0; n--)
        order.push_back(n);
    for (int32_t n : {5, 20, 4, 29, 9, 12})
        order.push_back(n);
    plat_clip* d = open("late.mkv");
    ASSERT_NE(d, nullptr);
    for (int32_t n : order) {
        ask(d, n, 100, "backward and jumps");
        if (HasFatalFailure())
            break;
    }
    plat_clip_close(d);
}

// The clip at `path` broken off after `percent` of its bytes (or after
// `at` bytes when given), into `cut`.
void put_cut(const std::string& path, int32_t percent, const std::string& cut, int64_t at = -1)
{
    std::vector<uint8_t> bytes = TempDirTest::get_file(path);
    bytes.resize(at >= 0 ? (size_t)at : bytes.size() * percent / 100);
    TempDirTest::put_file(cut, bytes);
}

// An H.264 MP4 (three B-frames, one key frame, its index at the front) cut
// at 50 % and 95 % of its bytes: when the data ends the decoder still holds
// pictures, and the last packet, cut, fails as the decoder gives them out.
// Forward play shows every picture a plain decoding gives whole at its own
// number, the last one included, and the last one from there to the end;
// a first call for the clip's last frame gives that picture too.
TEST_F(ClipContainers, ACutMp4ShowsItsLastPicturesAtTheirNumbers)
{
    const int32_t w = kGrainW, h = kGrainH, frames = kGrainFrames;
    clip_coding k{"mp4", "libx264", 250, 3};
    k.muxer_options = "movflags=+faststart";
    ASSERT_TRUE(write_grained("a.mp4", k));
    for (int32_t percent : {50, 95}) {
        SCOPED_TRACE(percent);
        put_cut("a.mp4", percent, "cut.mp4");
        const std::vector<int32_t> whole = whole_pictures("cut.mp4", kFps);
        ASSERT_GE(whole.size(), (size_t)(frames * percent / 100 / 2));
        const int32_t last = whole.back();
        plat_clip* c = open("cut.mp4");
        ASSERT_NE(c, nullptr);
        ASSERT_EQ(info.length, frames);
        std::vector<int32_t> shown;
        for (int32_t n = 0; n < info.length; n++) {
            const uint32_t* px = plat_clip_frame(c, n);
            ASSERT_NE(px, nullptr) << "forward: frame " << n;
            shown.push_back(clip_number_of(px, w, h));
        }
        plat_clip_close(c);
        for (int32_t n : whole)
            EXPECT_EQ(shown[n], n) << "the whole picture " << n << " is not shown at its number";
        for (int32_t n = last; n < info.length; n++)
            EXPECT_EQ(shown[n], last) << "forward: frame " << n;
        c = open("cut.mp4");
        ASSERT_NE(c, nullptr);
        const uint32_t* px = nullptr;
        for (int32_t i = 0; i < 20 && plat_clip_shown(c) != frames - 1; i++)
            px = call(c, frames - 1, false);
        EXPECT_EQ(plat_clip_shown(c), frames - 1);
        EXPECT_EQ(px ? clip_number_of(px, w, h) : -1, last) << "a first call for the last frame";
        plat_clip_close(c);
    }
}

// A clip whose decoder never makes its last picture, and says nothing of
// it: the packet of the last of kShortFrames holds an H.264 end of sequence
// alone (no slice), at the latest time of the stream. The writer's packets
// are counted here.
const int32_t kShortFrames = 200;
int32_t g_packets_written;
void last_picture_unmade(std::vector<uint8_t>& data)
{
    if (++g_packets_written == kShortFrames)
        data = {0, 0, 0, 1, 0x0A};
}

// A run after a seek that ends before the latest picture it sent a packet
// of (a picture the decoder never makes) is made once more from further
// back, which ends as it ends: a first call for the clip's last frame, at
// an allowance of three groups of pictures, gives in two calls the picture
// before it, as forward play does (not runs twice as far back each time,
// to the stream's start).
TEST_F(ClipContainers, ARunThatEndsShortIsMadeAgainOnce)
{
    const int32_t w = kGrainW, h = kGrainH, last = kShortFrames - 1;
    clip_coding k{"mp4", "libx264", 12, 0};
    k.bit_rate = 0;
    k.qmax = 0;
    k.reshape = last_picture_unmade;
    g_packets_written = 0;
    ASSERT_TRUE(clip_write_coded("short.mp4", k, w, h, kShortFrames, kFps, clip_grained));
    ASSERT_EQ(g_packets_written, kShortFrames);
    plat_clip* c = open("short.mp4");
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(info.length, kShortFrames);
    const uint32_t* px = nullptr;
    for (int32_t n = 0; n < info.length; n++)
        px = plat_clip_frame(c, n);
    EXPECT_EQ(px ? clip_number_of(px, w, h) : -1, last - 1) << "forward play's last frame";
    plat_clip_close(c);
    c = open("short.mp4");
    ASSERT_NE(c, nullptr);
    plat_clip_set_allowance(c, 36 * (int64_t)w * h);
    int32_t calls = 0;
    for (; calls < 40 && plat_clip_shown(c) != last; calls++)
        px = call(c, last, false);
    ASSERT_EQ(plat_clip_shown(c), last);
    EXPECT_EQ(px ? clip_number_of(px, w, h) : -1, last - 1);
    EXPECT_LE(calls, 2) << "the last frame is given in " << calls << " calls";
    EXPECT_FALSE(plat_clip_damaged(c));
    plat_clip_close(c);
}

// Where a clip's last key frame that begins before `percent` of its bytes
// has half its bytes (0 when there is none).
int64_t key_frame_middle(const char* path, int32_t percent)
{
    int64_t at = 0;
    AVFormatContext* fmt = nullptr;
    if (avformat_open_input(&fmt, path, nullptr, nullptr) < 0)
        return 0;
    const int64_t end = avio_size(fmt->pb) * percent / 100;
    AVPacket* pkt = av_packet_alloc();
    while (pkt && av_read_frame(fmt, pkt) >= 0) {
        if ((pkt->flags & AV_PKT_FLAG_KEY) && pkt->pos >= 0 && pkt->pos < end)
            at = pkt->pos + pkt->size / 2;
        av_packet_unref(pkt);
    }
    av_packet_free(&pkt);
    avformat_close_input(&fmt);
    return at;
}

// An MPEG-2 transport stream (a key frame every 12 frames, two B-frames)
// cut at about 95 % of its bytes, in the middle of a key frame: the
// decoder patches the lost half over from the picture before it, and after
// a seek to that key frame it has none (a broken picture). A first call for
// each of the last two dozen frames, each from a fresh handle, gives the
// picture forward play gives at that number (one codec thread, so that the
// patched pictures are the same every run).
TEST_F(ClipContainers, AFirstCallInACutStreamGivesWhatForwardPlayGives)
{
    const int32_t w = kGrainW, h = kGrainH;
    ASSERT_TRUE(write_grained("a.ts", clip_coding{"mpegts", "mpeg2video", 12, 2}));
    const int64_t cut = key_frame_middle("a.ts", 95);
    ASSERT_GT(cut, 0);
    put_cut("a.ts", 95, "cut.ts", cut);
    plat_clip_set_threads_max(1);
    plat_clip* c = open("cut.ts");
    ASSERT_NE(c, nullptr);
    for (int32_t n = 0; n < info.length; n++) {
        const uint32_t* px = plat_clip_frame(c, n);
        ASSERT_NE(px, nullptr) << "forward: frame " << n;
        ref.push_back(clip_pixels_of(px, w, h));
        ref_number.push_back(clip_number_of(px, w, h));
    }
    plat_clip_close(c);
    ASSERT_GE(info.length, 24);
    for (int32_t n = info.length - 24; n < info.length; n++) {
        c = open("cut.ts");
        ASSERT_NE(c, nullptr);
        const uint32_t* px = nullptr;
        for (int32_t i = 0; i < 20 && plat_clip_shown(c) != n; i++)
            px = call(c, n, false);
        ASSERT_EQ(plat_clip_shown(c), n);
        EXPECT_EQ(clip_pixels_of(px, w, h), ref[n])
            << "a first call for frame " << n << " shows " << clip_number_of(px, w, h) << " where forward play shows "
            << ref_number[n];
        plat_clip_close(c);
    }
}

// A key-frame-only codec's coding: its encoder's own rate and quality.
clip_coding intra_coding(const char* container, const char* codec, const char* options = nullptr,
                  const char* pixel_format = nullptr, void (*reshape)(std::vector<uint8_t>&) = nullptr)
{
    clip_coding k{container, codec, 1, 0};
    k.bit_rate = 0;
    k.qmax = 0;
    k.codec_options = options;
    k.pixel_format = pixel_format;
    k.reshape = reshape;
    return k;
}

// The pictures of a clip a plain decoding refuses when told to refuse a
// damaged picture (one thread, AV_EF_EXPLODE), by their place in the
// stream; how many it gives without being told so, and which of those it
// marks as damaged.
struct refusals {
    std::vector<int32_t> refused;
    int32_t given_plainly = 0;
    std::vector<int32_t> marked;
};

refusals pictures_refused(const char* path)
{
    refusals r;
    for (const int flags : {AV_EF_EXPLODE, 0}) {
        AVFormatContext* fmt = nullptr;
        if (avformat_open_input(&fmt, path, nullptr, nullptr) < 0)
            return r;
        const AVCodec* dec = avformat_find_stream_info(fmt, nullptr) >= 0
                                 ? avcodec_find_decoder(fmt->streams[0]->codecpar->codec_id)
                                 : nullptr;
        AVCodecContext* cc = dec ? avcodec_alloc_context3(dec) : nullptr;
        AVPacket* pkt = av_packet_alloc();
        AVFrame* f = av_frame_alloc();
        if (cc && pkt && f && avcodec_parameters_to_context(cc, fmt->streams[0]->codecpar) >= 0) {
            cc->thread_count = 1;
            cc->err_recognition |= flags;
            const bool opened = avcodec_open2(cc, dec, nullptr) >= 0;
            for (int32_t k = 0; opened && av_read_frame(fmt, pkt) >= 0; k++) {
                const bool sent = avcodec_send_packet(cc, pkt) >= 0;
                const bool got = sent && avcodec_receive_frame(cc, f) >= 0;
                if (flags && !got)
                    r.refused.push_back(k);
                if (!flags && got) {
                    r.given_plainly++;
                    if (f->decode_error_flags || (f->flags & AV_FRAME_FLAG_CORRUPT))
                        r.marked.push_back(k);
                }
                av_frame_unref(f);
                av_packet_unref(pkt);
            }
        }
        av_frame_free(&f);
        av_packet_free(&pkt);
        avcodec_free_context(&cc);
        avformat_close_input(&fmt);
    }
    return r;
}

// Where the packets of pictures ks of a clip lie in the file's bytes (their
// place and size, in the order of ks); empty when one is not found.
std::vector<std::pair<size_t, size_t>> pictures_in_file(const char* path, const std::vector<uint8_t>& bytes,
                                                        const std::vector<int32_t>& ks)
{
    std::vector<std::vector<uint8_t>> pictures(ks.size());
    std::vector<int64_t> told(ks.size(), -1);   // the place the reader tells
    AVFormatContext* fmt = nullptr;
    if (avformat_open_input(&fmt, path, nullptr, nullptr) < 0)
        return {};
    AVPacket* pkt = av_packet_alloc();
    for (int32_t i = 0; pkt && av_read_frame(fmt, pkt) >= 0; i++) {
        for (size_t j = 0; j < ks.size(); j++)
            if (ks[j] == i) {
                pictures[j].assign(pkt->data, pkt->data + pkt->size);
                told[j] = pkt->pos;
            }
        av_packet_unref(pkt);
    }
    av_packet_free(&pkt);
    avformat_close_input(&fmt);
    std::vector<std::pair<size_t, size_t>> places;
    for (size_t j = 0; j < pictures.size(); j++) {
        const std::vector<uint8_t>& picture = pictures[j];
        if (picture.size() < 16)
            return {};
        // Where the reader says it is when its bytes are there (a long clip
        // is not searched through for each picture), else searched for.
        auto at = bytes.end();
        if (told[j] >= 0 && (size_t)told[j] + picture.size() <= bytes.size() &&
            std::equal(picture.begin(), picture.end(), bytes.begin() + (ptrdiff_t)told[j]))
            at = bytes.begin() + (ptrdiff_t)told[j];
        else
            at = std::search(bytes.begin(), bytes.end(), picture.begin(), picture.end());
        if (at == bytes.end())
            return {};
        places.emplace_back((size_t)(at - bytes.begin()), picture.size());
    }
    return places;
}

// Damages the second half of the coded data of picture k of an MJPEG clip
// (from the middle of its scan to the end of its picture): it is set to
// ones (each 0xFF byte with the 0 that keeps it from a marker), which no
// code of a JPEG picture's tables begins with, so the decoder makes the
// picture's first rows and fails where the damage begins. False when the
// picture's scan is not found.
bool damage_jpeg_picture(const char* path, int32_t k)
{
    std::vector<uint8_t> bytes = TempDirTest::get_file(path);
    const auto places = pictures_in_file(path, bytes, {k});
    if (places.empty())
        return false;
    const auto picture = bytes.begin() + (ptrdiff_t)places[0].first;
    const auto end = picture + (ptrdiff_t)places[0].second;
    const uint8_t sos[] = {0xFF, 0xDA};
    const auto scan = std::search(picture, end, sos, sos + 2);
    if (scan + 4 >= end)
        return false;
    // The scan's header, then its coded data up to the picture's end marker.
    const size_t from = (size_t)(scan - picture) + 2 + ((size_t)scan[2] << 8 | scan[3]);
    const size_t to = places[0].second - 2;
    if (from >= to)
        return false;
    for (size_t i = (from + to) / 2; i + 1 < to; i += 2) {
        picture[(ptrdiff_t)i] = 0xFF;
        picture[(ptrdiff_t)i + 1] = 0;
    }
    TempDirTest::put_file(path, bytes);
    return true;
}

// Sets a stretch of each picture's bytes to ones, from its middle to five
// sixths of it (its slices, past the picture's headers), as a damaged
// stretch of a file may: sizes and codes no slice has.
bool damage_pictures_stretch(const char* path, const std::vector<int32_t>& ks)
{
    std::vector<uint8_t> bytes = TempDirTest::get_file(path);
    const auto places = pictures_in_file(path, bytes, ks);
    if (places.size() != ks.size())
        return false;
    for (const auto& [at, size] : places)
        std::fill(bytes.begin() + (ptrdiff_t)(at + size / 2), bytes.begin() + (ptrdiff_t)(at + size * 5 / 6), 0xFF);
    TempDirTest::put_file(path, bytes);
    return true;
}

bool damage_picture_stretch(const char* path, int32_t k)
{
    return damage_pictures_stretch(path, {k});
}

// The same stretch of picture k of an MPEG transport stream, whose packet
// lies in the payloads of the 188-byte packets of its stream from the one
// its packet begins in up to the next that begins a packet.
bool damage_ts_picture_stretch(const char* path, int32_t k)
{
    AVFormatContext* fmt = nullptr;
    if (avformat_open_input(&fmt, path, nullptr, nullptr) < 0)
        return false;
    AVPacket* pkt = av_packet_alloc();
    int64_t pos = -1;
    for (int32_t i = 0; pkt && av_read_frame(fmt, pkt) >= 0; i++) {
        if (i == k)
            pos = pkt->pos;
        av_packet_unref(pkt);
    }
    av_packet_free(&pkt);
    avformat_close_input(&fmt);
    std::vector<uint8_t> bytes = TempDirTest::get_file(path);
    if (pos < 0 || pos + 188 > (int64_t)bytes.size() || bytes[(size_t)pos] != 0x47)
        return false;
    const auto pid = [&](size_t at) { return (bytes[at + 1] & 0x1F) << 8 | bytes[at + 2]; };
    const int stream = pid((size_t)pos);
    std::vector<size_t> payload;   // the places of the picture's bytes in the file
    for (size_t at = (size_t)pos; at + 188 <= bytes.size(); at += 188) {
        if (bytes[at] != 0x47)
            return false;
        if (pid(at) != stream)
            continue;
        if (at != (size_t)pos && (bytes[at + 1] & 0x40))
            break;   // the next packet of the stream begins
        size_t from = at + 4;
        if (bytes[at + 3] & 0x20)
            from += 1 + bytes[at + 4];
        if (bytes[at + 3] & 0x10)
            for (size_t i = from; i < at + 188; i++)
                payload.push_back(i);
    }
    if (payload.size() < 64)
        return false;
    for (size_t i = payload.size() / 2; i < payload.size() * 5 / 6; i++)
        bytes[payload[i]] = 0xFF;
    TempDirTest::put_file(path, bytes);
    return true;
}

// A clip made of key frames alone with one picture damaged: the reader
// gives for its number the frame before, byte for byte, however the call
// comes to it: forward play a call a frame, a frame a call at the least
// allowance, a first call, from the end backward, a jump from the start,
// and through the worker. The JPEG decoder finds the damage when told to
// refuse it (a plain decoding gives the picture decoded down to the damage
// over whatever its buffer held before); the ProRes decoder, and H.264's
// in a stream of key frames alone, give the picture patched and mark it
// as damaged (patched from what the decoder held, so it looked different
// by the way it was reached).
TEST_F(ClipContainers, ADamagedPictureGivesTheFrameBeforeInEveryMode)
{
    const int32_t frames = 12, bad = 7;
    const struct {
        const char* name;
        const char* file;
        clip_coding coding;
        bool (*damage)(const char*, int32_t);
        bool refused;   // the decoder refuses it when told to; else it marks it
        int32_t w, h;
    } cases[] = {
        {"mjpeg avi", "d.avi", clip_coding{"avi", "mjpeg", 1, 0}, damage_jpeg_picture, true, kW, kH},
        {"prores mov", "d.mov", intra_coding("mov", "prores_ks"), damage_picture_stretch, false, 128, 96},
        {"h264 mp4 of key frames alone", "d.mp4", clip_coding{"mp4", "libx264", 1, 0}, damage_picture_stretch, false,
         128, 96},
        {"h264 matroska of key frames alone", "d.mkv", clip_coding{"matroska", "libx264", 1, 0},
         damage_picture_stretch, false, 128, 96},
        // No index: its packets, all key frames, tell the open's scan.
        {"h264 mpeg-ts of key frames alone", "d.ts", clip_coding{"mpegts", "libx264", 1, 0},
         damage_ts_picture_stretch, false, 128, 96},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        ref.clear();
        ref_number.clear();
        ASSERT_TRUE(clip_write_coded(k.file, k.coding, k.w, k.h, frames, kFps, clip_on_noise));
        ASSERT_TRUE(k.damage(k.file, bad));
        // The decoder finds picture 7 damaged, and only that one; told
        // nothing, it gives it all the same.
        const refusals r = pictures_refused(k.file);
        if (k.refused) {
            ASSERT_EQ(r.refused, std::vector<int32_t>{bad});
        } else {
            ASSERT_EQ(r.marked, std::vector<int32_t>{bad});
        }
        ASSERT_EQ(r.given_plainly, frames);

        // Forward play, a call a frame: every other frame is its own; the
        // frame before the damaged one stands for its number.
        plat_clip* c = open(k.file);
        ASSERT_NE(c, nullptr);
        ASSERT_EQ(info.length, frames);
        for (int32_t n = 0; n < frames; n++) {
            const uint32_t* px = plat_clip_frame(c, n);
            ASSERT_NE(px, nullptr) << "frame " << n;
            ref.push_back(clip_pixels_of(px, k.w, k.h));
            ref_number.push_back(clip_number_of(px, k.w, k.h));
            if (n != bad) {
                EXPECT_EQ(ref_number.back(), n) << "frame " << n;
            }
        }
        plat_clip_close(c);
        EXPECT_TRUE(ref[bad] == ref[bad - 1]) << "forward play shows " << ref_number[bad] << " for the damaged picture";
        const std::vector<uint32_t> before = ref[bad - 1];

        const struct {
            const char* name;
            std::vector<int32_t> calls;   // frames asked for, each until it is given
            int64_t pixels, us;           // the handle's allowance and time
        } modes[] = {
            {"a frame a call", {0, 1, 2, 3, 4, 5, 6, 7}, 0, 0},
            {"a first call", {bad}, PLAT_CLIP_DECODE_PIXELS, 0},
            {"a first call, a frame a call", {bad}, 0, 0},
            {"backward from the end", {11, 10, 9, 8, 7}, PLAT_CLIP_DECODE_PIXELS, 0},
            {"a jump from the start", {0, bad}, PLAT_CLIP_DECODE_PIXELS, 0},
            {"a jump back from the end", {11, bad}, PLAT_CLIP_DECODE_PIXELS, 0},
            {"forward through the worker", {0, 1, 2, 3, 4, 5, 6, 7}, PLAT_CLIP_DECODE_PIXELS, 1000},
            {"a first call through the worker", {bad}, PLAT_CLIP_DECODE_PIXELS, 1000},
            {"a jump back through the worker", {11, bad}, PLAT_CLIP_DECODE_PIXELS, 1000},
            {"backward through the worker", {11, 10, 9, 8, 7}, PLAT_CLIP_DECODE_PIXELS, 1000},
        };
        for (const auto& m : modes) {
            SCOPED_TRACE(m.name);
            plat_clip* d = open(k.file);
            ASSERT_NE(d, nullptr);
            set_mode(d, m.pixels, m.us);
            const uint32_t* px = nullptr;
            for (int32_t n : m.calls) {
                for (int32_t i = 0; i < 2000 && plat_clip_shown(d) != n; i++) {
                    if (i > 0 && m.us > 0)
                        std::this_thread::sleep_for(std::chrono::microseconds(500));
                    px = call(d, n, false);
                }
                ASSERT_EQ(plat_clip_shown(d), n) << "frame " << n << " not given";
            }
            ASSERT_NE(px, nullptr);
            EXPECT_TRUE(clip_pixels_of(px, k.w, k.h) == before)
                << "the damaged picture's number shows " << clip_number_of(px, k.w, k.h) << ", not the frame before";
            plat_clip_close(d);
        }
    }
}

// Zeroes the first 3,072 bytes of each of pictures ks (its headers and the
// start of its data: the decoder makes nothing of it). False when a picture
// is not found.
bool zero_pictures_start(const char* path, const std::vector<int32_t>& ks)
{
    std::vector<uint8_t> bytes = TempDirTest::get_file(path);
    const auto places = pictures_in_file(path, bytes, ks);
    if (places.size() != ks.size())
        return false;
    for (const auto& [at, size] : places)
        std::fill(bytes.begin() + (ptrdiff_t)at, bytes.begin() + (ptrdiff_t)(at + std::min<size_t>(size, 3072)), 0);
    TempDirTest::put_file(path, bytes);
    return true;
}

bool damage_jpeg_pictures(const char* path, const std::vector<int32_t>& ks)
{
    for (int32_t k : ks)
        if (!damage_jpeg_picture(path, k))
            return false;
    return true;
}

// Clips whose first pictures the decoder cannot make (their headers zeroed,
// or their data damaged): the numbers before the first picture it makes
// have none, and a later picture never stands for them, so a call for one
// gives no frame while none was shown, else the frame shown last; every
// later frame shows its own picture. So forward from the start at the
// show's allowance and a frame a call, backward from the end, by jumps,
// and through the worker. Through the worker, once a frame is known to have
// no picture, calls for it take no more steps of the worker (each would
// read the stream from its start again).
TEST_F(ClipContainers, NumbersBeforeTheFirstPictureMadeShowNone)
{
    const int32_t frames = 12;
    const struct {
        const char* name;
        const char* file;
        clip_coding coding;
        int32_t w, h;
        bool (*damage)(const char*, const std::vector<int32_t>&);
        int32_t lost;   // pictures 0 .. lost - 1 damaged
    } cases[] = {
        {"mjpeg avi, picture 0's start zeroed", "z.avi", intra_coding("avi", "mjpeg"), 128, 96, zero_pictures_start, 1},
        {"mjpeg avi, pictures 0 and 1's starts zeroed", "z.avi", intra_coding("avi", "mjpeg"), 128, 96,
         zero_pictures_start, 2},
        {"mjpeg avi, picture 0's data damaged", "z.avi", intra_coding("avi", "mjpeg"), 128, 96, damage_jpeg_pictures,
         1},
        {"dnxhr mov, picture 0's data damaged", "z.mov", intra_coding("mov", "dnxhd", "profile=dnxhr_sq", "yuv422p"),
         256, 128, damage_pictures_stretch, 1},
    };
    std::vector<int32_t> forward, backward;
    for (int32_t n = 0; n < frames; n++) {
        forward.push_back(n);
        backward.insert(backward.begin(), n);
    }
    const std::vector<int32_t> jumps{9, 0, 5, 1, 0, 11, 0, 2};
    const struct {
        const char* name;
        const std::vector<int32_t>* calls;
        int64_t pixels, us;
    } modes[] = {
        {"forward", &forward, PLAT_CLIP_DECODE_PIXELS, 0},
        {"forward a frame a call", &forward, 0, 0},
        {"backward", &backward, PLAT_CLIP_DECODE_PIXELS, 0},
        {"jumps", &jumps, PLAT_CLIP_DECODE_PIXELS, 0},
        {"jumps a frame a call", &jumps, 0, 0},
        {"forward through the worker", &forward, PLAT_CLIP_DECODE_PIXELS, 1000},
        {"backward through the worker", &backward, PLAT_CLIP_DECODE_PIXELS, 1000},
        {"jumps through the worker", &jumps, PLAT_CLIP_DECODE_PIXELS, 1000},
    };
    clip_gate_scope gate;
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        ASSERT_TRUE(clip_write_coded(k.file, k.coding, k.w, k.h, frames, kFps, clip_on_noise));
        std::vector<int32_t> damaged;
        for (int32_t n = 0; n < k.lost; n++)
            damaged.push_back(n);
        ASSERT_TRUE(k.damage(k.file, damaged));
        // Told to refuse damage, the decoder refuses those pictures alone.
        ASSERT_EQ(pictures_refused(k.file).refused, damaged);

        for (const auto& m : modes) {
            SCOPED_TRACE(m.name);
            plat_clip* c = open(k.file);
            ASSERT_NE(c, nullptr);
            ASSERT_EQ(info.length, frames);
            set_mode(c, m.pixels, m.us);
            for (int32_t n : *m.calls) {
                // A frame with no picture: asked until the worker rests, and
                // once more.
                const int32_t most = n < k.lost ? (m.us ? 3 : 2) : 2000;
                for (int32_t i = 0; i < most && plat_clip_shown(c) != n; i++) {
                    if (i > 0 && m.us > 0 && n < k.lost) {
                        EXPECT_TRUE(clip_rests(c));
                    } else if (i > 0 && m.us > 0) {
                        std::this_thread::sleep_for(std::chrono::microseconds(500));
                    }
                    const uint32_t* px = call(c, n, false);
                    const int32_t now = plat_clip_shown(c);
                    ASSERT_TRUE(now < 0 || now >= k.lost)
                        << "frame " << n << " shows " << now << ", carrying "
                        << (px ? clip_number_of(px, k.w, k.h) : -2);
                    if (now >= 0) {
                        ASSERT_EQ(px ? clip_number_of(px, k.w, k.h) : -2, now) << "frame " << n;
                    }
                }
                if (n >= k.lost) {
                    ASSERT_EQ(plat_clip_shown(c), n) << "frame " << n << " not given";
                }
            }
            plat_clip_close(c);
        }

        // Through the worker: the first call for frame 0 reads the stream's
        // start and finds no picture for it; the calls after it take no
        // step of the worker.
        plat_clip* c = open(k.file);
        ASSERT_NE(c, nullptr);
        set_mode(c, PLAT_CLIP_DECODE_PIXELS, 1000);
        EXPECT_EQ(call(c, 0, false), nullptr);
        ASSERT_TRUE(clip_rests(c));
        EXPECT_EQ(call(c, 0, false), nullptr);
        ASSERT_TRUE(clip_rests(c));
        const int64_t passed = clip_gate().passed();
        for (int32_t i = 0; i < 20; i++) {
            EXPECT_EQ(call(c, 0, false), nullptr);
            ASSERT_TRUE(clip_rests(c));
        }
        EXPECT_EQ(clip_gate().passed(), passed) << "calls for a frame with no picture made the worker step";
        EXPECT_EQ(plat_clip_shown(c), -1);
        plat_clip_close(c);
    }
}

// ProRes clips whose pictures the decoder marks as damaged (a stretch of
// their slices, below the number's blocks): a marked picture with a whole
// picture before it gives that one; those before the stream's first whole
// picture show as decoded, never a later picture for an earlier number.
// Forward a frame a call at the least allowance (frame 0 of a clip of
// marked pictures alone in the first call, as a whole clip's), a first call
// for each frame, backward from the end, jumps, and through the worker.
TEST_F(ClipContainers, MarkedPicturesShowTheWholePictureBeforeThemOrThemselves)
{
    const int32_t w = 128, h = 96;
    const struct {
        const char* name;
        int32_t frames;
        std::vector<int32_t> whole;   // the pictures left whole
    } cases[] = {
        {"all but picture 5", 12, {5}},
        {"pictures 0 and 7", 12, {1, 2, 3, 4, 5, 6, 8, 9, 10, 11}},
        {"every picture, more than a call reads", 72, {}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        ASSERT_TRUE(clip_write_coded("m.mov", intra_coding("mov", "prores_ks"), w, h, k.frames, kFps,
                                     clip_on_noise));
        std::vector<int32_t> marked, expect(k.frames);
        for (int32_t n = 0, last_whole = -1; n < k.frames; n++) {
            const bool whole = std::find(k.whole.begin(), k.whole.end(), n) != k.whole.end();
            if (!whole)
                marked.push_back(n);
            last_whole = whole ? n : last_whole;
            expect[n] = last_whole >= 0 ? last_whole : n;
        }
        ASSERT_TRUE(damage_pictures_stretch("m.mov", marked));
        ASSERT_EQ(pictures_refused("m.mov").marked, marked);

        const auto check = [&](plat_clip* c, int32_t n, const char* how) {
            const uint32_t* px = call(c, n, false);
            const int32_t now = plat_clip_shown(c);
            if (now >= 0) {
                EXPECT_EQ(px ? clip_number_of(px, w, h) : -2, expect[now]) << how << ": frame " << now;
            }
            return now == n;
        };
        // Forward a frame a call: each call gives its own frame.
        plat_clip* c = open("m.mov");
        ASSERT_NE(c, nullptr);
        plat_clip_set_allowance(c, 0);
        for (int32_t n = 0; n < k.frames; n++)
            EXPECT_TRUE(check(c, n, "forward a frame a call")) << "frame " << n << " not in one call";
        plat_clip_close(c);
        // A first call for each frame (of a long clip, its first, middle and
        // last), from a fresh handle.
        std::vector<int32_t> firsts;
        for (int32_t n = 0; n < k.frames; n++)
            if (k.frames <= 12 || n == 0 || n == k.frames / 2 || n == k.frames - 1)
                firsts.push_back(n);
        for (int32_t n : firsts) {
            plat_clip* d = open("m.mov");
            ASSERT_NE(d, nullptr);
            EXPECT_TRUE(check(d, n, "a first call")) << "frame " << n;
            plat_clip_close(d);
        }
        // Backward from the end, then jumps; at the show's allowance and
        // through the worker.
        std::vector<int32_t> order;
        for (int32_t n = k.frames - 1; n >= 0; n--)
            order.push_back(n);
        for (int32_t n : {3, k.frames - 2, 0, 7, k.frames / 2, 1})
            order.push_back(n);
        for (int64_t us : {0, 1000}) {
            plat_clip* d = open("m.mov");
            ASSERT_NE(d, nullptr);
            set_mode(d, PLAT_CLIP_DECODE_PIXELS, us);
            for (int32_t n : order) {
                bool given = false;
                for (int32_t i = 0; i < 2000 && !given; i++) {
                    if (i > 0 && us > 0)
                        std::this_thread::sleep_for(std::chrono::microseconds(500));
                    given = check(d, n, us ? "backward and jumps through the worker" : "backward and jumps");
                }
                EXPECT_TRUE(given) << "frame " << n << " not given";
            }
            EXPECT_EQ(plat_clip_refused_frames(d), 0);
            plat_clip_close(d);
        }
    }
}

// ProRes clips whose first pictures (or all) the decoder marks as damaged,
// reached by calls that learn the marked stretch in part: a run from the
// start to frame 10, then a seek for a frame further on. Each call shows
// what forward play from the start shows (a marked picture before the
// first whole one as itself), at the show's allowance in one call (the
// seeks back from a run that meets its frame marked stop at once: a run
// that read on to the stream's end before each would not fit a call), a
// frame a call, and through the worker.
TEST_F(ClipContainers, MarkedPicturesLearnedInPartShowWhatPlayFromTheStartShows)
{
    const int32_t w = 128, h = 96;
    const struct {
        const char* name;
        int32_t frames, marked;   // pictures 0 .. marked - 1 are marked
        std::vector<std::vector<int32_t>> orders;
    } cases[] = {
        {"pictures 0 to 79 of 100", 100, 80, {{10, 70}, {10, 95, 50}, {10, 45, 79, 80}}},
        {"all 100", 100, 100, {{10, 70}, {10, 99, 50}, {12, 60, 98}}},
        {"all 300", 300, 300, {{10, 100}}},
    };
    const struct {
        const char* name;
        int64_t pixels, us;
        int32_t calls;   // the most calls a frame may take
    } modes[] = {
        {"a call each at the show's allowance", PLAT_CLIP_DECODE_PIXELS, 0, 1},
        {"a frame a call", 0, 0, 400},
        {"through the worker", PLAT_CLIP_DECODE_PIXELS, 1000, 4000},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // The proxy quantiser: written four times as fast.
        ASSERT_TRUE(clip_write_coded("m.mov", intra_coding("mov", "prores_ks", "quant_mat=proxy"), w, h, k.frames, kFps,
                                     clip_on_noise));
        std::vector<int32_t> marked;
        for (int32_t n = 0; n < k.marked; n++)
            marked.push_back(n);
        ASSERT_TRUE(damage_pictures_stretch("m.mov", marked));
        ASSERT_EQ(pictures_refused("m.mov").marked, marked);
        // Forward play from the start shows every picture as itself: the
        // marked ones lie before the first whole one.
        for (const auto& order : k.orders)
            for (const auto& m : modes) {
                SCOPED_TRACE(m.name);
                SCOPED_TRACE(testing::PrintToString(order));
                plat_clip* c = open("m.mov");
                ASSERT_NE(c, nullptr);
                ASSERT_EQ(info.length, k.frames);
                set_mode(c, m.pixels, m.us);
                for (int32_t n : order) {
                    int32_t calls = 0;
                    for (; calls < m.calls && plat_clip_shown(c) != n; calls++) {
                        if (calls > 0 && m.us > 0)
                            std::this_thread::sleep_for(std::chrono::microseconds(500));
                        const uint32_t* px = call(c, n, false);
                        const int32_t now = plat_clip_shown(c);
                        if (now >= 0) {
                            ASSERT_EQ(px ? clip_number_of(px, w, h) : -2, now) << "frame " << n;
                        }
                    }
                    ASSERT_EQ(plat_clip_shown(c), n) << "frame " << n << " not given in " << m.calls << " calls";
                }
                plat_clip_close(c);
            }
    }
}

// JPEG pictures as cameras write them, made from the encoder's own.
// Without Huffman tables (the standard ones, which the encoder is told to
// use, are the decoder's own when a picture has none): its table segments
// before the scan are left out.
void jpeg_without_tables(std::vector<uint8_t>& b)
{
    std::vector<uint8_t> out(b.begin(), b.begin() + 2);
    for (size_t i = 2; i + 4 <= b.size() && b[i] == 0xFF;) {
        const size_t end = i + 2 + ((size_t)b[i + 2] << 8 | b[i + 3]);
        if (b[i + 1] == 0xDA || end > b.size()) {
            out.insert(out.end(), b.begin() + (ptrdiff_t)i, b.end());
            break;
        }
        if (b[i + 1] != 0xC4)
            out.insert(out.end(), b.begin() + (ptrdiff_t)i, b.begin() + (ptrdiff_t)end);
        i = end;
    }
    b = out;
}

// Padding after the end marker (a camera's pictures fill fixed blocks).
void jpeg_padded(std::vector<uint8_t>& b)
{
    b.insert(b.end(), 200, 0);
}

// The end marker missing.
void jpeg_unended(std::vector<uint8_t>& b)
{
    b.resize(b.size() - 2);
}


// A clip of whole pictures of every key-frame-only codec the library
// encodes (each in a container that takes it, 12 frames): every frame
// shows its own number, in forward play and in a jump back. The JPEG
// decoder, which refuses a damaged picture, takes the pictures cameras
// write: without Huffman tables, padded after their end, without an end.
TEST_F(ClipContainers, EveryWholePictureOfEveryKeyFrameOnlyCodecShows)
{
    const struct {
        const char* name;
        const char* file;
        clip_coding coding;
        int32_t w, h;
    } cases[] = {
        {"mjpeg avi", "j.avi", intra_coding("avi", "mjpeg"), kW, kH},
        {"mjpeg mov", "j.mov", intra_coding("mov", "mjpeg"), kW, kH},
        {"mjpeg avi without Huffman tables", "t.avi",
         intra_coding("avi", "mjpeg", "huffman=default", nullptr, jpeg_without_tables), kW, kH},
        {"mjpeg avi padded after the end", "p.avi", intra_coding("avi", "mjpeg", nullptr, nullptr, jpeg_padded), kW,
         kH},
        {"mjpeg avi without an end", "u.avi", intra_coding("avi", "mjpeg", nullptr, nullptr, jpeg_unended), kW, kH},
        {"tiff mov deflate rgb24", "t.mov", intra_coding("mov", "tiff", "compression_algo=deflate", "rgb24"), kW, kH},
        {"tiff matroska deflate rgb24", "t.mkv", intra_coding("matroska", "tiff", "compression_algo=deflate", "rgb24"),
         kW, kH},
        {"tiff mov packbits", "k.mov", intra_coding("mov", "tiff", "compression_algo=packbits"), kW, kH},
        {"png mov", "n.mov", intra_coding("mov", "png"), kW, kH},
        {"png matroska", "n.mkv", intra_coding("matroska", "png"), kW, kH},
        {"qtrle mov", "q.mov", intra_coding("mov", "qtrle"), kW, kH},
        {"prores mov", "r.mov", intra_coding("mov", "prores_ks"), kW, kH},
        {"dnxhr mov", "d.mov", intra_coding("mov", "dnxhd", "profile=dnxhr_lb", "yuv422p"), 256, 128},
        {"ffv1 matroska", "f.mkv", intra_coding("matroska", "ffv1"), kW, kH},
        {"huffyuv avi", "h.avi", intra_coding("avi", "huffyuv"), kW, kH},
        {"utvideo avi", "v.avi", intra_coding("avi", "utvideo"), kW, kH},
        {"jpeg2000 mov", "2.mov", intra_coding("mov", "jpeg2000"), kW, kH},
        {"jpegls avi", "l.avi", intra_coding("avi", "jpegls"), kW, kH},
        {"rawvideo avi", "w.avi", intra_coding("avi", "rawvideo"), kW, kH},
    };
    const int32_t frames = 12;
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // The number in the top left corner of a larger frame.
        const clip_pixel_fn numbered = [](int32_t n, int32_t x, int32_t y) {
            return x < kW && y < kH ? clip_numbered(n, x, y) : 0x181818u;
        };
        ASSERT_TRUE(clip_write_coded(k.file, k.coding, k.w, k.h, frames, kFps, numbered));
        if (k.coding.reshape == jpeg_without_tables) {
            const std::vector<uint8_t> b = get_file(k.file);
            const uint8_t dht[] = {0xFF, 0xC4};
            ASSERT_EQ(std::search(b.begin(), b.end(), dht, dht + 2), b.end()) << "a Huffman table is left";
        }
        plat_clip* c = open(k.file);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(info.length, frames);
        for (const int32_t n : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 4}) {
            const uint32_t* px = plat_clip_frame(c, n);
            EXPECT_EQ(px ? clip_number_of(px, k.w, k.h) : -2, n) << "frame " << n;
        }
        plat_clip_close(c);
    }
}

// An MP4 header over another clip's data (an H.264 clip's header and
// sample table, one key frame, an MPEG-4 clip's pictures at 320 x 240 in
// its data box): no sample is a picture. The clip opens with the header's
// 300 frames. Asked for its first frame, or backward from its end (a seek
// for any frame lands on the only key frame, the start), the first call
// that decodes itself reads the stream from its start to its end, finds no
// picture and says so, and every call after it gives none at once; through
// the worker, the calls give none until it says so.
TEST_F(ClipContainers, AHeaderOverAnotherClipsDataGivesNoPictureAndSaysSo)
{
    ASSERT_TRUE(clip_write_foreign_body("f.mp4", kW, kH, 300, clip_numbered, 250));
    const struct {
        bool backward;
        int64_t us;
        int32_t calls;   // the most calls before it says so
    } cases[] = {{false, 0, 1}, {false, 1000, 2000}, {true, 0, 1}, {true, 1000, 2000}};
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << (k.backward ? "backward, " : "forward, ") << k.us << " us");
        plat_clip* c = open("f.mp4");
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(info.length, 300);
        plat_clip_set_time(c, k.us);
        int32_t calls = 0;
        for (; calls < 2000 && !plat_clip_refused_frames(c); calls++)
            EXPECT_EQ(plat_clip_frame(c, k.backward ? info.length - 1 - calls % info.length : 0), nullptr);
        EXPECT_EQ(plat_clip_refused_frames(c), PLAT_CLIP_NO_PICTURE);
        EXPECT_LE(calls, k.calls);
        for (int32_t n : {0, 150, 299})
            EXPECT_EQ(plat_clip_frame(c, n), nullptr) << "frame " << n;
        plat_clip_close(c);
    }
}


// Every frame of an open clip, asked in three orders on fresh handles (no
// time set, an allowance that reaches any frame: each call gives its own):
// the last frame first then frames at random, forward from 0, and backward
// from the end. Each picture carries its own number.
void ClipContainers::every_frame_own_picture(const char* file, int32_t length)
{
    const clip_orders o = clip_orders_of(length, 60, 4321);
    EXPECT_EQ(play_own_pictures(file, o.last_first), "") << "the last, then at random";
    EXPECT_EQ(play_own_pictures(file, o.forward), "") << "forward";
    EXPECT_EQ(play_own_pictures(file, o.backward), "") << "backward";
}

// The name of the demuxer FFmpeg's probe picks for a file ("" none).
std::string probed_format(const char* path)
{
    AVFormatContext* fmt = nullptr;
    if (avformat_open_input(&fmt, path, nullptr, nullptr) < 0)
        return std::string();
    const std::string name = fmt->iformat->name;
    avformat_close_input(&fmt);
    return name;
}

// Raw MJPEG (JPEG pictures end to end, each with a JFIF header as cameras
// and FFmpeg's own tool write them) of 320 x 240, which the probe takes for
// a pipe of separate images: it opens as the clip it is, with its length,
// and every frame shows its own picture whichever way it is asked.
TEST_F(ClipContainers, ARawMjpegClipOfLargePicturesOpensAndGivesEveryFrame)
{
    const int32_t frames = 50;
    clip_coding k{"mjpeg", "mjpeg", 1, 0};
    k.codec_options = "aspect=1:1";   // a sample aspect ratio: the encoder writes the JFIF header
    ASSERT_TRUE(clip_write_coded("r.mjpeg", k, kGrainW, kGrainH, frames, kFps, clip_grained));
    ASSERT_EQ(probed_format("r.mjpeg"), "jpeg_pipe");
    plat_clip* c = nullptr;
    ASSERT_EQ(plat_clip_open("r.mjpeg", &c, &info), PLAT_CLIP_OK);
    EXPECT_EQ(info.length, frames);
    EXPECT_EQ(info.width, kGrainW);
    EXPECT_EQ(info.height, kGrainH);
    EXPECT_DOUBLE_EQ(info.fps, kFps);
    plat_clip_close(c);
    every_frame_own_picture("r.mjpeg", frames);
}

// H.264 (and MPEG-4) in an MPEG program stream at 60 frames a second: a
// packet of the stream times the first picture that begins in it. Small
// pictures (the numbered frames, 64 x 48) go many to a packet, most of them
// untimed, key frames too; larger ones (320 x 240) a few to a packet, and
// the library's own cutting gave a packet's times to the picture before
// the one they belong to (and its guess of the rate from the few times
// could be 5/4). Every clip opens with its length and rate, and every
// frame shows its own picture: the last first then at random, forward
// from 0, and backward from the end.
TEST_F(ClipContainers, H264InAProgramStreamGivesEveryFrameItsOwnPicture)
{
    const struct {
        const char* name;
        clip_coding coding;
        int32_t w, h;
    } cases[] = {
        {"h264, key frames alone", {"vob", "libx264", 1, 0}, kW, kH},
        {"h264, a key frame every 12, B-frames", {"vob", "libx264", 12, 2}, kW, kH},
        {"h264, one key frame", {"vob", "libx264", 250, 2}, kW, kH},
        {"h264, one key frame, 320 x 240", {"vob", "libx264", 250, 2}, kGrainW, kGrainH},
        {"mpeg4, key frames alone", {"mpeg", "mpeg4", 1, 0}, kW, kH},
    };
    const int32_t frames = 180, fps = 60;
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        clip_coding coding = k.coding;
        coding.bit_rate = 0;   // the encoder's own quality
        coding.qmax = 0;
        ASSERT_TRUE(clip_write_coded("h.mpg", coding, k.w, k.h, frames, fps, clip_grained));
        plat_clip* c = nullptr;
        ASSERT_EQ(plat_clip_open("h.mpg", &c, &info), PLAT_CLIP_OK);
        plat_clip_close(c);
        EXPECT_EQ(info.length, frames);
        EXPECT_DOUBLE_EQ(info.fps, fps);
        every_frame_own_picture("h.mpg", frames);
    }
}

// H.264 and HEVC in a program stream whose system packets split a
// picture's start code of four bytes, its first zero ending one packet and
// the next beginning with the other three and carrying the times of the
// picture after it: the picture is the first packet's, and every frame
// shows its own picture in the three orders. (The writer's packet size is
// looked for that makes such a split at a timed packet: 64 x 48 pictures
// of grain, many start codes to a packet.)
TEST_F(ClipContainers, AStartCodeSplitBetweenSystemPacketsBelongsToThePictureItBegins)
{
    for (const char* codec : {"libx264", "libx265"}) {
        if (!avcodec_find_encoder_by_name(codec))
            continue;
        SCOPED_TRACE(codec);
        const int32_t frames = 120;
        clip_coding coding{"vob", codec, 12, 3};
        if (!strcmp(codec, "libx265"))
            coding.codec_options = kX265Closed;
        std::string options;
        int32_t size = 0;
        for (int32_t s = 400; s < 2000 && size == 0; s += 3) {
            options = "packetsize=" + std::to_string(s);
            coding.muxer_options = options.c_str();
            ASSERT_TRUE(clip_write_coded("s.mpg", coding, 64, 48, frames, kFps, clip_grained));
            if (split_start_codes(test_read_file("s.mpg")) > 0)
                size = s;
        }
        ASSERT_GT(size, 0) << "no packet size splits a start code";
        every_frame_own_picture("s.mpg", frames);
    }
}

// H.264 in a program stream, 160 x 112 at 60 frames a second with B-frames,
// decoded on four codec threads (as many as the machine's cores allow):
// its last pictures come out as the decoder is drained, untimed, and are
// numbered on from the picture before them (taking the time of the
// packet's showing that came last, the last frame showed a picture three
// before it). Every frame shows its own picture in the three orders.
TEST_F(ClipContainers, AProgramStreamDrainedOnFourThreadsShowsItsLastPictures)
{
    const int32_t frames = 180, fps = 60;
    clip_coding coding{"vob", "libx264", 12, 2};
    coding.bit_rate = 0;
    coding.qmax = 0;
    ASSERT_TRUE(clip_write_coded("d.mpg", coding, 160, 112, frames, fps, clip_grained));
#if !defined(__SANITIZE_THREAD__)
    plat_clip_set_threads_max(4);
#endif
    plat_clip* c = nullptr;
    ASSERT_EQ(plat_clip_open("d.mpg", &c, &info), PLAT_CLIP_OK);
    plat_clip_close(c);
    EXPECT_EQ(info.length, frames);
    every_frame_own_picture("d.mpg", frames);
}

// MPEG-1 video of key frames alone in a program stream of large pictures,
// sought: the library's parser gives the first picture after a seek no
// time, and the count of pictures must begin at the noted key frame that
// picture is (the table has the program streams of small pictures).
TEST_F(ClipContainers, AProgramStreamSoughtCountsItsPicturesFromTheNotedKeyFrame)
{
    const int32_t frames = 120;
    // The muxer complains of its buffer for every large picture at this
    // rate (which packs the pictures as the case needs): its lines are let go.
    plat_av_log_set_writer([](const char*) {});
    const bool written =
        clip_write_coded("l.mpg", clip_coding{"mpeg", "mpeg1video", 1, 0}, kGrainW, kGrainH, frames, 60, clip_grained);
    plat_av_log_set_writer(nullptr);
    ASSERT_TRUE(written);
    plat_clip* c = nullptr;
    plat_clip_info info{};
    ASSERT_EQ(plat_clip_open("l.mpg", &c, &info), PLAT_CLIP_OK);
    plat_clip_close(c);
    ASSERT_EQ(info.length, frames);

    const clip_orders o = clip_orders_of(frames, 30, 12345);
    EXPECT_EQ(play_own_pictures("l.mpg", o.forward), "") << "forward";
    EXPECT_EQ(play_own_pictures("l.mpg", o.backward), "") << "backward";
    EXPECT_EQ(play_own_pictures("l.mpg", o.last_first), "") << "the last frame, then at random";
}

}  // namespace
