/*
 * Runs preset transitions without the engine around them, on frames the fixture owns. SetUp saves
 * the globals and the type table, and size() points the frame globals at its own buffers. A test
 * then puts a picture in the output with live(), makes a request and calls frame() once per engine
 * time. TearDown puts the saved globals back, so tests may change them freely.
 */
#include "xfade_fixture.h"

#include <cstring>

#include "app/engine_state.h"
#include "app/mem.h"
#include "gfx/coltab.h"
#include "mixer/xfade_blow.h"

struct XfadeTest::saved_globals {
    int32_t w, h, now, tempo;
    uint32_t *out, *trans_out, *trans_from, *fx0;
    xfade_run_rec run;
    xfade_desc types[XFADE_TYPES + 1];
    void (*tri)(uint32_t*, int32_t, const model3d_face*, int32_t);
};

void XfadeTest::SetUp()
{
    saved = new saved_globals{frame_width, frame_height, engine_time_ms, bpm, out_frame, trans_out_frame,
                              trans_from_frame, fx_frames[0], xfade_run, {}, xfade_blow_tri};
    memcpy(saved->types, xfade_types, sizeof saved->types);
    if (!coltab) {
        ASSERT_EQ(coltab_build(nullptr, 0), 0);
    }
    xfade_run = xfade_run_rec{};
    bpm = 90;
    size(160, 120);
}

void XfadeTest::TearDown()
{
    // Must come before the tempo is restored, since ending a motion can itself write bpm.
    xfade_motion_end();
    saved_globals& s = *saved;
    frame_width = s.w;
    frame_height = s.h;
    engine_time_ms = s.now;
    bpm = s.tempo;
    out_frame = s.out;
    trans_out_frame = s.trans_out;
    trans_from_frame = s.trans_from;
    fx_frames[0] = s.fx0;
    xfade_run = s.run;
    memcpy(xfade_types, s.types, sizeof s.types);
    xfade_blow_tri = s.tri;
    delete saved;
}

void XfadeTest::size(int32_t w, int32_t h)
{
    frame_width = w;
    frame_height = h;
    // Assigning may move the buffers, so the four frame pointers are set again below, and pointers
    // a test took earlier are no longer valid.
    for (std::vector<uint32_t>& f : store)
        f.assign((size_t)w * (h + 1), 0);
    out_frame = store[0].data();
    trans_out_frame = store[1].data();
    trans_from_frame = store[2].data();
    fx_frames[0] = store[3].data();
}

size_t XfadeTest::pixels() const
{
    return (size_t)frame_width * frame_height;
}

void XfadeTest::live(const std::vector<uint32_t>& f)
{
    memcpy(out_frame, f.data(), pixels() * 4);
}

void XfadeTest::frame(int32_t now, const std::vector<uint32_t>& composite)
{
    engine_time_ms = now;
    // The snapshot has to read the output before live() overwrites it: at this point it still
    // holds the picture shown last.
    xfade_frame_snapshot();
    live(composite);
    xfade_frame_step();
}

std::vector<uint32_t> XfadeTest::output() const
{
    return std::vector<uint32_t>(out_frame, out_frame + pixels());
}

std::vector<uint32_t> XfadeTest::filled(uint32_t v) const
{
    return std::vector<uint32_t>(pixels(), v);
}

uint32_t xfade_blend_px(uint32_t a, uint32_t b, int f)
{
    uint32_t r = 0;
    for (int s = 0; s < 32; s += 8) {
        const uint32_t x = a >> s & 0xFF, y = b >> s & 0xFF;
        // The weights add up to 256, so a channel cannot exceed 255. For 0x80 toward 0x10 at 127:
        // (128 x 129 + 16 x 127) / 256 = 72.
        r |= ((x * (256 - f) + y * f) / 256) << s;
    }
    return r;
}
