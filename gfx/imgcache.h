// The image cache: the catalogue of pictures that sources loaded, each under a
// name and the name of the source that added it, with a 32 x 24 thumbnail.
// The cache does not own the pictures; it owns its entries, the copies of the
// texts and the thumbnails (all thumbnails' pixels lie in one block the cache
// keeps). Nothing is ever removed.
//
// Additions are serialised; readers on any thread take no lock: an entry is
// complete before the count that publishes it grows.
#pragma once
#include <atomic>
#include <cstdint>

#include "gfx/picture.h"

#define IMGCACHE_MAX 1024
#define IMGCACHE_THUMB_W 32
#define IMGCACHE_THUMB_H 24
#define IMGCACHE_THUMB_BYTES (IMGCACHE_THUMB_W * IMGCACHE_THUMB_H * 4)

struct imgcache_entry {
    picture* pic;                // not owned
    picture thumb;               // 32 x 24, same kind as pic; pixels in the cache's block
    std::atomic<uint8_t> used;   // set when found by name
    char* name;                  // copies, in the entry's own block
    char* source;
};

extern picture gfx_noise_pic;

// Appends an entry; 1, or 0 when the cache is full or there is no picture.
int gfx_imgcache_add(picture* pic, const char* name, const char* source);
int gfx_imgcache_count();
// The picture of entry min(index, count - 1); null when the cache is empty or
// the index is negative.
picture* gfx_imgcache_get(int index);
// The thumbnail of an entry; null outside 0..count - 1.
picture* gfx_imgcache_thumb(int index);
// The first entry named exactly so (marked used), or null.
picture* gfx_imgcache_find(const char* name);
// The name of the first entry holding the picture, or "unknown".
const char* gfx_imgcache_name_of(const picture* pic);
// Entries added by a source other than the given one: their number, and the
// picture of the n-th of them in adding order (null when there are n or fewer).
int gfx_imgcache_count_other(const char* source);
picture* gfx_imgcache_nth_other(int n, const char* source);
// When the cache is empty, adds a render-size noise picture as "<generated>"
// from "<engine>", so that it is never empty afterwards.
void gfx_imgcache_add_noise();
// Logs every entry never found by name.
void gfx_imgcache_report_unused();

// Test seam: drops every entry (the system itself never removes one); the
// thumbnails' block is kept for the next entries. No other thread may use the
// cache meanwhile.
void gfx_imgcache_clear();
