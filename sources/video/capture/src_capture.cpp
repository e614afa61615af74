// The capture source: start, frame arrival, keys and parameter lines.
#include "sources/video/capture/src_capture.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "app/engine_state.h"
#include "app/log.h"
#include "app/mem.h"
#include "app/parse.h"
#include "config/confman.h"
#include "gfx/imgcache.h"
#include "sources/frame/src_frame.h"
#include "sources/video/capture/capture_convert.h"

capture_state capture_block;
capture_globals capture_g;
std::mutex capture_frame_lock;
picture capture_live_picture;
picture capture_thumbs[MOD_SLOTS];
std::atomic<uint8_t> capture_thumb_fresh[MOD_SLOTS];
int32_t capture_last_copy_time = -1;

// Indexed by display mode, so the order must match the CAPTURE_DISPLAY_ values. save writes these
// words and load_line matches them exactly; changing one makes lines saved earlier unreadable.
static const char* const display_words[4] = {"320240_display_norm", "320240_display_smooth",
                                             "320240_display_mesh2x2", "320240_display_mesh4x4"};
// Frame delays for left Ctrl with a digit, indexed by the digit: 5 gives 6 frames, 9 gives 32.
static const int32_t delay_keys[10] = {0, 1, 2, 3, 4, 6, 8, 12, 16, 32};

// Ring frames of a start that ended, kept for the next one: a restart at a
// device size met just before takes them back (cleared, as a fresh frame
// is) in place of fresh blocks touched page by page. Only frames large
// enough to be touched are kept, at most CAPTURE_SPARE_MAX of them, the
// oldest given back first.
#define CAPTURE_SPARE_MAX 2
// In bytes: a 160 x 120 frame takes 76800 and is kept, a 128 x 96 one takes 49152 and is freed.
#define CAPTURE_SPARE_FROM (64 * 1024)

namespace {

struct ring_spare {
    uint32_t* frame;
    size_t bytes;
};
// A frame listed here belongs to this table until spare_take hands it out or spare_put frees it to
// make room.
ring_spare ring_spares[CAPTURE_SPARE_MAX];

// Takes over the frame in every case, either freeing it or keeping it, so the caller must drop its
// pointer afterwards.
void spare_put(uint32_t* frame, size_t bytes)
{
    if (!frame || bytes < CAPTURE_SPARE_FROM) {
        free(frame);
        return;
    }
    // The kept frames together, oldest first; the oldest goes when all are
    // kept.
    int n = 0;
    // Compacting in place works because n never runs ahead of the entry being read.
    for (const ring_spare& s : ring_spares)
        if (s.frame)
            ring_spares[n++] = s;
    // With A and B kept and C coming in, A is freed, B moves to entry 0 and C goes into entry 1.
    if (n == CAPTURE_SPARE_MAX) {
        free(ring_spares[0].frame);
        for (int i = 0; i + 1 < CAPTURE_SPARE_MAX; i++)
            ring_spares[i] = ring_spares[i + 1];
        n--;
    }
    // After compacting, a later entry can still hold the pointer that was moved down. Without this
    // clearing the same frame would be listed twice and could be freed twice.
    for (int i = n; i < CAPTURE_SPARE_MAX; i++)
        ring_spares[i] = {};
    ring_spares[n] = {frame, bytes};
}

// Only an exact match in bytes will do; the result is null when there is none, and the caller then
// allocates. Ownership passes to the caller.
uint32_t* spare_take(size_t bytes)
{
    for (int i = CAPTURE_SPARE_MAX - 1; i >= 0; i--)   // the latest first
        if (ring_spare& s = ring_spares[i]; s.frame && s.bytes == bytes) {
            uint32_t* frame = s.frame;
            s = {};
            memset(frame, 0, bytes);
            return frame;
        }
    return nullptr;
}

}  // namespace

// What an earlier start allocated (a start after a shutdown, as tests do):
// the device closed, the buffers given back (the ring frames as spares),
// the record zeroed.
static void forget_start()
{
    // The device is closed before the lock is taken. Closing joins the capture thread, which may
    // itself be waiting for this lock in src_capture_frame_in, so closing with the lock held could
    // hang.
    capture_g.running.store(0);
    capture_close();
    std::lock_guard<std::mutex> hold(capture_frame_lock);
    // Worked out before pixels is zeroed below, because the spares are matched later by this size.
    // The loop covers the whole ring array, so a start that failed halfway is cleaned up too.
    const size_t ring_bytes = (size_t)capture_g.pixels * 4;
    for (uint32_t*& f : capture_g.ring) {
        spare_put(f, ring_bytes);
        f = nullptr;
    }
    free(capture_g.remap);
    free(capture_g.zoom_map);
    free(capture_g.deint_frame);
    capture_g.remap = capture_g.zoom_map = nullptr;
    capture_g.deint_frame = nullptr;
    capture_g.instances.store(0);
    capture_g.freeze.store(0);
    capture_g.flip.store(0);
    capture_g.wide_16_9.store(0);
    capture_g.wide_full.store(0);
    capture_g.width = capture_g.height = capture_g.bits = capture_g.pixels = 0;
    capture_g.format = CAPTURE_FMT_UNSUPPORTED;
    capture_g.path = CAPTURE_PATH_REMAP;
    capture_g.ring_size = 0;
    capture_g.deinterlace = 0;
    capture_g.write_index = 0;
    capture_g.render_w = capture_g.render_h = 0;
}

static void read_config()
{
    // The switches go by the presence of the key alone; no value is read for them.
    capture_g.wide_16_9.store(confman_has("capture_16:9") ? 1 : 0);
    capture_g.wide_full.store(confman_has("capture_wide_full") ? 1 : 0);
    capture_g.flip.store(confman_has("capture_flip_vert") ? 1 : 0);
    capture_g.ring_size = confman_has("capture_buffer_size")
                              ? confman_get_int_clamped("capture_buffer_size", 1, CAPTURE_RING_MAX)
                              : CAPTURE_RING_DEFAULT;
    capture_g.deinterlace = confman_has("capture_deinterlace") ? 1 : 0;
}

// As many ring frames as asked for and the byte bound allows; a cut is
// logged.
static void bound_ring(size_t frame_bytes)
{
    // The bound is 268435456 bytes. A 1920 x 1080 frame takes 8294400, so 32 fit; at 4096 x 2160
    // only 7 fit, which cuts even the default of 16. At 640 x 480 the bytes would allow 218, and
    // the ring maximum of 128 applies.
    const int64_t fit = CAPTURE_RING_BYTES_MAX / (int64_t)(frame_bytes ? frame_bytes : 1);
    const int32_t most = fit < 1 ? 1 : fit > CAPTURE_RING_MAX ? CAPTURE_RING_MAX : (int32_t)fit;
    if (capture_g.ring_size <= most)
        return;
    log_msg("capture buffer cut from %d to %d frames of %dx%d (%d MB at most)", (int)capture_g.ring_size, (int)most,
            (int)capture_g.width, (int)capture_g.height, (int)(CAPTURE_RING_BYTES_MAX >> 20));
    capture_g.ring_size = most;
}

// The ring, and the deinterlace frame only when deinterlacing is on (it is
// read once, at the start) and the frames go through the remap: the 640 x
// 480 fast paths copy the ring as it is and never read that frame.
static int allocate_frames()
{
    const size_t bytes = (size_t)capture_g.pixels * 4;
    bound_ring(bytes);
    if (capture_g.deinterlace && capture_g.path == CAPTURE_PATH_REMAP &&
        !mem_alloc(&capture_g.deint_frame, bytes, 1))
        return 0;
    for (int32_t i = 0; i < capture_g.ring_size; i++) {
        if ((capture_g.ring[i] = spare_take(bytes)) != nullptr) {
            loaded_bytes.fetch_add((int64_t)bytes);   // counted as a fresh frame is
            continue;
        }
        // A failure leaves the frames obtained so far in the ring; start then calls forget_start,
        // which gives them back.
        if (!mem_alloc(&capture_g.ring[i], bytes, 1))
            return 0;
    }
    return 1;
}

// The live picture at the render size, added to the image cache once.
static int make_live_picture()
{
    // Read before the create below gives the picture its pixels. The picture outlives a restart,
    // so it is made again only when the render size changed, and added again only when the cache
    // no longer finds it.
    const int fresh = capture_live_picture.pixels == nullptr;
    if (capture_live_picture.width != frame_width || capture_live_picture.height != frame_height ||
        !capture_live_picture.pixels)
        if (!gfx_pic_create32(&capture_live_picture, frame_width, frame_height))
            return 0;
    capture_live_picture.format = 1;
    if (fresh || !gfx_imgcache_find(CAPTURE_LIVE_NAME))
        gfx_imgcache_add(&capture_live_picture, CAPTURE_LIVE_NAME, "capture");
    return 1;
}

static void start(module_ctx* ctx)
{
    forget_start();
    read_config();
    int32_t w = 0, h = 0, bits = 0;
    capture_format format = CAPTURE_FMT_UNSUPPORTED;
    // The device already streams when this returns, while the ring is still empty.
    // src_capture_frame_in drops those early frames because running is 0.
    if (!capture_open(src_capture_frame_in, &w, &h, &bits, &format)) {
        ctx->init_failed = 1;
        return;
    }
    if ((format == CAPTURE_FMT_RGB || format == CAPTURE_FMT_YUY2 || format == CAPTURE_FMT_UYVY) && bits != 16 &&
        bits != 24 && bits != 32) {
        log_msg("capture error: please use uncompressed 16,24,32 bit RGB, UYVY, YUY2 or I420 modes.");
        capture_close();
        ctx->init_failed = 1;
        return;
    }
    capture_g.width = w;
    capture_g.height = h;
    capture_g.bits = bits;
    capture_g.format = format;
    // Cannot overflow, since capture_open refuses anything larger than 4096 x 2160.
    capture_g.pixels = w * h;
    capture_g.render_w = frame_width;
    capture_g.render_h = frame_height;
    // The fast paths have 640 x 480 written into their loops, so both the resolution index and the
    // actual frame size must agree. A 1280 x 720 device at that render size still goes through the
    // remap.
    const int fast = resolution_index == RES_640X480 && frame_width == 640 && frame_height == 480;
    capture_g.path = fast && w == 320 && h == 240   ? CAPTURE_PATH_320X240
                     : fast && w == 640 && h == 480 ? CAPTURE_PATH_640X480
                                                    : CAPTURE_PATH_REMAP;
    if ((capture_g.path == CAPTURE_PATH_REMAP && !capture_build_maps()) || !allocate_frames() ||
        !make_live_picture()) {
        // Closes the device again and gives back whatever maps and frames were made before the
        // failure.
        forget_start();
        ctx->init_failed = 1;
        return;
    }
    // Lets the first render of this start refresh the live picture even if the engine time has not
    // moved since the last copy.
    capture_last_copy_time = -1;
    // Frames are taken only from here on, with every buffer in place.
    capture_g.running.store(1);
}

void src_capture_forget()
{
    forget_start();
}

void src_capture_frame_in(const uint8_t* data, uint32_t length)
{
    // These checks need no lock, so unwanted frames cost the capture thread almost nothing.
    if (capture_g.freeze.load() || !capture_g.running.load() || capture_g.instances.load() <= 0 || !data)
        return;
    // Read without the lock: start sets the size and format before running becomes 1, and
    // forget_start joins this thread before it zeroes them.
    const int32_t w = capture_g.width, h = capture_g.height;
    const uint64_t need = capture_frame_bytes(capture_g.format, capture_g.bits, w, h);
    if (length < need)
        return;
    std::lock_guard<std::mutex> hold(capture_frame_lock);
    if (capture_g.ring_size <= 0)
        return;
    // The index moves on before the conversion, but both happen under the lock, so a render never
    // sees a half-written newest frame. In a ring of 16, slot 15 is followed by 0, and the first
    // frame after a start lands in slot 1.
    capture_g.write_index = (capture_g.write_index + 1) % capture_g.ring_size;
    uint32_t* dst = capture_g.ring[capture_g.write_index];
    if (!dst)
        return;
    switch (capture_g.format) {
    case CAPTURE_FMT_YUY2:
        capture_yuv422_to_rgb(data, dst, w, h, 0);
        break;
    case CAPTURE_FMT_UYVY:
        capture_yuv422_to_rgb(data, dst, w, h, 1);
        break;
    case CAPTURE_FMT_I420:
        capture_i420_to_rgb(data, dst, w, h);
        break;
    default:
        capture_rgb_to_rgb(data, dst, w, h, capture_g.bits);
        break;
    }
}

static void reset()
{
    // The defaults go into the shared block, not into an instance; src_capture_proc passes that
    // block to src_report after each command.
    capture_state* st = &capture_block;
    st->display_mode = CAPTURE_DISPLAY_SMOOTH;
    st->frame_delay = 0;
    {
        // The capture thread may be moving write_index, hence the lock. The playhead then starts
        // at the newest frame.
        std::lock_guard<std::mutex> hold(capture_frame_lock);
        st->playhead = capture_g.write_index;
    }
    st->random = st->back = st->forward = 0;
}

static void instance_in()
{
    capture_g.instances.fetch_add(1);
}

// Never below 0: a release without a matching reset counts nothing.
static void instance_out()
{
    int32_t n = capture_g.instances.load();
    // When another thread changes the count in between, the exchange fails and reloads n, so the
    // test against 0 is made again on the current value.
    while (n > 0 && !capture_g.instances.compare_exchange_weak(n, n - 1)) {
    }
}

static uint8_t toggle(std::atomic<uint8_t>& flag)
{
    uint8_t v = flag.load() ? 0 : 1;
    flag.store(v);
    return v;
}

static void input(capture_state* st, const module_ctx* ctx)
{
    const mod_env* env = ctx->env;
    if (!env)
        return;
    if (env->kind == MOD_EVENT_POINTER) {
        // Turning the wheel by +1 takes a delay of 3 to 2, one frame nearer the newest. The
        // difference is 64-bit because a loaded delay may be any int32. The result is held to 0 ..
        // ring_size - 1.
        int64_t d = (int64_t)st->frame_delay - env->wheel;
        if (d < 0)
            d = 0;
        const int32_t top = capture_g.ring_size > 0 ? capture_g.ring_size - 1 : 0;
        st->frame_delay = d > top ? top : (int32_t)d;
        st->mouse_x = env->x;
        st->mouse_y = env->y;
        return;
    }
    if (env->kind != MOD_EVENT_KEY_DOWN)
        return;
    const uint8_t key = env->key;
    // This branch returns for any key, digit or not, and the next check drops other keys with ctrl
    // set, so the switch below sees plain keys only. The delay is not held to the ring here;
    // choose_slot wraps it, so 32 in a ring of 16 lands on the same slot as 0.
    if (env->ctrl_left) {
        if (key >= '0' && key <= '9')
            st->frame_delay = delay_keys[key - '0'];
        return;
    }
    if (env->ctrl)
        return;
    switch (key) {
    case '1':
    case '2':
    case '3':
    case '4':
        st->display_mode = key - '1';
        break;
    // At most one of random, back and forward is on: switching one on clears the other two, and
    // switching it off returns to the newest frame.
    case 'R':
        st->random = !st->random;
        if (st->random)
            st->back = st->forward = 0;
        break;
    case 'B':
        st->back = !st->back;
        if (st->back)
            st->random = st->forward = 0;
        break;
    case 'F':
        st->forward = !st->forward;
        if (st->forward)
            st->random = st->back = 0;
        break;
    // Taking the lock waits for a conversion in progress, so the playhead is set to a finished
    // frame. This happens both on freezing and on releasing.
    case 'C': {
        toggle(capture_g.freeze);
        std::lock_guard<std::mutex> hold(capture_frame_lock);
        st->playhead = capture_g.write_index;
        break;
    }
    case 'Q':
        toggle(capture_g.wide_full);
        break;
    case 'V':
        toggle(capture_g.flip);
        break;
    case 'W':
        toggle(capture_g.wide_16_9);
        break;
    case 'Z':
        // The same condition under which capture_build_maps makes the zoom table. A 320 x 240
        // device at a 640 x 480 render leaves zoom as it is.
        if (frame_width <= capture_g.width && frame_height <= capture_g.height)
            st->zoom = !st->zoom;
        break;
    default:
        break;
    }
}

static void save(const capture_state* st, line_writer writer)
{
    if (!writer)
        return;
    // A mode outside 0 .. 3 writes no display line; the delay is written in either case. The
    // playback switches and zoom are not saved.
    const int32_t m = st->display_mode;
    if (m >= 0 && m < 4)
        writer(display_words[m]);
    char text[40];
    snprintf(text, sizeof text, "frame_delay,%d", st->frame_delay);
    writer(text);
}

static void load_line(capture_state* st, const char* line)
{
    if (!line)
        return;
    char key[64], value[64];
    parse_field0(line, key, sizeof key);
    // A display mode is a line of one word, so a match ends the work. A line that matches nothing
    // leaves the state unchanged.
    for (int32_t m = 0; m < 4; m++)
        if (strcmp(key, display_words[m]) == 0) {
            st->display_mode = m;
            return;
        }
    if (strcmp(key, "frame_delay") == 0) {
        parse_field1(line, value, sizeof value);
        // Negative or huge delays are accepted, because choose_slot folds them into the ring: with
        // 16 frames and the newest in slot 3, a delay of 5 shows slot 14 and one of -2 shows slot
        // 5.
        st->frame_delay = parse_int_clamped(value, INT32_MIN, INT32_MAX);
    }
}

void src_capture_proc(uint8_t cmd, module_ctx* ctx)
{
    // May be null, so the commands that work on an instance test it first; the others use only the
    // shared globals.
    capture_state* st = src_instance<capture_state>(ctx);
    switch (cmd) {
    case MOD_CMD_INIT:
        start(ctx);
        break;
    case MOD_CMD_RESET:
        // Each reset counts one instance in and each release counts one out. At 0 the capture
        // thread stops storing frames, although the device keeps streaming.
        reset();
        instance_in();
        break;
    case MOD_CMD_TICK:
        std::this_thread::yield();
        break;
    case MOD_CMD_INPUT:
        if (st)
            input(st, ctx);
        break;
    case MOD_CMD_RENDER:
        if (st)
            capture_render(st, ctx);
        break;
    case MOD_CMD_SAVE:
        if (st)
            save(st, ctx->line_writer);
        break;
    case MOD_CMD_LOAD_LINE:
        if (st)
            load_line(st, ctx->line);
        break;
    case MOD_CMD_RELEASE:
        instance_out();
        break;
    // A copied or pasted instance is one more that shows the device.
    case MOD_CMD_PLACED:
    case MOD_CMD_STATE_PASTED:
        instance_in();
        break;
    case MOD_CMD_SHUTDOWN:
        // Renders clear their target from here on. The ring and maps stay allocated until the next
        // start or src_capture_forget gives them back.
        capture_g.running.store(0);
        capture_close();
        break;
    case MOD_CMD_BUILD_GUI:
        capture_build_panel(ctx);
        break;
    default:
        break;
    }
    src_report(ctx, capture_block);
}
