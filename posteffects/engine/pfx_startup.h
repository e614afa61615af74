// Steps of the posteffects start-up kept in files of their own.
#pragma once
#include <cstdint>

#include "posteffects/pfx_buffers.h"

// Loads the offset picture pairs of the offset list, with their thumbnails
// and full-strength displacement tables; releases earlier ones first.
void pfx_offset_pairs_load();
// The full-strength smoothed tables of pairs[0 .. count - 1] (each into its
// own pair's table), on up to threads threads side by side, the caller's
// among them: the same bytes for any number of threads.
void pfx_offset_tables_build(pfx_offset_pair* pairs, int32_t count, int32_t threads);
// Loads the fonts of the font list; releases earlier ones first.
void pfx_font_list_load();
