/*
 * Renders a small bumpy grid on four channels twice, first one channel after another and then with
 * one thread per channel, and requires the same frames from both. A channel's run has its own
 * model, frame buffer and result record; the texture, frame size and callbacks are shared, so they
 * are set before the threads start. Frames are compared as hashes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <thread>
#include <vector>

#include "gfx/picture.h"
#include "r3d/r3d_tri_flat.h"
#include "r3d/r3d_tri_textured.h"
#include "tests/r3d/r3d_test_object.h"

namespace {

#define GRID 10
#define FRAMES 200
#define BACKGROUND 0x00102030u

// A bumpy square of GRID x GRID cells, two faces a cell, u and v across it.
std::unique_ptr<test_object> make_grid()
{
    std::vector<std::array<float, 3>> pts;
    std::vector<std::array<int32_t, 3>> faces;
    for (int j = 0; j <= GRID; j++)
        for (int i = 0; i <= GRID; i++)
            pts.push_back({(float)(i * 20 - 100), (float)(j * 20 - 100), (float)(((i * 7 + j * 3) % 5) * 6)});
    for (int j = 0; j < GRID; j++)
        for (int i = 0; i < GRID; i++) {
            // Vertices lie row by row, GRID + 1 to a row. Cell i = 2, j = 1 has a = 13 and gives
            // faces (13, 14, 24) and (14, 25, 24), wound the same way round.
            int32_t a = j * (GRID + 1) + i;
            faces.push_back({a, a + 1, a + GRID + 1});
            faces.push_back({a + 1, a + GRID + 2, a + GRID + 1});
        }
    auto t = std::make_unique<test_object>(pts, faces);
    for (int j = 0; j <= GRID; j++)
        for (int i = 0; i <= GRID; i++) {
            // The object's constructor sets no texture coordinates, so they are filled in here;
            // without the cast, i / GRID would truncate to 0 before the last column.
            t->vx(j * (GRID + 1) + i).u = (float)i / GRID;
            t->vx(j * (GRID + 1) + i).v = (float)j / GRID;
        }
    return t;
}

void face_colour(const model3d_face* f, uint8_t rgb[3])
{
    // The casts wrap modulo 256: face 7 gets red 259 - 256 = 3. Only the index matters, so both
    // runs colour a face alike.
    rgb[0] = (uint8_t)(f->index * 37);
    rgb[1] = (uint8_t)(f->index * 11 + 90);
    rgb[2] = (uint8_t)(255 - f->index);
}

int32_t draw_flat(uint32_t* frame, int32_t channel, model3d_face* f)
{
    uint8_t rgb[3];
    face_colour(f, rgb);
    r3d_tri_flat(frame, channel, f, rgb);
    return 0;
}

int32_t draw_textured(uint32_t* frame, int32_t channel, model3d_face* f)
{
    r3d_tri_textured(frame, channel, f, 0);
    return 0;
}

int32_t draw_shrunk(uint32_t* frame, int32_t channel, model3d_face* f)
{
    uint8_t rgb[3];
    face_colour(f, rgb);
    r3d_tri_flat(frame, channel, r3d_face_shrink(f, 0.8f), rgb);
    return 0;
}

int32_t draw_mixed(uint32_t* frame, int32_t channel, model3d_face* f)
{
    if (f->index % 2)
        return draw_shrunk(frame, channel, f);
    r3d_tri_textured(frame, channel, r3d_face_shrink(f, 0.9f), 0);
    return 0;
}

const r3d_face_callback callbacks[4] = {draw_flat, draw_textured, draw_shrunk, draw_mixed};

struct channel_run {
    std::vector<uint64_t> hashes;
    int drawn_frames = 0;
    int clipped_frames = 0;
};

// The multiplier is odd, so no step loses information modulo 2^64: two equally large frames that
// differ in one pixel never share a hash.
uint64_t frame_hash(const uint32_t* px, size_t n)
{
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < n; i++)
        h = (h ^ px[i]) * 1099511628211ull;
    return h;
}

// One channel's frames: the object turns and moves through the near plane;
// even frames in the listing order with clipping, odd ones in the simple
// order.
void render_channel(int32_t channel, test_object* t, channel_run* out)
{
    test_frame frame(frame_width, frame_height);
    r3d_mat4 camera;
    r3d_mat_identity(&camera);
    for (int f = 0; f < FRAMES; f++) {
        std::fill(frame.px(), frame.px() + (size_t)frame.w * frame.h, BACKGROUND);
        r3d_mat4* m = &t->o.matrix;
        r3d_mat_identity(m);
        // The depth offset swings between 3600 and 5000, to both sides of the near distance 3900,
        // so the clipped path gets faces to cut.
        r3d_mat_translate(m, 10.0f * (float)channel, 0, 4300.0f + 700.0f * sinf(0.1f * (float)f));
        r3d_mat_rotate_y(m, 0.05f * (float)f + (float)channel);
        r3d_mat_rotate_x(m, 0.03f * (float)f);
        r3d_set_near_clip(channel, 3900);
        r3d_set_far_clip(channel, 9000);
        if (f % 2 == 0) {
            r3d_cull_build_lists(channel, t->get(), &camera);
            r3d_transform_listed(t->get(), &camera);
            r3d_project_listed(t->get());
            r3d_draw_faces_clipped(frame.px(), channel, t->get(), R3D_DRAW_ALL, 0);
            out->clipped_frames += t->o.n_faces_clip > 0;
        } else {
            // The cull goes first because it sets the outside flags by which r3d_transform_all
            // skips vertices.
            r3d_cull_simple(channel, t->get(), &camera);
            r3d_transform_all(t->get(), &camera, nullptr);
            r3d_project_all(t->get());
            r3d_draw_faces(frame.px(), channel, t->get());
        }
        out->drawn_frames += frame.count_not(BACKGROUND) > 0;
        out->hashes.push_back(frame_hash(frame.px(), (size_t)frame.w * frame.h));
        ASSERT_TRUE(frame.guards_intact());
    }
}

struct R3dSceneThread : R3dSceneFixture {};

// Four render workers, each culling, transforming, projecting and drawing its
// own copy of the model on its own channel, give every frame that one thread
// gives drawing the channels one after the other.
TEST_F(R3dSceneThread, FourChannelsAtOnceDrawAsOne)
{
    size(160, 120);
    picture tex{};
    ASSERT_EQ(gfx_pic_create32(&tex, 32, 32), 1);
    for (int i = 0; i < 32 * 32; i++)
        pic_px32(&tex)[i] = (uint32_t)(i * 2654435761u) | 0x80000000u;

    // Culling, transforming and projecting write into the model, so no two runs or channels may
    // share one.
    std::unique_ptr<test_object> models[2][4];
    for (auto& run : models)
        for (auto& m : run) {
            m = make_grid();
            r3d_set_face_texture(m->get(), &tex);
        }
    for (int32_t c = 0; c < 4; c++)
        r3d_set_face_callback(c, callbacks[c]);

    channel_run alone[4], together[4];
    for (int32_t c = 0; c < 4; c++)
        render_channel(c, models[0][c].get(), &alone[c]);
    std::vector<std::thread> workers;
    // c is captured by value because the loop changes it while a worker may still be starting; the
    // arrays taken by reference outlive the join.
    for (int32_t c = 0; c < 4; c++)
        workers.emplace_back([&, c] { render_channel(c, models[1][c].get(), &together[c]); });
    for (auto& w : workers)
        w.join();

    for (int32_t c = 0; c < 4; c++) {
        EXPECT_EQ(together[c].hashes, alone[c].hashes) << "channel " << c;
        // Two runs of blank or unclipped frames would match too, so these counts prove that both
        // kinds of work took place.
        EXPECT_GT(alone[c].clipped_frames, 20) << "channel " << c;
        EXPECT_GT(alone[c].drawn_frames, 120) << "channel " << c;
    }
    free(tex.pixels);
}

}  // namespace
