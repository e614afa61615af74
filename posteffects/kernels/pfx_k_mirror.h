// Border mirror fills: a filter of odd width n = 2h + 1 run only over the
// inner part of each row (or column) leaves bands at both ends; these close
// them by mirroring the nearest filtered pixels outward, in place on a
// render-size frame, whole pixels (alpha included).
#pragma once
#include <cstdint>

// In every row, pixel h - 1 - j takes pixel h + j (j = 0..h-1), then pixel
// W - h - 1 + j takes pixel W - h - 2 - j (j = 0..h): both bands mirror with
// the edge pixel repeated, the right band one wider. n 0 or 1 sets only the
// last pixel. Nothing for a null frame, a negative n or W < 2h + 2.
void pfx_k_mirror_cols(uint32_t* frame, int32_t n);

// Row k takes row n - 1 - k (k = 0..h-1), then row H - 1 - k takes row
// H - n - 1 + k (k = 0..h), whole rows. For odd n the top axis is row h
// itself (not repeated) and row H - h - 1 repeats row H - h - 2. n 0 or 1
// sets only the last row. Nothing for a null frame, a negative n or
// H < n + 1.
void pfx_k_mirror_rows(uint32_t* frame, int32_t n);
