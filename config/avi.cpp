/*
 * Writes an uncompressed AVI one frame at a time, with the running recording held in global state.
 * avi_open writes a provisional header, avi_write_frame appends flipped 24-bit frames at the
 * current file position, and avi_close adds the index and corrects the header. The frame count is
 * unknown until the end, so the header's sizes hold only after avi_close. A non-null avi_file
 * marks a running recording, and each of the three calls tests it first.
 */
#include "config/avi.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <sys/types.h>

#include "app/engine_state.h"
#include "app/mem.h"
#include "platform/plat_endian.h"
#include "platform/plat_path.h"

int32_t avi_frames;
int32_t avi_frame_bytes;
FILE* avi_file;
int32_t avi_width;
int32_t avi_height;
int32_t avi_fps;
uint8_t* avi_buffer;

#define AVI_FPS_MAX 1000
#define AVI_CHUNK_HEAD 8
#define AVI_INDEX_ENTRY 16

static void avi_put_word(uint8_t* at, const char* four)
{
    memcpy(at, four, 4);
}

// The 2048-byte header of a recording of the given frame size. The counts
// and the frame period hold the values of a 3-frame recording at 25 frames
// per second until avi_close rewrites them.
static void avi_header(uint8_t* h, uint32_t width, uint32_t height)
{
    uint32_t image = width * height * 3;
    memset(h, 0, AVI_HEADER_BYTES);
    avi_put_word(h + 0, "RIFF");
    // Provisional, like the movi size below: both fit three frames of 192,000 bytes, 3 x (192000 +
    // 24) + 2048 = 578120, whatever the real frame size.
    plat_put_le32(h + 4, 578120);
    avi_put_word(h + 8, "AVI ");
    avi_put_word(h + 12, "LIST");
    // A size counts the bytes after its own field: 20 + 192 = 212, where JUNK starts. Moving a
    // field means redoing these sums.
    plat_put_le32(h + 16, 192);
    avi_put_word(h + 20, "hdrl");
    avi_put_word(h + 24, "avih");
    plat_put_le32(h + 28, 56);
    plat_put_le32(h + 32, 40000);
    plat_put_le32(h + 44, 0x810);  // has an index, trust the chunk type
    plat_put_le32(h + 48, 3);
    plat_put_le32(h + 56, 1);
    plat_put_le32(h + 60, image);
    plat_put_le32(h + 64, width);
    plat_put_le32(h + 68, height);
    avi_put_word(h + 88, "LIST");
    plat_put_le32(h + 92, 116);
    avi_put_word(h + 96, "strl");
    avi_put_word(h + 100, "strh");
    plat_put_le32(h + 104, 56);
    avi_put_word(h + 108, "vids");
    avi_put_word(h + 112, "DIB ");
    // The frame rate is the next value divided by this one, 1000000 / 40000 = 25; avi_close
    // replaces only this one.
    plat_put_le32(h + 128, 40000);
    plat_put_le32(h + 132, 1000000);
    plat_put_le32(h + 140, 3);
    plat_put_le32(h + 144, image);
    plat_put_le32(h + 148, 8500);
    plat_put_le16(h + 160, width);
    plat_put_le16(h + 162, height);
    avi_put_word(h + 164, "strf");
    plat_put_le32(h + 168, 40);
    plat_put_le32(h + 172, 40);
    plat_put_le32(h + 176, width);
    plat_put_le32(h + 180, height);  // positive: bottom row first
    plat_put_le16(h + 184, 1);
    plat_put_le16(h + 186, 24);
    plat_put_le32(h + 192, image);
    avi_put_word(h + 212, "JUNK");
    // Fills the gap up to the movi list, 212 + 8 + 1816 = 2036, so the first frame chunk lands at
    // 2048.
    plat_put_le32(h + 216, 1816);
    avi_put_word(h + 2036, "LIST");
    plat_put_le32(h + 2040, 576028);
    avi_put_word(h + 2044, "movi");
}

int avi_open(const char* name, int32_t width, int32_t height, int32_t fps)
{
    if (avi_file || !name)
        return -1;
    if (width < FRAME_SIZE_MIN || width > FRAME_SIZE_MAX || width % 4 != 0 || height < FRAME_SIZE_MIN ||
        height > FRAME_SIZE_MAX || fps < 1 || fps > AVI_FPS_MAX)
        return -1;
    char path[PLAT_PATH_MAX];
    if (plat_path_resolve(name, path, sizeof path) != 0)
        return -1;
    size_t frame_bytes = (size_t)width * (size_t)height * 3;
    uint8_t* buffer = nullptr;
    // Allocated before fopen, because "wb" empties an existing file and a refused allocation
    // should leave it alone.
    if (!mem_alloc(&buffer, frame_bytes, 0))
        return -1;
    FILE* f = fopen(path, "wb");
    uint8_t header[AVI_HEADER_BYTES];
    avi_header(header, (uint32_t)width, (uint32_t)height);
    if (!f || fwrite(header, 1, sizeof header, f) != sizeof header) {
        if (f)
            fclose(f);
        free(buffer);
        return -1;
    }
    // The state changes only after every step has succeeded, so a failed open leaves no recording
    // running.
    avi_file = f;
    avi_buffer = buffer;
    avi_frames = 0;
    avi_frame_bytes = (int32_t)frame_bytes;
    avi_width = width;
    avi_height = height;
    avi_fps = fps;
    return 0;
}

int32_t avi_write_frame(const uint32_t* pixels, int32_t stride)
{
    if (!avi_file || !pixels)
        return 0;
    // Every size in the header is a 32-bit count: refuse the frame that
    // would carry the file beyond them.
    int64_t riff = ((int64_t)avi_frame_bytes + AVI_CHUNK_HEAD + AVI_INDEX_ENTRY) * ((int64_t)avi_frames + 1) +
                   AVI_HEADER_BYTES;
    // The sum includes the frame about to be added and is made in 64 bits, so it cannot wrap
    // before the test. At 1920 x 1080 a frame takes 6,220,824 bytes with its head and index entry,
    // so 345 fit.
    if (riff > INT32_MAX)
        return 0;

    const uint8_t* src = (const uint8_t*)pixels;
    for (int32_t y = 0; y < avi_height; y++) {
        const uint8_t* s = src + (ptrdiff_t)y * stride;
        // Source row 0 goes to the last row of the buffer. Rows need no padding, since a width
        // divisible by 4 gives a row length divisible by 4.
        uint8_t* d = avi_buffer + (size_t)(avi_height - 1 - y) * avi_width * 3;
        for (int32_t x = 0; x < avi_width; x++, s += 4, d += 3) {
            d[0] = s[0];
            d[1] = s[1];
            d[2] = s[2];
        }
    }

    uint8_t head[AVI_CHUNK_HEAD];
    avi_put_word(head, "00db");
    plat_put_le32(head + 4, (uint32_t)avi_frame_bytes);
    // Taken before the chunk head, so that a failed write rewinds over head and pixels together.
    off_t at = ftello(avi_file);
    size_t written = 0;
    if (fwrite(head, 1, sizeof head, avi_file) == sizeof head)
        written = fwrite(avi_buffer, 1, (size_t)avi_frame_bytes, avi_file);
    if (written != (size_t)avi_frame_bytes) {
        // Take the partial chunk back so that the frames written stay a
        // well-formed recording.
        clearerr(avi_file);
        fseeko(avi_file, at, SEEK_SET);
        return (int32_t)written;
    }
    avi_frames++;
    return (int32_t)written;
}

// Leaves the file position inside the header, so it may run only after the index is written.
static void avi_patch(long at, uint32_t v)
{
    uint8_t b[4];
    plat_put_le32(b, v);
    if (fseek(avi_file, at, SEEK_SET) == 0)
        fwrite(b, 1, 4, avi_file);
}

void avi_close()
{
    if (!avi_file)
        return;
    uint32_t frames = (uint32_t)avi_frames;
    uint32_t frame_bytes = (uint32_t)avi_frame_bytes;
    uint8_t rec[AVI_INDEX_ENTRY];
    avi_put_word(rec, "idx1");
    plat_put_le32(rec + 4, AVI_INDEX_ENTRY * frames);
    // Only the id and size go out here; the 16-byte record is then reused for the entries.
    fwrite(rec, 1, AVI_CHUNK_HEAD, avi_file);
    for (uint32_t i = 0; i < frames; i++) {
        avi_put_word(rec, "00db");
        plat_put_le32(rec + 4, 0x10);  // key frame
        // Offsets count from the "movi" word at 2044, so frame 0 at 2048 gets 4.
        plat_put_le32(rec + 8, 4 + i * (frame_bytes + AVI_CHUNK_HEAD));
        plat_put_le32(rec + 12, frame_bytes);
        fwrite(rec, 1, sizeof rec, avi_file);
    }
    // Whole microseconds, rounded down: 30 frames per second gives 33333.
    uint32_t period = 1000000 / (uint32_t)avi_fps;
    // The RIFF size leaves out its own 8-byte head, which cancels the 8 bytes of the idx1 head.
    avi_patch(4, (frame_bytes + AVI_CHUNK_HEAD + AVI_INDEX_ENTRY) * frames + AVI_HEADER_BYTES);
    avi_patch(32, period);
    avi_patch(128, period);
    avi_patch(2040, (frame_bytes + AVI_CHUNK_HEAD) * frames + 4);
    avi_patch(48, frames);
    avi_patch(140, frames);
    fclose(avi_file);
    avi_file = nullptr;
    free(avi_buffer);
    avi_buffer = nullptr;
}
