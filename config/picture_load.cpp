#include "config/picture_load.h"

#include <cstdlib>

#include "app/engine_state.h"

void dpack_picture_free(picture* pic)
{
    // A record without pixels has nothing to give back to the count.
    if (!pic->pixels)
        return;
    free(pic->pixels);
    size_t bytes = pic_buffer_bytes(pic->kind, pic->width, pic->height);
    if (bytes != SIZE_MAX)
        loaded_bytes.fetch_sub((int64_t)bytes);
    pic->pixels = nullptr;
}
