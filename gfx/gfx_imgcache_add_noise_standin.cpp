// Stand-in until the image cache is built.
#include "gfx/imgcache.h"

void gfx_imgcache_add_noise() {}
