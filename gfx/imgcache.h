// The image cache.
#pragma once

// Adds a generated picture when the cache is empty.
void gfx_imgcache_add_noise();
