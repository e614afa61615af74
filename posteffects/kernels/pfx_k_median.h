// The median effect's kernel: a one-dimensional median of length
// 2 level + 1 along every row or every column, per byte (alpha included),
// with a constant 0 border, then the border mirror fills.
#pragma once
#include <cstdint>

enum pfx_median_type {
    PFX_MEDIAN_HOR = 0,   // along rows
    PFX_MEDIAN_VER = 1,   // along columns (any value but 0)
};

// dst (written whole) = the filtered src. With level L brought into
// 1 .. min(127, (dimension - 2) / 3) (W for "hor", H for "ver"), columns
// (rows) L .. dimension - L - 2 take the median of their window, places
// outside that range counting as 0, and the bands beyond get
// pfx_k_mirror_cols (pfx_k_mirror_rows) with n = 2L + 1. src may serve as
// work space (its content is then lost): always for "ver", and for "hor" at
// levels 3 .. PFX_MEDIAN_SORTED. A level below 1, or a frame too small
// for level 1, makes dst a copy of src. Nothing for null or shared frames.
void pfx_k_median(uint32_t* dst, uint32_t* src, int32_t level, int32_t type);
