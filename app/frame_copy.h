// Output frame copies and the preview-size downscalers and fitters.
//
// Frames are 32-bit pixels (bytes B, G, R, A) stored row after row; the
// render-size members read frame_width x frame_height pixels. Destination
// pitches are in bytes. Bars are destination rows cleared to zero bytes.
#pragma once
#include <cstdint>

// Copies width x height pixels from a source of src_stride pixels a row into
// a destination of pitch bytes a row; what lies between the rows' ends in the
// destination stays untouched. Nothing for a size below 1.
void frame_copy_rows(uint8_t* dst, int32_t pitch, const uint32_t* src, int32_t src_stride, int32_t width,
                     int32_t height);
// The render-size frame into a destination of at least that size.
void frame_copy_to_surface(uint8_t* dst, const uint32_t* src, int32_t pitch);

// Fixed-size members: (source, destination, destination pitch). The source
// has the size in the name's "from" part (720: 1280 x 720, 1080: 1920 x 1080,
// 480: 640 x 480, 600: 800 x 600), packed; "pairs" members take two
// neighbouring source pixels every few columns, "avg" members the byte-wise
// average of four source pixels. Wide sources get bars above and below.
void frame_320_from_720_pairs(const uint32_t* src, uint8_t* dst, int32_t pitch);
void frame_320_from_1080_pairs(const uint32_t* src, uint8_t* dst, int32_t pitch);
void frame_320_from_480_pairs(const uint32_t* src, uint8_t* dst, int32_t pitch);
void frame_320_from_600_pairs(const uint32_t* src, uint8_t* dst, int32_t pitch);
void frame_320_from_720_avg(const uint32_t* src, uint8_t* dst, int32_t pitch);
void frame_320_from_1080_avg(const uint32_t* src, uint8_t* dst, int32_t pitch);
void frame_160_from_720_avg(const uint32_t* src, uint8_t* dst, int32_t pitch);
void frame_160_from_1080_avg(const uint32_t* src, uint8_t* dst, int32_t pitch);
void frame_160_from_480_avg(const uint32_t* src, uint8_t* dst, int32_t pitch);
void frame_160_from_600_avg(const uint32_t* src, uint8_t* dst, int32_t pitch);
void frame_640_from_720_avg(const uint32_t* src, uint8_t* dst, int32_t pitch);
void frame_640_from_1080_avg(const uint32_t* src, uint8_t* dst, int32_t pitch);
void frame_320_from_480_avg(const uint32_t* src, uint8_t* dst, int32_t pitch);
void frame_320_from_600_avg(const uint32_t* src, uint8_t* dst, int32_t pitch);

// Nearest-pixel members over the render-size frame, stepping in 8.8 fixed
// point from the top-left corner.
// 640 x 480.
void frame_scale_640x480(const uint32_t* src, uint8_t* dst, int32_t pitch);
// Frame rows first_row .. last_row (kept inside the frame) to width x height.
void frame_scale_rows(const uint32_t* src, uint8_t* dst, int32_t width, int32_t height, int32_t first_row,
                      int32_t last_row, int32_t pitch);
// 1024 x 768 with the frame's aspect: bars above and below a lower image.
void frame_fit_1024x768(const uint32_t* src, uint8_t* dst, int32_t pitch);
// width x height with the frame's aspect: bars above and below a lower image,
// or a narrower image centred with the columns beside it untouched.
void frame_fit(const uint32_t* src, uint8_t* dst, int32_t width, int32_t height, int32_t pitch);
// A source 1024 pixels wide and frame_height rows high to width x the smaller
// of height and width / 1.3333 rows.
void frame_scale_4x3(const uint32_t* src, uint8_t* dst, int32_t width, int32_t height, int32_t pitch);
// A source 640 pixels wide and frame_height rows high to 1024 x 767, bilinear
// through the mosaic weight tables; the alpha bytes are not written.
void frame_scale_bilinear_1024x768(const uint32_t* src, uint8_t* dst, int32_t pitch);
