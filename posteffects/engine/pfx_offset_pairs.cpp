// The offset picture pairs of the offset list.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "app/engine_state.h"
#include "app/mem.h"
#include "config/list_file.h"
#include "config/picture_load.h"
#include "platform/plat_clock.h"
#include "platform/plat_thread.h"
#include "posteffects/engine/pfx_startup.h"
#include "posteffects/pfx_maps.h"

#define OFFSET_FOLDER "zelvane\\posteffects\\offset\\"
#define OFFSET_NAME_MAX 261   // 260 characters and the end

static void release_pair(pfx_offset_pair* p)
{
    dpack_picture_release(&p->first);
    dpack_picture_release(&p->second);
    dpack_picture_release(&p->thumb);
    free(p->table);
    p->table = nullptr;
}

// One picture of a pair at the frame size: kept only when it is 8-bit.
static int load_plane(const char* file, picture* pic)
{
    char path[512];
    if (!file[0] || snprintf(path, sizeof path, OFFSET_FOLDER "%s", file) >= (int)sizeof path)
        return 0;
    if (dpack_load_picture(path, pic, frame_width, frame_height) == 0 && pic->pixels && pic->kind == PIC_8BIT &&
        pic->width == frame_width && pic->height == frame_height)
        return 1;
    dpack_picture_release(pic);
    return 0;
}

// A byte of an 8-bit picture, the position brought into the picture (the
// sampling grid is laid out for 640 x 480).
static int32_t sample(const picture* p, int32_t x, int32_t y)
{
    x = x < p->width ? x : p->width - 1;
    y = y < p->height ? y : p->height - 1;
    return pic_px8(p)[(size_t)y * p->width + x];
}

// The window's 32 x 24 thumbnail: a fold of the two pictures' coarse values.
static void make_thumb(pfx_offset_pair* p)
{
    if (!gfx_pic_create8(&p->thumb, PFX_OFFSET_THUMB_W, PFX_OFFSET_THUMB_H))
        return;
    uint8_t* out = pic_px8(&p->thumb);
    for (int32_t ty = 0; ty < PFX_OFFSET_THUMB_H; ty++) {
        for (int32_t tx = 0; tx < PFX_OFFSET_THUMB_W; tx++) {
            const int32_t x = 20 * tx, y = 20 * ty;
            int32_t m = sample(&p->first, x, y) * 31 / 255 + sample(&p->first, x + 10, y + 10) * 31 / 255;
            int32_t n = (sample(&p->second, x, y) * 23 / 255 + sample(&p->second, x + 10, y + 10) * 23 / 255) / 2;
            int32_t g = (m / 2) % 16;
            g = g < 8 ? g : 15 - g;
            int32_t h = n < 12 ? n : 23 - n;
            out[ty * PFX_OFFSET_THUMB_W + tx] = (uint8_t)(g * 128 / 7 + h * 127 / 11);
        }
    }
}

void pfx_offset_pairs_load()
{
    for (pfx_offset_pair& p : pfx_offset_pairs)
        release_pair(&p);
    pfx_offset_count = 0;
    char file1[OFFSET_NAME_MAX], file2[OFFSET_NAME_MAX];
    const list_field fields[] = {
        {LIST_FIELD_QTEXT, "file1", file1, 0, 0, OFFSET_NAME_MAX},
        {LIST_FIELD_QTEXT, "file2", file2, 0, 0, OFFSET_NAME_MAX},
        {LIST_FIELD_END, nullptr, nullptr, 0, 0, 0},
    };
    list_file list = file_list_desc("POSTEFFECTS-OFFSET", OFFSET_FOLDER, "list.txt", PFX_OFFSET_PAIRS_MAX);
    if (file_list_open(&list)) {
        const size_t pixels = engine_frame_pixels();
        // A row without its second name is refused, not given the last row's.
        while (file1[0] = 0, file2[0] = 0, file_list_next(&list, fields)) {
            if (pfx_offset_count >= PFX_OFFSET_PAIRS_MAX)
                break;
            pfx_offset_pair* p = &pfx_offset_pairs[pfx_offset_count];
            if (!load_plane(file1, &p->first))
                continue;
            if (!load_plane(file2, &p->second) || !mem_alloc(&p->table, pixels * 4, 1)) {
                release_pair(p);
                continue;
            }
            make_thumb(p);
            plat_sleep_ms(1);
            pfx_offset_count++;
            plat_sleep_ms(1);
        }
    }
    file_list_close(&list);
    pfx_offset_tables_build(pfx_offset_pairs, pfx_offset_count, plat_cpu_count());
}

// The pairs to build and the next one nobody has taken yet. Each pair's
// table is written by the one thread that took it; the pictures are only
// read.
struct table_job {
    pfx_offset_pair* pairs;
    int32_t count;
    std::atomic<int32_t> next;
};

static int table_worker(void* arg)
{
    table_job* job = (table_job*)arg;
    for (int32_t i = job->next.fetch_add(1); i < job->count; i = job->next.fetch_add(1))
        offset_table_build(&job->pairs[i], job->pairs[i].table, 255, 1);
    return 0;
}

void pfx_offset_tables_build(pfx_offset_pair* pairs, int32_t count, int32_t threads)
{
    if (!pairs || count <= 0)
        return;
    table_job job{pairs, count, {0}};
    plat_thread helpers[PFX_OFFSET_PAIRS_MAX]{};
    const int32_t wanted = std::min({threads, count, (int32_t)PFX_OFFSET_PAIRS_MAX}) - 1;
    int32_t started = 0;
    // A helper that cannot start leaves its pairs to the others.
    while (started < wanted && plat_thread_start(&helpers[started], table_worker, &job) == 0)
        started++;
    table_worker(&job);
    for (int32_t i = 0; i < started; i++)
        plat_thread_join(&helpers[i]);
}
