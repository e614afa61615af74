// The difference histogram job.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/log.h"
#include "config/picture_load.h"
#include "config/tga.h"
#include "gui/tools/tool_difhisto.h"

// Decodes the numbered frames in order, averages the absolute channel differences between
// neighbours into three arrays indexed by frame number, and plots those arrays as one picture
// column per frame. The arrays are cleared before reading, so when the frames end early the
// remaining columns are drawn from zeros. While reading, at most two decoded pictures are held,
// the current one and its predecessor.
int32_t dif_r[DIFHISTO_FRAMES];
int32_t dif_b[DIFHISTO_FRAMES];
int32_t dif_g[DIFHISTO_FRAMES];

#define BAR_ROWS 256

// Frame i, decoded as B, G, R, A; false when missing or unreadable.
static bool read_frame(int32_t i, picture* pic)
{
    char name[64];
    snprintf(name, sizeof name, DIFHISTO_FRAME_NAME, i);
    log_printf("process %s", name);
    size_t len = 0;
    uint8_t* data = picture_file_bytes(name, 0, &len);
    *pic = picture{};
    bool ok = data && stb_picture_decode_rgba(data, len, pic) == 0;
    free(data);
    if (!ok)
        log_printf("errrorr %s", name);
    return ok;
}

// Needs two pictures of equal size with at least one pixel. read_frames checks both first;
// otherwise the loop could run past prev or the division by n would be by zero.
static void compare(int32_t i, const picture* cur, const picture* prev)
{
    const size_t n = (size_t)cur->width * (size_t)cur->height;
    const uint8_t* a = (const uint8_t*)cur->pixels;
    const uint8_t* b = (const uint8_t*)prev->pixels;
    int64_t sum[3] = {0, 0, 0};   // B, G, R
    for (size_t p = 0; p < n * 4; p += 4)
        for (int c = 0; c < 3; c++)
            sum[c] += abs(a[p + c] - b[p + c]);
    // The division drops the fraction: red differences of 10 and 5 over two pixels sum to 15 and
    // store 7. Each mean lies in 0..255.
    dif_r[i] = (int32_t)(sum[2] / (int64_t)n);
    dif_b[i] = (int32_t)(sum[0] / (int64_t)n);
    dif_g[i] = (int32_t)(sum[1] / (int64_t)n);
    log_msg("%d %d %d", dif_r[i], dif_b[i], dif_g[i]);
}

static void read_frames()
{
    picture prev{};
    for (int32_t i = 0; i < DIFHISTO_FRAMES; i++) {
        picture cur{};
        if (!read_frame(i, &cur))
            break;
        log_msg("res %d %d", cur.width, cur.height);
        // A frame of another size (or none) ends the reading as a missing one.
        if (cur.width < 1 || cur.height < 1 ||
            (prev.pixels && (cur.width != prev.width || cur.height != prev.height))) {
            char name[64];
            snprintf(name, sizeof name, DIFHISTO_FRAME_NAME, i);
            log_printf("errrorr %s", name);
            free(cur.pixels);
            break;
        }
        if (prev.pixels)
            compare(i, &cur, &prev);
        free(prev.pixels);
        // Ownership of the pixels passes to prev here, so cur must not be freed as well.
        prev = cur;
    }
    free(prev.pixels);
}

static void draw(uint32_t* px)
{
    for (int32_t i = 0; i < DIFHISTO_FRAMES; i++) {
        // The test is k <= value, so a mean of 0 still lights the bottom row and 255 fills the
        // whole 256 rows.
        for (int32_t k = 0; k < BAR_ROWS; k++) {
            uint32_t v = 0;
            if (k <= dif_r[i])
                v |= 0xFFu << 16;
            if (k <= dif_b[i])
                v |= 0xFFu << 8;
            if (k <= dif_g[i])
                v |= 0xFFu;
            // Rows are stored upside down against k: k = 0 lands in row 255, k = 255 in row 0.
            px[(size_t)(BAR_ROWS - 1 - k) * DIFHISTO_FRAMES + i] = v;
        }
        const uint32_t strip = (uint32_t)(dif_r[i] & 0xFF) << 16 | (uint32_t)(dif_b[i] & 0xFF) << 8 |
                               (uint32_t)(dif_g[i] & 0xFF);
        for (int32_t y = BAR_ROWS; y < DIFHISTO_HEIGHT; y++)
            px[(size_t)y * DIFHISTO_FRAMES + i] = strip;
    }
}

void tool_difhisto_run()
{
    memset(dif_r, 0, sizeof dif_r);
    memset(dif_b, 0, sizeof dif_b);
    memset(dif_g, 0, sizeof dif_g);
    // Frame 0 has no predecessor and compare is never called for it, so this value stays and gives
    // a full red bar in the first column.
    dif_r[0] = 255;
    read_frames();
    log_msg("saving results");
    uint32_t* px = (uint32_t*)calloc((size_t)DIFHISTO_FRAMES * DIFHISTO_HEIGHT, sizeof(uint32_t));
    if (!px) {
        log_msg("difhisto: no memory for the picture");
        return;
    }
    draw(px);
    log_msg("saving to disk");
    tga_save(DIFHISTO_OUTPUT, px, DIFHISTO_FRAMES, DIFHISTO_HEIGHT, 2, 0);
    free(px);
}
