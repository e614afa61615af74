// The "blow" mesh and its moved corners, and "motion": recording, playback,
// the log of an empty buffer and the tempo given back.
#include <cmath>
#include <cstring>
#include <string>
#include <tuple>
#include <utility>

#include "app/engine_state.h"
#include "config/confman.h"
#include "app/mem.h"
#include "tests/log_capture.h"
#include "mixer/xfade_blow.h"
#include "mixer/xfade_motion.h"
#include "platform/plat_rand.h"
#include "xfade_fixture.h"

// Keeps values copied out of a face rather than its vertex pointers, so a record still holds the
// positions of the moment it was drawn when a test compares it with the rest mesh.
struct drawn_face {
    int32_t x[3], y[3];
    float u[3], v[3], cz[3];
    picture texture;
};
static std::vector<drawn_face> drawn;

// Takes the place of xfade_blow_tri and appends to drawn without writing a pixel, which is why the
// output can be compared with the bare live composite.
static void record_tri(uint32_t*, int32_t slot, const model3d_face* f, int32_t skip)
{
    EXPECT_EQ(slot, 0);
    EXPECT_EQ(skip, 0);
    drawn_face d{};
    for (int k = 0; k < 3; k++) {
        d.x[k] = f->v[k]->sx;
        d.y[k] = f->v[k]->sy;
        d.u[k] = f->v[k]->u;
        d.v[k] = f->v[k]->v;
        d.cz[k] = f->v[k]->cz;
    }
    d.texture = f->texture ? *f->texture : picture{};
    drawn.push_back(d);
}

// Clears the configuration on both sides of a test, so a line added by one test cannot change the
// buffer size in the next.
struct XfadeInitTest : XfadeTest {
    void SetUp() override
    {
        XfadeTest::SetUp();
        confman_clear();
    }
    void TearDown() override
    {
        confman_clear();
        XfadeTest::TearDown();
    }
};

TEST_F(XfadeInitTest, TheBlowMeshSpans1280By720WithItsFaceCentres)
{
    // Vertices lie 32 x 24 apart, so column 40 falls on 1280 and row 30 on 720. In a 1280 x 720
    // frame those are one past the last pixel, and the mesh must end on 1279 and 719 instead.
    for (auto [w, h, last_x, last_y] : {std::tuple{1920, 1080, 1280, 720}, std::tuple{1280, 720, 1279, 719}}) {
        frame_width = w;
        frame_height = h;
        xfade_blow_init();
        for (int c = 0; c <= 40; c++)
            EXPECT_EQ(xfade_blow_mesh[7][c].sx, c < 40 ? 32 * c : last_x) << w << " column " << c;
        for (int r = 0; r <= 30; r++)
            EXPECT_EQ(xfade_blow_mesh[r][3].sy, r < 30 ? 24 * r : last_y) << w << " row " << r;
        EXPECT_EQ(xfade_blow_mesh[30][40].u, 1.0f);
        EXPECT_EQ(xfade_blow_mesh[30][40].v, 1.0f);
        // Texture coordinates follow the vertex index: column 10 of 40 gives 0.25, row 15 of 30
        // gives 0.5.
        EXPECT_EQ(xfade_blow_mesh[15][10].u, 0.25f);
        EXPECT_EQ(xfade_blow_mesh[15][10].v, 0.5f);
        EXPECT_EQ(xfade_blow_mesh[4][4].cz, 10.0f);
        // Cell (c, r): face 2 x (40 r + c) has (c, r), (c + 1, r), (c, r + 1),
        // the next (c + 1, r), (c, r + 1), (c + 1, r + 1).
        const model3d_face& a = xfade_blow_faces[2 * (40 * 29 + 39)];
        const model3d_face& b = xfade_blow_faces[2 * (40 * 29 + 39) + 1];
        EXPECT_EQ(a.v[0], &xfade_blow_mesh[29][39]);
        EXPECT_EQ(a.v[1], &xfade_blow_mesh[29][40]);
        EXPECT_EQ(a.v[2], &xfade_blow_mesh[30][39]);
        EXPECT_EQ(b.v[0], &xfade_blow_mesh[29][40]);
        EXPECT_EQ(b.v[1], &xfade_blow_mesh[30][39]);
        EXPECT_EQ(b.v[2], &xfade_blow_mesh[30][40]);
        const xfade_blow_move& m0 = xfade_blow_motion[0];
        const xfade_blow_move& m1 = xfade_blow_motion[1];
        EXPECT_EQ(std::pair(m0.cx, m0.cy), std::pair(16.0f, 12.0f));
        EXPECT_EQ(std::pair(m1.cx, m1.cy), std::pair(16.0f, 12.0f));
        const xfade_blow_move& ml = xfade_blow_motion[2 * (40 * 29 + 39)];
        const xfade_blow_move& ml1 = xfade_blow_motion[2 * (40 * 29 + 39) + 1];
        // Both faces of a cell turn about the centre of the cell, halved in integers: 1248 and
        // 1279 give 2527 / 2 = 1263, while 1248 and 1280 give 1264.
        EXPECT_EQ(ml.cx, (float)((1248 + last_x) / 2)) << w;
        EXPECT_EQ(ml.cy, (float)((696 + last_y) / 2)) << w;
        EXPECT_EQ(ml1.cx, (float)((1248 + last_x) / 2)) << w;
        EXPECT_EQ(ml1.cy, (float)((last_y + 696) / 2)) << w;
    }
}

TEST_F(XfadeInitTest, BlowDrawsEveryFaceFromItsRestPositionMovedByTheElapsedTime)
{
    xfade_blow_init();
    xfade_blow_tri = record_tri;
    drawn.clear();
    live(filled(0x00112233));
    xfade_request(XFADE_BLOW, 1000, 0, XFADE_START);
    frame(1000, filled(0x00445566));
    ASSERT_EQ(drawn.size(), (size_t)XFADE_BLOW_FACES);
    EXPECT_EQ(output(), filled(0x00445566)) << "the live output under the faces";
    for (int i = 0; i < XFADE_BLOW_FACES; i++) {
        const xfade_blow_move& m = xfade_blow_motion[i];
        // Speeds are in pixels per millisecond with either sign, but at least a quarter, so no
        // face stays where it was. The spin is in radians per millisecond, from -64/1024 to
        // 63/1024.
        ASSERT_GE(std::fabs(m.vx), 0.25f);
        ASSERT_LE(std::fabs(m.vx), 0.74609375f);
        ASSERT_GE(std::fabs(m.vy), 0.25f);
        ASSERT_GE(m.spin, -0.0625f);
        ASSERT_LE(m.spin, 0.0615234375f);
        for (int k = 0; k < 3; k++) {
            ASSERT_EQ(drawn[i].x[k], xfade_blow_faces[i].v[k]->sx) << "elapsed 0: at rest";
            ASSERT_EQ(drawn[i].y[k], xfade_blow_faces[i].v[k]->sy);
            ASSERT_EQ(drawn[i].u[k], xfade_blow_faces[i].v[k]->u);
            ASSERT_EQ(drawn[i].cz[k], 10.0f);
        }
    }
    EXPECT_EQ(drawn[0].texture.kind, PIC_32BIT);
    EXPECT_EQ(drawn[0].texture.pixels, (void*)trans_from_frame);
    EXPECT_EQ(drawn[0].texture.width, frame_width);
    EXPECT_EQ(drawn[0].texture.height, frame_height);

    drawn.clear();
    frame(1300, filled(0x00445566));
    ASSERT_EQ(drawn.size(), (size_t)XFADE_BLOW_FACES);
    // The two faces of cell 0, one from further inside, and the last of 2 x 40 x 30 = 2400.
    for (int i : {0, 1, 777, 2399}) {
        const xfade_blow_move& m = xfade_blow_motion[i];
        const double a = m.spin * 300.0;
        for (int k = 0; k < 3; k++) {
            const double dx = xfade_blow_faces[i].v[k]->sx - m.cx, dy = xfade_blow_faces[i].v[k]->sy - m.cy;
            // The rest offset is turned about the centre by the whole elapsed angle and the whole
            // path is added, so no rounding builds up from frame to frame. With vx 0.25 the centre
            // has moved 75 pixels after 300 ms. The cast cuts toward zero, which the exact
            // comparison depends on.
            EXPECT_EQ(drawn[i].x[k], (int32_t)(m.cx + m.vx * 300.0 + dx * std::cos(a) + dy * std::sin(a)));
            EXPECT_EQ(drawn[i].y[k], (int32_t)(m.cy + m.vy * 300.0 - dx * std::sin(a) + dy * std::cos(a)));
        }
    }
}

// Pixels of each colour: the old picture red, the live output blue.
static std::pair<size_t, size_t> old_and_live(const std::vector<uint32_t>& f)
{
    std::pair<size_t, size_t> n{0, 0};
    for (uint32_t p : f) {
        // Only exact colours count, so a blended pixel would be missing from both sums.
        n.first += p == 0x00FF0000;
        n.second += p == 0x000000FF;
    }
    return n;
}

TEST_F(XfadeInitTest, BlowDrawsTheOldPictureOverTheLiveOutput)
{
    // The size comes before the init because the mesh's last vertices depend on it.
    size(64, 48);
    xfade_blow_init();
    live(filled(0x00FF0000));
    // Seeding right before the start keeps the golden counts independent of how many random
    // numbers earlier tests drew.
    crt_srand(1);
    xfade_request(XFADE_BLOW, 1000, 0, XFADE_START);
    frame(0, filled(0x000000FF));
    // At elapsed 0 the mesh's first cells cover the whole small frame with
    // the old picture (the mesh reaches past it).
    EXPECT_EQ(old_and_live(output()), std::pair(pixels(), (size_t)0));
    // After 300 ms the faces have scattered: golden counts of this seed.
    frame(300, filled(0x000000FF));
    // 868 + 2204 = 3072 = 64 x 48, so each pixel is either wholly old or wholly live.
    EXPECT_EQ(old_and_live(output()), std::pair((size_t)868, (size_t)2204));
}

TEST_F(XfadeInitTest, TheMotionBufferHoldsTheConfiguredFrames)
{
    // The count is held to 1..70: 0 is raised to 1, 12 passes unchanged and 500 is cut to 70.
    for (auto [line, frames] : {std::pair{"", 1}, std::pair{"preset_xfmotion_frames=0", 1},
                                std::pair{"preset_xfmotion_frames=12", 12}, std::pair{"preset_xfmotion_frames=500", 70}}) {
        confman_clear();
        if (line[0])
            confman_add_line(line);
        xfade_motion_init();
        EXPECT_EQ(xfade_motion_max, frames) << line;
        for (int i = 0; i < XFADE_MOTION_FRAMES_MAX; i++)
            EXPECT_EQ(xfade_motion_frames[i] != nullptr, i < frames) << line << " frame " << i;
    }
    // A last init with the configuration cleared keeps the 70 frames of the final case from
    // carrying over into later tests.
    confman_clear();
    xfade_motion_init();
}

// The first 50 of the 100 ms record, the rest replay. One frame fills the buffer at time 0, so
// from then on the recording half shows the output one frame late: L0 at 20, L1 at 40.
TEST_F(XfadeInitTest, MotionWithOneFrameRecordsThenReplaysAndGivesTheTempoBack)
{
    xfade_motion_init();
    bpm = 123;
    const uint32_t L0 = 0x00203040, L1 = 0x00102030;
    xfade_request(XFADE_MOTION, 100, 0, XFADE_START);
    frame(0, filled(L0));
    EXPECT_EQ(output(), filled(L0)) << "recording shows the live output";
    EXPECT_EQ(bpm, 10);
    EXPECT_EQ(xfade_motion_count, 1);
    frame(20, filled(L1));
    EXPECT_EQ(output(), filled(L0)) << "full: the live output of the frame before";
    frame(40, filled(L1));
    EXPECT_EQ(output(), filled(L1));
    frame(50, filled(L1));
    EXPECT_EQ(output(), filled(L0)) << "playback at level 0: the recorded frame";
    frame(75, filled(L1));
    // 25 of the 50 playback ms give level 127. Each channel floors its own share: 0x20 + 15, 0x30
    // + 31 and 0x40 + 47 make 0x002F4F6F.
    const uint32_t want = (0x20u + 0x10u * 127 / 128) << 16 | (0x30u + 0x20u * 127 / 128) << 8 | (0x40u + 0x30u * 127 / 128);
    EXPECT_EQ(output(), filled(want)) << "the live output added at 127";
    EXPECT_EQ(bpm, 10);
    frame(100, filled(L1));
    EXPECT_EQ(xfade_run.state, XFADE_IDLE);
    EXPECT_EQ(bpm, 123) << "the tempo is back";
}

TEST_F(XfadeInitTest, TheTempoComesBackHoweverMotionEnds)
{
    xfade_motion_init();
    bpm = 77;
    xfade_request(XFADE_MOTION, 1000, 0, XFADE_START);
    frame(0, filled(1));
    ASSERT_EQ(bpm, 10);
    xfade_request(XFADE_CROSS, 1000, 0, XFADE_START);
    frame(20, filled(1));
    EXPECT_EQ(bpm, 77) << "replaced by another transition";

    xfade_request(XFADE_MOTION, 1000, 0, XFADE_START);
    frame(40, filled(1));
    // The tempo is already 10 here. If the restart saved it again, 10 would be given back instead
    // of 77.
    xfade_request(XFADE_MOTION, 1000, 0, XFADE_START);
    frame(60, filled(1));
    ASSERT_EQ(bpm, 10);
    // Written straight into the record, with no request or end call, so the next frame has to
    // notice by itself that motion is over.
    xfade_run.state = XFADE_IDLE;   // the timeline stops it
    frame(80, filled(1));
    EXPECT_EQ(bpm, 77) << "a restarted motion remembers the tempo from before it";

    xfade_request(XFADE_MOTION, 1000, 0, XFADE_START);
    frame(100, filled(1));
    // The old tempo is put back only while bpm still holds the 10 that motion set; 140 shows that
    // someone else has changed it.
    bpm = 140;   // tapped during playback
    frame(700, filled(1));
    frame(1100, filled(1));
    EXPECT_EQ(bpm, 140) << "a tempo set meanwhile stays";
}

TEST_F(XfadeInitTest, MotionOfOneMillisecondHasNothingToReplay)
{
    xfade_motion_init();
    // Copied beforehand because the step exchanges the work frame with the output frame, after
    // which output() reads this one.
    const std::vector<uint32_t> before(trans_out_frame, trans_out_frame + pixels());
    // Half of 1 ms is 0 in integers, so the very first frame already belongs to the playback half
    // and nothing has been recorded.
    xfade_request(XFADE_MOTION, 1, 0, XFADE_START);
    LogCapture log;
    frame(0, filled(5));
    const std::vector<std::string> lines = log.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "full motion buffer");
    EXPECT_EQ(output(), before) << "the work frame unchanged";
    EXPECT_EQ(xfade_motion_count, 0);
}
