// Video capture devices: one device open at a time, streaming frames to a
// callback on a capture thread of its own. The service is a table of device
// operations (plat_capture_device); the V4L2 table opens the nodes
// "<plat_capture_node_folder>/video<n>", and tests install tables of their
// own (a fake device) or point the node folder elsewhere.
#pragma once
#include <cstdint>

// Pixel formats by their four-character codes, read as little-endian
// numbers (the V4L2 codes).
#define PLAT_FOURCC(a, b, c, d) \
    ((uint32_t)(uint8_t)(a) | ((uint32_t)(uint8_t)(b) << 8) | ((uint32_t)(uint8_t)(c) << 16) | ((uint32_t)(uint8_t)(d) << 24))
#define PLAT_CAPTURE_YUYV PLAT_FOURCC('Y', 'U', 'Y', 'V')     // Y0 U Y1 V
#define PLAT_CAPTURE_UYVY PLAT_FOURCC('U', 'Y', 'V', 'Y')     // U Y0 V Y1
#define PLAT_CAPTURE_YU12 PLAT_FOURCC('Y', 'U', '1', '2')     // planar Y, U, V; 4:2:0
#define PLAT_CAPTURE_BGR24 PLAT_FOURCC('B', 'G', 'R', '3')    // B G R
#define PLAT_CAPTURE_XBGR32 PLAT_FOURCC('X', 'R', '2', '4')   // B G R x
#define PLAT_CAPTURE_RGB555 PLAT_FOURCC('R', 'G', 'B', 'O')   // little-endian x rrrrr ggggg bbbbb
#define PLAT_CAPTURE_MJPEG PLAT_FOURCC('M', 'J', 'P', 'G')

struct plat_capture_format {
    int32_t width;
    int32_t height;
    uint32_t fourcc;
    uint32_t bytes_per_line;   // of the first plane; 0 for compressed formats
    uint32_t image_bytes;      // a whole frame's buffer
};

// Called on the capture thread for every frame: the frame's bytes (rows top
// first) and how many of them the device filled.
typedef void (*plat_capture_frame_fn)(const uint8_t* data, uint32_t length);

struct plat_capture_backend {
    // Opens device n; 1 when it is a capture device that streams.
    int (*connect)(int32_t index);
    // The device's current format; 0 when it cannot tell.
    int (*get_format)(plat_capture_format* format);
    // Asks for a format; the device's answer (it may choose another) is
    // written back. 0 when it refuses outright.
    int (*set_format)(plat_capture_format* format);
    // Frames a second; 0 when the device keeps its own rate.
    int (*set_rate)(int32_t fps);
    // Buffers and the capture thread; frames reach fn from then on. 0 when
    // streaming cannot start.
    int (*stream)(plat_capture_frame_fn fn);
    // Stops streaming, joins the capture thread and closes the device;
    // nothing when none is open.
    void (*close)();
};

extern const plat_capture_backend plat_capture_v4l2;
// The operations in use: the V4L2 ones unless a test installs others.
extern const plat_capture_backend* plat_capture_device;
// Where the V4L2 device nodes are looked for ("/dev").
extern char plat_capture_node_folder[256];
