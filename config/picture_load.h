// Pictures read by name: from the data pack, else loose under "dat/".
#pragma once
#include "gfx/picture.h"

// Releases the pixel buffer to the plain heap and takes its size off
// loaded_bytes; the palette buffers stay.
void dpack_picture_free(picture* pic);
