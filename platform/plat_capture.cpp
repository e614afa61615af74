// The V4L2 capture device: one node open at a time, memory-mapped buffers and
// a capture thread that waits for filled buffers, hands each to the frame
// callback and gives it back to the device.
#include "platform/plat_capture.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <linux/videodev2.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>

#include "platform/plat_thread.h"

// Runs a V4L2 device through the operation table at the end: connect stores the descriptor that
// the format, rate and stream calls work on, and stream maps and queues the buffers before it
// starts the capture thread. All state sits in file-level variables that the thread reads without
// a lock, so they are set before it starts and torn down after it is joined. A format is settled
// before streaming, since the buffers are sized by it. The assertions let fourcc values pass to
// and from the driver unconverted.
static_assert(PLAT_CAPTURE_YUYV == V4L2_PIX_FMT_YUYV, "YUYV code");
static_assert(PLAT_CAPTURE_UYVY == V4L2_PIX_FMT_UYVY, "UYVY code");
static_assert(PLAT_CAPTURE_YU12 == V4L2_PIX_FMT_YUV420, "YU12 code");
static_assert(PLAT_CAPTURE_BGR24 == V4L2_PIX_FMT_BGR24, "BGR24 code");
static_assert(PLAT_CAPTURE_XBGR32 == V4L2_PIX_FMT_XBGR32, "XBGR32 code");
static_assert(PLAT_CAPTURE_RGB555 == V4L2_PIX_FMT_RGB555, "RGB555 code");
static_assert(PLAT_CAPTURE_MJPEG == V4L2_PIX_FMT_MJPEG, "MJPEG code");

#define V4L2_BUFFERS 4
// How long the capture thread waits for a frame before it looks at its stop
// request again.
#define V4L2_POLL_MS 50

char plat_capture_node_folder[256] = "/dev";

struct v4l2_mapping {
    void* start;
    size_t length;
};

static int v4l2_fd = -1;
static v4l2_mapping v4l2_maps[V4L2_BUFFERS];
// Grows with each successful mmap, so the entries below it are the ones to unmap even when
// v4l2_stream gave up halfway.
static int32_t v4l2_map_count;
static plat_capture_frame_fn v4l2_frame_fn;
static plat_thread v4l2_thread;
static int v4l2_streaming;

// A signal can interrupt an ioctl before it has done its work, so EINTR means try again; other
// errors reach the caller with errno intact.
static int xioctl(int fd, unsigned long request, void* arg)
{
    int r;
    do
        r = ioctl(fd, request, arg);
    while (r == -1 && errno == EINTR);
    return r;
}

static void unmap_all()
{
    for (int32_t i = 0; i < v4l2_map_count; i++)
        if (v4l2_maps[i].start && v4l2_maps[i].start != MAP_FAILED)
            munmap(v4l2_maps[i].start, v4l2_maps[i].length);
    memset(v4l2_maps, 0, sizeof v4l2_maps);
    v4l2_map_count = 0;
}

// The thread is joined first because it uses the descriptor, the mappings and the callback
// released below. The join can last a poll timeout (50 ms) plus a callback still running.
static void v4l2_close()
{
    if (plat_thread_running(&v4l2_thread)) {
        plat_thread_request_stop(&v4l2_thread);
        plat_thread_join(&v4l2_thread);
    }
    if (v4l2_fd >= 0) {
        if (v4l2_streaming) {
            int type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
            xioctl(v4l2_fd, VIDIOC_STREAMOFF, &type);
        }
        unmap_all();
        // A count of 0 frees the driver's buffers. It comes after unmap_all because a driver may
        // refuse to free buffers that are still mapped.
        v4l2_requestbuffers req{};
        req.count = 0;
        req.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        req.memory = V4L2_MEMORY_MMAP;
        xioctl(v4l2_fd, VIDIOC_REQBUFS, &req);
        close(v4l2_fd);
    }
    v4l2_fd = -1;
    v4l2_streaming = 0;
    v4l2_frame_fn = nullptr;
}

static int v4l2_connect(int32_t index)
{
    // Whatever was open is closed even when the new index turns out to be invalid or its node
    // cannot be opened.
    v4l2_close();
    if (index < 0 || index > 99)
        return 0;
    char path[300];
    snprintf(path, sizeof path, "%s/video%d", plat_capture_node_folder, (int)index);
    // With O_NONBLOCK, VIDIOC_DQBUF reports EAGAIN instead of blocking, so the capture thread gets
    // back to its stop test.
    int fd = open(path, O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return 0;
    v4l2_capability cap{};
    uint32_t caps = 0;
    // device_caps describes this node, while capabilities covers the whole physical device, whose
    // other nodes may be the ones that capture.
    if (xioctl(fd, VIDIOC_QUERYCAP, &cap) == 0)
        caps = (cap.capabilities & V4L2_CAP_DEVICE_CAPS) ? cap.device_caps : cap.capabilities;
    if (!(caps & V4L2_CAP_VIDEO_CAPTURE) || !(caps & V4L2_CAP_STREAMING)) {
        close(fd);
        return 0;
    }
    v4l2_fd = fd;
    return 1;
}

static void from_v4l2(const v4l2_format& f, plat_capture_format* out)
{
    out->width = (int32_t)f.fmt.pix.width;
    out->height = (int32_t)f.fmt.pix.height;
    out->fourcc = f.fmt.pix.pixelformat;
    out->bytes_per_line = f.fmt.pix.bytesperline;
    out->image_bytes = f.fmt.pix.sizeimage;
}

static int v4l2_get_format(plat_capture_format* out)
{
    if (v4l2_fd < 0)
        return 0;
    v4l2_format f{};
    f.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    if (xioctl(v4l2_fd, VIDIOC_G_FMT, &f) != 0)
        return 0;
    from_v4l2(f, out);
    return 1;
}

static int v4l2_set_format(plat_capture_format* want)
{
    if (v4l2_fd < 0)
        return 0;
    v4l2_format f{};
    f.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    f.fmt.pix.width = (uint32_t)want->width;
    f.fmt.pix.height = (uint32_t)want->height;
    f.fmt.pix.pixelformat = want->fourcc;
    f.fmt.pix.field = V4L2_FIELD_ANY;
    // Success does not mean the wish was met: the driver adjusts f to what it supports, so the
    // caller goes by the values copied back into want.
    if (xioctl(v4l2_fd, VIDIOC_S_FMT, &f) != 0)
        return 0;
    from_v4l2(f, want);
    return 1;
}

static int v4l2_set_rate(int32_t fps)
{
    if (v4l2_fd < 0 || fps <= 0)
        return 0;
    v4l2_streamparm p{};
    p.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    if (xioctl(v4l2_fd, VIDIOC_G_PARM, &p) != 0 || !(p.parm.capture.capability & V4L2_CAP_TIMEPERFRAME))
        return 0;
    // V4L2 takes the time per frame, not the rate: 30 frames a second become 1/30 s.
    p.parm.capture.timeperframe.numerator = 1;
    p.parm.capture.timeperframe.denominator = (uint32_t)fps;
    return xioctl(v4l2_fd, VIDIOC_S_PARM, &p) == 0;
}

// The capture thread: each filled buffer goes to the callback with the
// number of bytes the device wrote, then back to the device.
static int capture_loop(void*)
{
    while (!v4l2_thread.stop.load()) {
        pollfd p{v4l2_fd, POLLIN, 0};
        int r = poll(&p, 1, V4L2_POLL_MS);
        if (r < 0 && errno != EINTR)
            return -1;
        if (r <= 0)
            continue;
        // An unplugged device typically ends the thread here. v4l2_streaming stays 1, so
        // v4l2_stream refuses until the device is closed and connected again.
        if (p.revents & (POLLERR | POLLHUP | POLLNVAL))
            return -1;
        v4l2_buffer buf{};
        buf.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        buf.memory = V4L2_MEMORY_MMAP;
        if (xioctl(v4l2_fd, VIDIOC_DQBUF, &buf) != 0) {
            if (errno == EAGAIN || errno == EINTR)
                continue;
            return -1;
        }
        // A buffer flagged as damaged skips the callback but is still queued again below;
        // otherwise the device would run out of buffers to fill.
        if (buf.index < (uint32_t)v4l2_map_count && !(buf.flags & V4L2_BUF_FLAG_ERROR)) {
            const v4l2_mapping& m = v4l2_maps[buf.index];
            // Never more than the mapping holds: 700000 bytes reported for a mapping of 614400 are
            // passed on as 614400.
            uint32_t used = buf.bytesused <= m.length ? buf.bytesused : (uint32_t)m.length;
            if (v4l2_frame_fn)
                v4l2_frame_fn((const uint8_t*)m.start, used);
        }
        // From here the device may overwrite the buffer, so the callback's data pointer is valid
        // only during the call.
        if (xioctl(v4l2_fd, VIDIOC_QBUF, &buf) != 0)
            return -1;
    }
    return 0;
}

// A failure partway leaves the mappings recorded and the device open; v4l2_close releases both.
static int v4l2_stream(plat_capture_frame_fn fn)
{
    if (v4l2_fd < 0 || v4l2_streaming)
        return 0;
    v4l2_requestbuffers req{};
    req.count = V4L2_BUFFERS;
    req.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    req.memory = V4L2_MEMORY_MMAP;
    if (xioctl(v4l2_fd, VIDIOC_REQBUFS, &req) != 0 || req.count == 0)
        return 0;
    // The driver writes back the count it grants, which may differ from the request: 2 gives 2
    // mappings, 6 is cut to the 4 that v4l2_maps can hold.
    const uint32_t count = req.count < V4L2_BUFFERS ? req.count : V4L2_BUFFERS;
    for (uint32_t i = 0; i < count; i++) {
        v4l2_buffer buf{};
        buf.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        buf.memory = V4L2_MEMORY_MMAP;
        buf.index = i;
        if (xioctl(v4l2_fd, VIDIOC_QUERYBUF, &buf) != 0)
            return 0;
        void* p = mmap(nullptr, buf.length, PROT_READ | PROT_WRITE, MAP_SHARED, v4l2_fd, buf.m.offset);
        if (p == MAP_FAILED)
            return 0;
        v4l2_maps[i] = {p, buf.length};
        // Counted before the buffer is queued, so that a failed VIDIOC_QBUF still leaves this
        // mapping to unmap_all.
        v4l2_map_count = (int32_t)i + 1;
        if (xioctl(v4l2_fd, VIDIOC_QBUF, &buf) != 0)
            return 0;
    }
    int type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    if (xioctl(v4l2_fd, VIDIOC_STREAMON, &type) != 0)
        return 0;
    // Set before the thread starts: the loop reads the callback, and if the start fails v4l2_close
    // still knows to send VIDIOC_STREAMOFF.
    v4l2_streaming = 1;
    v4l2_frame_fn = fn;
    return plat_thread_start(&v4l2_thread, capture_loop, nullptr) == 0;
}

// Positional initialisers: their order must match the members of plat_capture_backend.
const plat_capture_backend plat_capture_v4l2 = {v4l2_connect, v4l2_get_format, v4l2_set_format,
                                                v4l2_set_rate, v4l2_stream, v4l2_close};
const plat_capture_backend* plat_capture_device = &plat_capture_v4l2;
