// The capture driver layer: opens the program's one capture device through
// the platform's capture service (device "capture_device", else "capture",
// 0 to 15, with retries), chooses a pixel format the converters know,
// starts streaming at 25 frames a second and hands every frame to the
// capture source's frame function on the capture thread; closes it at the
// end.
#pragma once
#include <cstdint>

#include "platform/plat_capture.h"

enum capture_format : int32_t {
    CAPTURE_FMT_UNSUPPORTED = -1,
    CAPTURE_FMT_RGB = 0,
    CAPTURE_FMT_YUY2 = 1,
    CAPTURE_FMT_I420 = 2,
    CAPTURE_FMT_UYVY = 3,
};

// Connect attempts before the open gives up.
#define CAPTURE_CONNECT_TRIES 9
#define CAPTURE_DEVICE_MAX 15
#define CAPTURE_FPS 25
// The largest frame the layer accepts (4K UHD): a larger device is refused
// at the open, its size logged.
#define CAPTURE_WIDTH_MAX 4096
#define CAPTURE_HEIGHT_MAX 2160

// 1 when the device streams (width, height, bits and format set), every
// frame then handed to frame_in on the capture thread; 0 on failure, the
// device then closed.
int capture_open(plat_capture_frame_fn frame_in, int32_t* width, int32_t* height, int32_t* bits,
                 capture_format* format);
// Stops streaming, joins the capture thread and closes the device.
void capture_close();
// The format a device's pixel code stands for, and its bits per pixel (for
// formats the converters do not know: the first plane's bytes per line x 8
// / width, 0 for compressed ones).
capture_format capture_format_of(const plat_capture_format* f, int32_t* bits);
// The bytes a frame of the format needs (0 when nothing of it is read).
uint64_t capture_frame_bytes(capture_format format, int32_t bits, int32_t width, int32_t height);
