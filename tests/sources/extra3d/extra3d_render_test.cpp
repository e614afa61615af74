// The extra3d frame with recording face callbacks: what each style clears,
// which callbacks it installs on which target with which clip distances and
// models, the displacement of styles 1 and 4, the per-frame values the
// callbacks read, the GL shader of style 3, the types and slots that draw
// nothing, and two slots rendering at once.
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "app/engine_state.h"
#include "gfx/pix_ops.h"
#include "platform/plat_rand.h"
#include "tests/sources/extra3d/extra3d_fixture.h"

namespace {

// A draw as the records show it: consecutive faces with the same callback,
// target, clip distances, model and placement are one draw.
struct draw_seen {
    int32_t cb;
    char target;   // 'F' the frame, 'A' and 'B' the scratch frames, '?' other
    int32_t near, far, model;
    int32_t tx;
    bool operator==(const draw_seen& o) const
    {
        return std::tie(cb, target, near, far, model, tx) == std::tie(o.cb, o.target, o.near, o.far, o.model, o.tx);
    }
};

void PrintTo(const draw_seen& d, std::ostream* os)
{
    *os << "{cb " << d.cb << " " << d.target << " " << d.near << "/" << d.far << " m" << d.model << " x" << d.tx
        << "}";
}

struct Extra3dRender : Extra3dTest {
    static constexpr int32_t SLOT = 2;

    std::vector<draw_seen> draws()
    {
        std::vector<draw_seen> out;
        for (const extra3d_seen& s : extra3d_seen_faces) {
            EXPECT_EQ(s.channel, SLOT);
            char t = s.target == frame(SLOT) ? 'F' : s.target == fx_frames[SLOT] ? 'A'
                                                 : s.target == tmp_frames[SLOT] ? 'B' : '?';
            draw_seen d{s.cb, t, s.near, s.far, s.model, (int32_t)lroundf(s.tx)};
            if (out.empty() || !(out.back() == d))
                out.push_back(d);
        }
        return out;
    }
    bool all(const uint32_t* f, uint32_t v)
    {
        for (int32_t i = 0; i < width() * height(); i++)
            if (f[i] != v)
                return false;
        return true;
    }
};

// The seven heads of styles 1 and 4, in drawing order, with what each draws.
std::vector<draw_seen> heads(bool flying)
{
    std::vector<draw_seen> out;
    for (int32_t l : {-3, -2, -1, 3, 2, 1, 0}) {
        const int32_t x = 9 * l, a = l < 0 ? -l : l;
        if (a <= 1)
            out.push_back({CB_SHADE_MAP, 'A', 0, 1000, EXTRA3D_HEAD, x});
        if (a <= 2)
            out.push_back({CB_BLACK, 'B', 0, 1000, EXTRA3D_HEAD, x});
        if (flying) {
            out.push_back({CB_CURVE_EXPLODE, 'B', 0, 1000, EXTRA3D_HEAD, x});
            out.push_back({CB_WALKS_WINDOW, 'B', 0, 1000, EXTRA3D_HEAD, x});
        } else {
            out.push_back({CB_CURVE_OUTLINE, 'B', 0, 1000, EXTRA3D_HEAD, x});
        }
    }
    return out;
}

std::vector<draw_seen> figures()
{
    std::vector<draw_seen> out;
    for (int32_t m = 4; m >= 1; m--) {
        out.push_back({CB_CURVE_EXPLODE, 'F', 0, 1000, m, 0});
        out.push_back({CB_WALKS_WINDOW, 'F', 100, 1000, m, 0});
    }
    return out;
}

TEST_F(Extra3dRender, EachStyleClearsAndDrawsItsPasses)
{
    size(1920, 1080);
    start_source();
    extra3d_faces = extra3d_recorders;
    const std::vector<draw_seen> want[8] = {
        {{CB_STREAKS, 'F', 0, 1000, EXTRA3D_HEAD, 0}, {CB_GRADED_REVEAL, 'F', 0, 1000, EXTRA3D_HEAD, 0}},
        heads(false),
        figures(),
        {{CB_SPIKE, 'F', 0, 1000, EXTRA3D_HEAD2, 0},
         {CB_CURVE_EXPLODE_FRONT, 'F', 0, 1000, EXTRA3D_HEAD2, 0},
         {CB_WALKS_WINDOW, 'F', 0, 1000, EXTRA3D_HEAD2, 0}},
        heads(true),
        {{CB_GRADED_BAND, 'F', 0, 1000, EXTRA3D_HEAD, 0}, {CB_WALKS_TUMBLE, 'F', 0, 1000, EXTRA3D_HEAD, 0}},
        {{CB_WALK_CYCLE, 'F', 0, 10000, EXTRA3D_TITLES, -5}},
        {{CB_WALKS_PLANE, 'F', 0, 10000, EXTRA3D_TITLES, 0}},
    };
    for (int32_t type = 0; type < 8; type++) {
        SCOPED_TRACE(type);
        engine_time_ms = 0;
        place(src_extra3d_proc, SLOT);
        load(src_extra3d_proc, SLOT, "type," + std::to_string(type));
        if (type == 2)
            for (int32_t k = 0; k < 4; k++)
                st(SLOT)->figure_z[k] = 125.0f + 100.0f * (float)k;   // all before the camera
        for (uint32_t* f : {frame(SLOT), fx_frames[SLOT], tmp_frames[SLOT]})
            fill(f, 0x11111111);
        extra3d_seen_faces.clear();
        extra3d_shaders_selected.clear();
        engine_time_ms = 1000;
        render(src_extra3d_proc, SLOT);
        EXPECT_EQ(draws(), want[type]);
        const bool scratch = type == 1 || type == 4;
        // No previous frame of layer 0 here: the scratch styles only add
        // scratch B (black) onto 127/128 of the frame.
        EXPECT_TRUE(all(frame(SLOT), scratch ? 0x10101010u : 0u));
        EXPECT_TRUE(all(fx_frames[SLOT], scratch ? 0u : 0x11111111u));
        EXPECT_TRUE(all(tmp_frames[SLOT], scratch ? 0u : 0x11111111u));
        EXPECT_EQ(extra3d_shaders_selected, type == 3 ? std::vector<int32_t>{3} : std::vector<int32_t>{});
        EXPECT_EQ(st(SLOT)->frame_count, type == 1 || type == 3 ? 1 : 0);
        if (type == 0) {
            EXPECT_EQ(extra3d_reveal, 5.0f);   // 1000 ms after the reset
        }
    }
}

// Recorders that paint: the displacement map a colour, the outlines a grey.
int32_t paint_map(int32_t cb, uint32_t* frame, int32_t, model3d_face*)
{
    const uint32_t value = cb == CB_SHADE_MAP ? 0x00204060u : cb == CB_CURVE_OUTLINE || cb == CB_CURVE_EXPLODE ? 0x00030303u : 0;
    if (value && frame[0] != value)
        for (size_t i = 0; i < engine_frame_pixels(); i++)
            frame[i] = value;
    return 0;
}

// Style 1: the first frame after a reset only adds scratch B; from the
// second on, layer 0's previous frame moved by scratch A comes first. Style
// 4 displaces on its first frame. Both mark layer 0 as read by their slot.
TEST_F(Extra3dRender, TheHeadStylesBendLayerZerosPreviousFrame)
{
    size(640, 480);
    start_source();
    extra3d_faces = extra3d_recorders;
    extra3d_seen_paint = paint_map;
    const uint32_t* prev = layer_output(0, [](int32_t x, int32_t y) { return (uint32_t)(x * 7 + y * 640) * 2654435761u; });
    const size_t n = (size_t)width() * height();
    std::vector<uint32_t> map(n + width(), 0x00204060u), scratch_b(n + width(), 0x00030303u);
    for (int32_t type : {1, 4}) {
        SCOPED_TRACE(type);
        memset(mixer_state.layer_reads, 0, sizeof mixer_state.layer_reads);
        place(src_extra3d_proc, SLOT);
        load(src_extra3d_proc, SLOT, "type," + std::to_string(type));
        for (int k = 0; k < 2; k++) {
            fill(frame(SLOT), 0x00405060u + (uint32_t)k);
            std::vector<uint32_t> want(frame(SLOT), frame(SLOT) + n + width());
            if (type == 4 || k == 1)
                pix_displace(want.data(), prev, map.data(), 128);
            pix_add_fold_mix(want.data(), scratch_b.data(), 128, -1);
            engine_time_ms = 40 * k;
            render(src_extra3d_proc, SLOT);
            ASSERT_TRUE(std::equal(want.begin(), want.begin() + (ptrdiff_t)n, frame(SLOT))) << k;
            EXPECT_EQ(mixer_state.layer_reads[SLOT][0], 1);
        }
        EXPECT_EQ(st(SLOT)->frame_count, type == 1 ? 2 : 0);
    }
    // A displacement moves pixels: the map above shifts by 24 and 40.
    EXPECT_NE(prev[0], prev[40 * 640 + 24]);
}

// The per-frame values the callbacks read, captured after the render.
TEST_F(Extra3dRender, StyleValuesForTheCallbacks)
{
    start_source();
    extra3d_faces = extra3d_recorders;
    place(src_extra3d_proc, SLOT);
    load(src_extra3d_proc, SLOT, "type,2");
    // Figure 1 is drawn last: its amount stays.
    struct {
        float z, amount;
    } amounts[] = {{0, 1.0f}, {625, 2.48324f}, {700, -2.89305f}};
    for (const auto& a : amounts) {
        st(SLOT)->figure_z[0] = a.z;
        render(src_extra3d_proc, SLOT);
        EXPECT_NEAR(extra3d_slot_amount[SLOT], a.amount, 1e-4) << a.z;
        EXPECT_EQ(extra3d_slot_object[SLOT], extra3d_object(1));
        EXPECT_EQ(extra3d_slot_walks[SLOT], extra3d_walk_tables[1]);
        EXPECT_EQ(extra3d_face_times, extra3d_stamp_tables[0]);
        EXPECT_EQ(extra3d_face_window, 15);
        EXPECT_EQ(extra3d_fly_ms, 60);
    }
    // A figure still behind (d below -75) starts its faces over; at d = -75
    // they are kept.
    for (int32_t k = 0; k < EXTRA3D_MODELS; k++)
        for (int32_t i = 0; i < extra3d_stamp_len; i++)
            extra3d_stamp_tables[k][i] = 7;
    const float z[4] = {0, -1, 625, 700};
    memcpy(st(SLOT)->figure_z, z, sizeof z);
    render(src_extra3d_proc, SLOT);
    for (int32_t i = 0; i < extra3d_stamp_len; i++) {
        ASSERT_EQ(extra3d_stamp_tables[0][i], 7);
        ASSERT_EQ(extra3d_stamp_tables[1][i], i < extra3d_face_count(2) ? 0 : 7);
        ASSERT_EQ(extra3d_stamp_tables[2][i], 7);
    }

    // Style 7: the window's first face steps every 16 ms through 0..254.
    load(src_extra3d_proc, SLOT, "type,7");
    struct {
        int32_t t, first;
    } steps[] = {{0, 0}, {15, 0}, {16, 1}, {4064, 254}, {4079, 254}, {4080, 0}, {4096, 1}};
    for (const auto& s : steps) {
        engine_time_ms = s.t;
        render(src_extra3d_proc, SLOT);
        EXPECT_EQ(extra3d_face_first, s.first) << s.t;
        EXPECT_EQ(extra3d_face_window, 5);
        EXPECT_FLOAT_EQ(extra3d_sweep_x, (float)s.t / 100.0f - 75.0f);
        EXPECT_EQ(extra3d_slot_amount[SLOT], 1.25f);
    }

    // Style 4: copy i reads window i; the last copy drawn is the seventh.
    load(src_extra3d_proc, SLOT, "type,4");
    st(SLOT)->face_first[6] = 33.9f;
    render(src_extra3d_proc, SLOT);
    EXPECT_EQ(extra3d_face_first, 33);
    EXPECT_EQ(extra3d_face_times, extra3d_stamp_tables[6]);
    EXPECT_EQ(extra3d_fly_shrink, 1);
    EXPECT_EQ(extra3d_slot_amount[SLOT], 0.25f);

    // Style 5: the band follows the sweep.
    load(src_extra3d_proc, SLOT, "type,5");
    st(SLOT)->sweep = 12.5f;
    render(src_extra3d_proc, SLOT);
    EXPECT_EQ(extra3d_sweep_x, 12.5f);
}

// Types above 7 and the tool slots draw nothing and change nothing.
TEST_F(Extra3dRender, TypesAboveSevenAndToolSlotsLeaveTheFrames)
{
    start_source();
    extra3d_faces = extra3d_recorders;
    for (const char* line : {"type,8", "type,255", "type,1"}) {
        SCOPED_TRACE(line);
        place(src_extra3d_proc, 0);
        load(src_extra3d_proc, 0, line);
        for (uint32_t* f : {frame(0), fx_frames[0], tmp_frames[0]})
            fill(f, 0x12345678);
        extra3d_state before = *st(0);
        if (std::string(line) == "type,1") {
            // As the tool slot: the instance and frames of slot 0, slot 4.
            module_ctx ctx{};
            ctx.instance = st(0);
            uint32_t* target = frame(0);
            ctx.target = &target;
            ctx.slot = 4;
            src_extra3d_proc(MOD_CMD_RENDER, &ctx);
        } else {
            render(src_extra3d_proc, 0);
        }
        EXPECT_TRUE(all(frame(0), 0x12345678));
        EXPECT_TRUE(all(fx_frames[0], 0x12345678));
        EXPECT_TRUE(all(tmp_frames[0], 0x12345678));
        EXPECT_EQ(memcmp(st(0), &before, sizeof before), 0);
    }
    EXPECT_TRUE(extra3d_seen_faces.empty());
}

// Two slots on two workers at once draw what each draws alone: one style in
// both, and styles 2 and 4 side by side.
TEST_F(Extra3dRender, TwoSlotsOnTwoThreadsDrawAsAlone)
{
    size(160, 120);
    start_source();
    layer_output(0, [](int32_t x, int32_t y) { return (uint32_t)(x * 5 + y * 3) * 0x01010101u; });
    struct {
        const char* a;
        const char* b;
    } pairs[] = {{"type,1", "type,1"}, {"type,2", "type,4"}, {"type,3", "type,3"}};
    for (const auto& p : pairs) {
        SCOPED_TRACE(std::string(p.a) + " " + p.b);
        const std::vector<std::string> lines[2] = {{p.a}, {p.b}};
        two_slot_hashes h = render_two_slots(src_extra3d_proc, lines, 40);
        for (int s = 0; s < 2; s++)
            EXPECT_EQ(h.alone[s], h.together[s]) << s;
    }
}

}  // namespace
