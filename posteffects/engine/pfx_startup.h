// Steps of the posteffects start-up kept in files of their own.
#pragma once

// Loads the offset picture pairs of the offset list, with their thumbnails
// and full-strength displacement tables; releases earlier ones first.
void pfx_offset_pairs_load();
// Loads the fonts of the font list; releases earlier ones first.
void pfx_font_list_load();
