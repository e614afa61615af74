/*
 * Brings the platform's one capture backend from connect to streaming in a fixed order: connect,
 * read the device's format, choose one the converters can read, set it, check the size, set the
 * rate, build the YUV tables and only then stream. From the connect on, a failure goes through one
 * helper that closes the device, so a caller is left with either a streaming device or a closed
 * one. The pixel format chosen here also decides how many bytes a frame must hold, which the frame
 * function checks before it converts.
 */
#include "sources/video/capture/capture_driver.h"

#include "app/log.h"
#include "config/confman.h"
#include "sources/video/capture/capture_convert.h"

static const char* format_name(capture_format f)
{
    switch (f) {
    case CAPTURE_FMT_RGB:
        return "RGB";
    case CAPTURE_FMT_YUY2:
        return "YUY2";
    case CAPTURE_FMT_I420:
        return "I420";
    case CAPTURE_FMT_UYVY:
        return "UYVY";
    default:
        return "";
    }
}

capture_format capture_format_of(const plat_capture_format* f, int32_t* bits)
{
    switch (f->fourcc) {
    case PLAT_CAPTURE_YUYV:
        *bits = 16;
        return CAPTURE_FMT_YUY2;
    case PLAT_CAPTURE_UYVY:
        *bits = 16;
        return CAPTURE_FMT_UYVY;
    case PLAT_CAPTURE_YU12:
        *bits = 12;
        return CAPTURE_FMT_I420;
    case PLAT_CAPTURE_BGR24:
        *bits = 24;
        return CAPTURE_FMT_RGB;
    case PLAT_CAPTURE_XBGR32:
        *bits = 32;
        return CAPTURE_FMT_RGB;
    case PLAT_CAPTURE_RGB555:
        *bits = 16;
        return CAPTURE_FMT_RGB;
    // For example, 2560 bytes a line at width 1280 give 2560 x 8 / 1280 = 16 bits. The product is
    // 64-bit so that a large line cannot overflow it, and a width of 0 gives 0 instead of a
    // division by zero.
    default:
        *bits = f->width > 0 ? (int32_t)((uint64_t)f->bytes_per_line * 8 / (uint64_t)f->width) : 0;
        return CAPTURE_FMT_UNSUPPORTED;
    }
}

uint64_t capture_frame_bytes(capture_format format, int32_t bits, int32_t width, int32_t height)
{
    // Negative sizes count as 0. A 320 x 240 frame needs 153600 bytes as YUY2 and 115200 as I420.
    const uint64_t pixels = (uint64_t)(width > 0 ? width : 0) * (uint64_t)(height > 0 ? height : 0);
    switch (format) {
    case CAPTURE_FMT_YUY2:
    case CAPTURE_FMT_UYVY:
        return pixels * 2;
    case CAPTURE_FMT_I420:
        return pixels * 3 / 2;
    default:
        return bits == 16 || bits == 24 || bits == 32 ? pixels * (uint64_t)(bits / 8) : 0;
    }
}

// The device index: "capture_device" when it has a value, else "capture",
// else 0.
static int32_t device_index()
{
    if (confman_has_value("capture_device"))
        return confman_get_int_clamped("capture_device", 0, CAPTURE_DEVICE_MAX);
    if (confman_has_value("capture"))
        return confman_get_int_clamped("capture", 0, CAPTURE_DEVICE_MAX);
    return 0;
}

static int connect_device(const plat_capture_backend* dev)
{
    int32_t index = device_index();
    for (int32_t attempt = 0; attempt < CAPTURE_CONNECT_TRIES; attempt++) {
        if (dev->connect(index))
            return 1;
        // Only the first try uses an index above 7: 10 is tried once, then 2 for the remaining
        // eight tries, while 3 stays 3 throughout.
        index %= 8;
    }
    return 0;
}

// The device's format when the converters know it; else YUYV, then YU12, at
// the device's size, when the device takes them; else the device's own.
static plat_capture_format choose_format(const plat_capture_backend* dev, const plat_capture_format& own)
{
    int32_t bits;
    if (capture_format_of(&own, &bits) != CAPTURE_FMT_UNSUPPORTED)
        return own;
    for (uint32_t code : {PLAT_CAPTURE_YUYV, PLAT_CAPTURE_YU12}) {
        plat_capture_format ask = own;
        ask.fourcc = code;
        // The backend may answer with another pixel code than the one asked for, so success alone
        // is not enough. Each try starts from the device's own format, so nothing of a refused try
        // carries over.
        if (dev->set_format(&ask) && ask.fourcc == code)
            return ask;
    }
    return own;
}

// Sizes the conversions can work on: up to 4096 x 2160, even, I420 widths a
// multiple of 4, and rows without padding.
static int size_usable(const plat_capture_format& f, capture_format format, int32_t bits)
{
    // These limits also keep later int32 arithmetic in range: 4096 x 2160 x 4 is 35389440 bytes.
    if (f.width <= 0 || f.height <= 0 || f.width > CAPTURE_WIDTH_MAX || f.height > CAPTURE_HEIGHT_MAX)
        return 0;
    if (f.width % 2 || f.height % 2)
        return 0;
    if (format == CAPTURE_FMT_I420)
        return f.width % 4 == 0 && (f.bytes_per_line == 0 || f.bytes_per_line == (uint32_t)f.width);
    // A stride of 0 counts as unknown and passes. YUY2 at width 640 must otherwise have exactly
    // 1280, because the converters read rows back to back.
    const uint64_t row = (uint64_t)f.width * (uint64_t)(format == CAPTURE_FMT_UNSUPPORTED ? 0 : bits / 8);
    return f.bytes_per_line == 0 || row == 0 || f.bytes_per_line == row;
}

// A null message closes silently, for callers that have logged the reason already.
static int fail(const plat_capture_backend* dev, const char* message)
{
    if (message)
        log_msg("%s", message);
    dev->close();
    return 0;
}

int capture_open(plat_capture_frame_fn frame_in, int32_t* width, int32_t* height, int32_t* bits, capture_format* format)
{
    const plat_capture_backend* dev = plat_capture_device;
    if (!dev || !frame_in)
        return 0;
    if (!connect_device(dev))
        return fail(dev, "error driver connect");
    plat_capture_format own{};
    if (!dev->get_format(&own))
        return fail(dev, "capture unsupported video format");
    plat_capture_format f = choose_format(dev, own);
    int32_t b = 0;
    capture_format fmt = capture_format_of(&f, &b);
    *width = f.width;
    *height = f.height;
    *bits = b;
    *format = fmt;
    if (fmt == CAPTURE_FMT_UNSUPPORTED)
        log_msg("capture unknown format %x (%d bits)", f.fourcc, (int)b);
    else
        log_msg("capture format %s (%d bits)", format_name(fmt), (int)b);
    // The results above are written before these last checks, so they can be set even when the
    // open returns 0. Any change the device makes to the code or size refuses it; its answered
    // stride is what size_usable checks.
    plat_capture_format back = f;
    if (!dev->set_format(&back) || back.fourcc != f.fourcc || back.width != f.width || back.height != f.height)
        return fail(dev, "capture unsupported video format");
    if (!size_usable(back, fmt, b)) {
        log_msg("capture frame size %dx%d not supported", (int)f.width, (int)f.height);
        return fail(dev, nullptr);
    }
    dev->set_rate(CAPTURE_FPS);
    // Must come before the stream starts, since the capture thread can deliver a frame to convert
    // at once.
    capture_yuv_tables_init();
    if (!dev->stream(frame_in))
        return fail(dev, nullptr);
    return 1;
}

void capture_close()
{
    // Also runs when nothing was opened: each start of the capture source closes before it opens.
    if (plat_capture_device)
        plat_capture_device->close();
}
