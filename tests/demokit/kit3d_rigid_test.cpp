// The rigid body part: its drawings read back through GL feedback (lit
// colours show which normal went with which vertex and which lights were
// loaded for each face), and its bounds.
#include <gtest/gtest.h>

#include <memory>

#include "demokit/figures/kit3d_rigid.h"
#include "tests/demokit/kit3d_gl_fixture.h"

using namespace kit3d;

namespace {

objloader_face face(int32_t a, int32_t b, int32_t c)
{
    objloader_face f{};
    f.corners[0] = a;
    f.corners[1] = b;
    f.corners[2] = c;
    return f;
}

// A part with an identity transform and one material lit only through its
// ambient colour (white).
std::unique_ptr<rigid> part_with(std::vector<vec3> vertices, std::vector<vec3> normals,
                                 std::vector<objloader_face> faces)
{
    auto r = std::make_unique<rigid>("Other/obj/part.obj");
    r->transform.identity();
    r->vertices = std::move(vertices);
    r->normals = std::move(normals);
    auto* m = new objloader_material;
    m->name = "part.mtl";
    m->faces = std::move(faces);
    for (int i = 0; i < 4; i++) {
        m->ambient[i] = 1.0f;
        m->diffuse[i] = i == 3 ? 1.0f : 0.0f;
        m->specular[i] = i == 3 ? 1.0f : 0.0f;
        m->emission[i] = i == 3 ? 1.0f : 0.0f;
    }
    m->alpha = 0.25f;
    r->materials.push_back(m);
    return r;
}

}  // namespace

TEST(Kit3dRigid, BoundsLeaveOutElementZero)
{
    rigid r("x.obj");
    EXPECT_EQ(r.model->folder, "");
    EXPECT_TRUE(r.visible);
    r.compute_bounds();
    for (const vec3& c : r.local_corners)
        EXPECT_TRUE(c.x == 0 && c.y == 0 && c.z == 0);
    r.vertices = {{5, 0, 0}, {1, 2, 3}, {-1, 4, 0}};
    r.compute_bounds();
    EXPECT_EQ(r.local_corners[0].x, -1.0f);
    EXPECT_EQ(r.local_corners[0].y, 2.0f);
    EXPECT_EQ(r.local_corners[0].z, 0.0f);
    EXPECT_EQ(r.local_corners[6].x, 1.0f);
    EXPECT_EQ(r.local_corners[6].y, 4.0f);
    EXPECT_EQ(r.local_corners[6].z, 3.0f);
    EXPECT_EQ(r.local_center.y, 3.0f);
    EXPECT_EQ(r.local_half_size.z, 1.5f);
}

struct Kit3dRigidGl : Kit3dGlTest {
    void SetUp() override
    {
        Kit3dGlTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        const float none[4] = {0, 0, 0, 1};
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, none);
        glShadeModel(GL_SMOOTH);
    }
};

// Light 0 shines along +z with only a diffuse colour; normal k of length
// (k + 1) / 4 gives vertex k the grey (k + 1) / 4.
TEST_F(Kit3dRigidGl, CornersPairNormalAndVertexByNumber)
{
    auto r = part_with({{-10, -10, 0}, {10, -10, 0}, {0, 10, 0}, {20, 20, 0}},
                       {{0, 0, 0.25f}, {0, 0, 0.5f}, {0, 0, 0.75f}, {0, 0, 1}},
                       {face(1, 2, 3), face(0, 1, 2), face(2, 3, 5), face(4, 3, 2)});
    r->materials[0]->ambient[0] = r->materials[0]->ambient[1] = r->materials[0]->ambient[2] = 0.0f;
    r->materials[0]->diffuse[0] = r->materials[0]->diffuse[1] = r->materials[0]->diffuse[2] = 1.0f;
    const float white[4] = {1, 1, 1, 1}, black[4] = {0, 0, 0, 1}, dir[4] = {0, 0, 1, 0};
    glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
    glLightfv(GL_LIGHT0, GL_AMBIENT, black);
    glLightfv(GL_LIGHT0, GL_SPECULAR, black);
    glLightfv(GL_LIGHT0, GL_POSITION, dir);
    glEnable(GL_LIGHT0);
    auto prims = feedback([&] { r->draw(); });
    // Faces naming corner 0 or past the lists are skipped.
    ASSERT_EQ(prims.size(), 2u);
    const float x[3] = {-10, 10, 0}, y[3] = {-10, -10, 10};
    for (int k = 0; k < 3; k++) {
        const kit3d_fb_vertex& v = prims[0].v[(size_t)k];
        EXPECT_FLOAT_EQ(v.x, win_x(x[k])) << k;
        EXPECT_FLOAT_EQ(v.y, win_y(y[k])) << k;
        EXPECT_NEAR(v.r, 0.25f * (float)(k + 1), 1e-5) << k;
    }
    EXPECT_NEAR(prims[1].v[0].r, 1.0f, 1e-5);
    EXPECT_FALSE(enabled(GL_LIGHTING));
}

TEST_F(Kit3dRigidGl, InvisiblePartStillPlacesItsBoxes)
{
    auto r = part_with({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}}, {face(1, 2, 3)});
    r->transform.m[12] = 5.0f;
    r->visible = false;
    const auto before = modelview();
    auto prims = feedback([&] { r->draw(); });
    EXPECT_TRUE(prims.empty());
    EXPECT_EQ(modelview(), before);
    EXPECT_FALSE(enabled(GL_LIGHTING));

    // Boxes: the world box before the transform, then the local box and
    // the blue cross at the anchor after it.
    box_corners(vec3{-1, -1, -1}, vec3{1, 1, 1}, r->local_corners);
    box_corners(vec3{-2, -2, -2}, vec3{2, 2, 2}, r->world_corners);
    r->anchor = vec3{0, 3, 0};
    r->show_bounds = true;
    prims = feedback([&] { r->draw(); });
    ASSERT_EQ(prims.size(), 27u);
    for (size_t i = 0; i < 12; i++)
        for (const kit3d_fb_vertex& v : prims[i].v)
            EXPECT_EQ(std::fabs(v.x - win_x(0)), 2.0f) << i;
    for (size_t i = 12; i < 24; i++)
        for (const kit3d_fb_vertex& v : prims[i].v)
            EXPECT_EQ(std::fabs(v.x - win_x(5)), 1.0f) << i;
    const float cross[3][2][2] = {{{5, 3.5f}, {5, 2.5f}}, {{5.5f, 3}, {4.5f, 3}}, {{5, 3}, {5, 3}}};
    for (size_t i = 0; i < 3; i++) {
        const kit3d_fb_prim& p = prims[24 + i];
        EXPECT_EQ(p.kind, (GLenum)GL_LINE_TOKEN);
        for (size_t k = 0; k < 2; k++) {
            EXPECT_FLOAT_EQ(p.v[k].x, win_x(cross[i][k][0])) << i;
            EXPECT_FLOAT_EQ(p.v[k].y, win_y(cross[i][k][1])) << i;
        }
    }
    // The cross is blue; the box drawing before it left lighting on, so it
    // is drawn lit.
    float colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_FLOAT_EQ(colour[0], 0.2f);
    EXPECT_FLOAT_EQ(colour[1], 0.3f);
    EXPECT_FLOAT_EQ(colour[2], 1.0f);
    EXPECT_TRUE(enabled(GL_LIGHTING));
    EXPECT_EQ(modelview(), before);
}

TEST_F(Kit3dRigidGl, AlphaColoursOnlyWhenAsked)
{
    auto r = part_with({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}}, {face(1, 2, 3)});
    float colour[4];
    for (bool alpha : {false, true}) {
        glColor4f(0.5f, 0.5f, 0.5f, 0.5f);
        r->use_alpha = alpha;
        r->emit_triangles();
        glGetFloatv(GL_CURRENT_COLOR, colour);
        if (alpha) {
            EXPECT_EQ(colour[0], 1.0f);
            EXPECT_EQ(colour[3], 0.25f);
        } else {
            EXPECT_EQ(colour[0], 0.5f);
            EXPECT_EQ(colour[3], 0.5f);
        }
    }
    EXPECT_EQ(gl_error(), (GLenum)GL_NO_ERROR);
}

// Light 0 red, light 1 green, each only ambient and falling off with
// distance: each face's colour is both lights' falloff at its own first
// corner (scaled 6.5, 7.5, 6.5), so both were loaded before every face.
TEST_F(Kit3dRigidGl, LightsAreLoadedForEachFace)
{
    auto r = part_with({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {2, 0, 0}, {3, 0, 0}, {2, 1, 0}, {-2, 1, 0}},
                       {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}},
                       {face(1, 2, 3), face(4, 5, 6), face(7, 1, 2)});
    light red(1, GL_LIGHT0, 30.0f, 0.0f, 1.0f);
    light green(2, GL_LIGHT1, 40.0f, 0.0f, 1.0f);
    const float r_amb[4] = {1, 0, 0, 1}, g_amb[4] = {0, 1, 0, 1};
    for (int i = 0; i < 4; i++) {
        red.ambient[i] = r_amb[i];
        green.ambient[i] = g_amb[i];
        red.diffuse[i] = red.specular[i] = green.diffuse[i] = green.specular[i] = i == 3 ? 1.0f : 0.0f;
    }
    red.transform.identity();
    green.transform.identity();
    green.transform.m[12] = 20.0f;
    const auto before = modelview();
    auto prims = feedback([&] { r->draw_with_lights({&red, &green}); });
    ASSERT_EQ(prims.size(), 3u);
    const float first_x[3] = {0.0f, 13.0f, -13.0f};  // 6.5 x the first corner's x
    const float first_y[3] = {0.0f, 0.0f, 7.5f};
    for (size_t f = 0; f < 3; f++) {
        float dr = first_x[f] * first_x[f] + first_y[f] * first_y[f];
        float dg = (first_x[f] - 20) * (first_x[f] - 20) + first_y[f] * first_y[f];
        for (const kit3d_fb_vertex& v : prims[f].v) {
            EXPECT_NEAR(v.r, red.falloff(dr), 1e-5) << f;
            EXPECT_NEAR(v.g, green.falloff(dg), 1e-5) << f;
        }
        const vec3& second = r->vertices[(size_t)r->materials[0]->faces[f].corners[1] - 1];
        EXPECT_FLOAT_EQ(prims[f].v[1].x, win_x(6.5f * second.x)) << f;
        EXPECT_FLOAT_EQ(prims[f].v[1].y, win_y(7.5f * second.y)) << f;
    }
    EXPECT_EQ(modelview(), before);
    EXPECT_FALSE(enabled(GL_LIGHTING));
}
