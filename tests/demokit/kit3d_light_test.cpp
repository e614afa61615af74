// The point light read back through glGetLightfv: its colours scaled by the
// falloff, its position through the model-view, and its switches.
#include <gtest/gtest.h>

#include "demokit/scene/kit3d_light.h"
#include "tests/demokit/kit3d_gl_fixture.h"

using namespace kit3d;

using Kit3dLightGl = Kit3dGlTest;

// Lets a light's constructor, apply_at or draw load one GL light, then compares what glGetLightfv
// and glIsEnabled report with values worked out by hand. GL stores a light's position after the
// model-view, so under the fixture's identity matrix it reads back unchanged until the draw test
// moves the matrix. Each test ends on the GL error state, which catches an error raised by an
// earlier step.
static void expect4(const std::array<float, 4>& v, float a, float b, float c, float d)
{
    EXPECT_FLOAT_EQ(v[0], a);
    EXPECT_FLOAT_EQ(v[1], b);
    EXPECT_FLOAT_EQ(v[2], c);
    EXPECT_FLOAT_EQ(v[3], d);
}

TEST_F(Kit3dLightGl, ConstructorLoadsTheStoredLight)
{
    // Both radii are kept squared, 3 as 9 and 1 as 1. Construction loads the plain colours: the
    // intensity of 2 does not show in them yet.
    light* l = new light(7, GL_LIGHT2, 3, 1, 2);
    EXPECT_EQ(l->tag, 7);
    EXPECT_EQ(l->outer_radius_sq, 9.0f);
    EXPECT_EQ(l->inner_radius_sq, 1.0f);
    EXPECT_TRUE(enabled(GL_LIGHT2));
    EXPECT_FALSE(enabled(GL_LIGHTING));
    expect4(light4(GL_LIGHT2, GL_POSITION), 0, 0, 0, 1);
    expect4(light4(GL_LIGHT2, GL_AMBIENT), 0.3f, 0.3f, 0.3f, 1);
    expect4(light4(GL_LIGHT2, GL_DIFFUSE), 0.5f, 0.5f, 0.5f, 1);
    expect4(light4(GL_LIGHT2, GL_SPECULAR), 0.3f, 0.3f, 0.3f, 1);
    // Deleting through the base pointer must still reach the light's own destructor, which turns
    // GL_LIGHT2 off.
    delete static_cast<movable*>(l);
    EXPECT_FALSE(enabled(GL_LIGHT2));
    EXPECT_EQ(gl_error(), (GLenum)GL_NO_ERROR);
}

TEST_F(Kit3dLightGl, FalloffScalesTheColoursAtAPoint)
{
    // Between the radii the factor f is linear in the squared distance: outer 3, inner 1,
    // intensity 2 at distance 2 give 2 * (9 - 4) / (9 - 1) = 1.25. At the inner radius it is the
    // full intensity, at the outer radius 0. With equal radii the outer rule wins at the edge. An
    // outer radius of 0 gives 1 and ignores the intensity.
    struct {
        float outer, inner, intensity, distance, f;
    } cases[] = {
        {3, 1, 2, 0.5f, 2},    {3, 1, 2, 2, 1.25f},  {3, 1, 2, 1, 2},      {3, 1, 2, 3, 0},
        {3, 1, 2, 7, 0},       {0, 1, 5, 0.5f, 1},   {0, 1, 5, 9, 1},      {2, 2, 4, 1, 4},
        {2, 2, 4, 2, 0},       {2, 2, 4, 2.5f, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "outer " << c.outer << " inner " << c.inner << " intensity "
                                        << c.intensity << " distance " << c.distance);
        light l(0, GL_LIGHT1, c.outer, c.inner, c.intensity);
        l.transform.m[12] = 1;
        l.transform.m[13] = 2;
        l.transform.m[14] = 3;
        glEnable(GL_LIGHTING);
        // The point differs from the light's place (1, 2, 3) in x alone, so its distance is
        // exactly c.distance.
        l.apply_at(vec3{1 + c.distance, 2, 3});
        EXPECT_TRUE(enabled(GL_LIGHTING));
        EXPECT_TRUE(enabled(GL_LIGHT1));
        expect4(light4(GL_LIGHT1, GL_POSITION), 1, 2, 3, 1);
        expect4(light4(GL_LIGHT1, GL_AMBIENT), 0.3f * c.f, 0.3f * c.f, 0.3f * c.f, 1);
        expect4(light4(GL_LIGHT1, GL_DIFFUSE), 0.5f * c.f, 0.5f * c.f, 0.5f * c.f, 1);
        expect4(light4(GL_LIGHT1, GL_SPECULAR), 0.3f * c.f, 0.3f * c.f, 0.3f * c.f, 1);
        EXPECT_FLOAT_EQ(l.falloff(c.distance * c.distance), c.f);
    }
    // apply_at leaves the lighting switch as it finds it: on in the loop, off here.
    glDisable(GL_LIGHTING);
    light l(0, GL_LIGHT1, 3, 1, 2);
    l.apply_at(vec3{});
    EXPECT_FALSE(enabled(GL_LIGHTING));
    EXPECT_EQ(gl_error(), (GLenum)GL_NO_ERROR);
}

TEST_F(Kit3dLightGl, DrawLoadsThroughTheModelViewAndTurnsLightingOff)
{
    light l(0, GL_LIGHT0, 3, 1, 2);
    l.transform.m[12] = 1;
    l.ambient[0] = 0.75f;
    glTranslatef(10, 0, 0);
    auto before = modelview();
    // The second pass also expects x = 10 + 1 = 11, so a draw that left its own matrix behind
    // would fail. Lighting ends off from either starting state.
    for (bool lit : {false, true}) {
        if (lit)
            glEnable(GL_LIGHTING);
        l.draw();
        EXPECT_FALSE(enabled(GL_LIGHTING));
        EXPECT_EQ(modelview(), before);
        expect4(light4(GL_LIGHT0, GL_POSITION), 11, 0, 0, 1);
        expect4(light4(GL_LIGHT0, GL_AMBIENT), 0.75f, 0.3f, 0.3f, 1);
    }
    EXPECT_EQ(gl_error(), (GLenum)GL_NO_ERROR);
}

TEST_F(Kit3dLightGl, OutOfRangeNameMakesNoLightCalls)
{
    // (0, 0, 1, 0) is GL's initial light position, so the test needs lights that nothing has
    // placed before.
    for (GLenum l = GL_LIGHT0; l < GL_LIGHT0 + 8; l++)
        expect4(light4(l, GL_POSITION), 0, 0, 1, 0);
    light* l = new light(0, GL_LIGHT0 + 8, 3, 1, 2);
    l->transform.m[12] = 4;
    glEnable(GL_LIGHTING);
    l->draw();
    EXPECT_FALSE(enabled(GL_LIGHTING));
    l->apply_at(vec3{1, 0, 0});
    EXPECT_EQ(gl_error(), (GLenum)GL_NO_ERROR);
    for (GLenum n = GL_LIGHT0; n < GL_LIGHT0 + 8; n++) {
        expect4(light4(n, GL_POSITION), 0, 0, 1, 0);
        EXPECT_FALSE(enabled(n));
    }
    // The destructor still hands the name to glDisable, which refuses it.
    delete static_cast<movable*>(l);
    EXPECT_EQ(gl_error(), (GLenum)GL_INVALID_ENUM);
}
