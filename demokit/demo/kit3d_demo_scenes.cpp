// The demo's scenes: each sets its projection and camera from the play
// position, binds its shader slot, hands the frame's values to it as float
// uniforms and draws meshes, figures or plain quads on the fixed-function
// matrix stack.
#include <GL/glew.h>
#include <GL/glu.h>

#include <cmath>
#include <cstdlib>

#include "demokit/demo/kit3d_demo.h"
#include "demokit/demo/kit3d_demo_draw.h"

namespace kit3d {

namespace {

// Gives a scene its starting GL state from a table, then draws six of the demo's scenes. The
// demo_scene_run constructor looks up slot, field of view, clear colour and blending by scene
// number, clears, and leaves an identity modelview matrix. The camera must come next, since the
// scenes multiply their transforms onto it; depth testing, shader and uniforms follow before the
// drawing. Copies sit between glPushMatrix and glPopMatrix where they must not inherit each
// other's transforms.
struct scene_look {
    int32_t slot;
    double fov;
    float clear[4];
    bool blend;
};

// Indexed by scene number. Scenes 0 to 7 use the slot one above their number and scene 9 uses slot
// 9. Row 8 fills the gap so that scene 9 finds its own row; draw_frame has no scene 8.
const scene_look looks[10] = {
    {1, 15, {0.2f, 0, 0.2f, 0}, false}, {2, 35, {0, 0, 0, 0}, false}, {3, 15, {0, 0, 0, 0}, false},
    {4, 35, {0, 0, 0, 0}, false},       {5, 65, {0, 0, 0, 0}, false}, {6, 45, {0, 0, 0, 0}, false},
    {7, 45, {0, 0, 0, 0}, true},        {8, 45, {0, 0, 0, 0}, true},  {0, 0, {0, 0, 0, 0}, false},
    {9, 45, {0, 0, 0, 0}, true},
};

}  // namespace

// scene indexes the table unchecked, so it must be 0 to 9, and in must not be null.
demo_scene_run::demo_scene_run(kit3d_demo& demo, int32_t scene, const kit3d_input* in)
    : d(demo), slot(looks[scene].slot), mouse_x((float)in->mouse_x)
{
    const scene_look& l = looks[scene];
    glDisable(GL_CULL_FACE);
    d.shader_manager.unbind();
    glClearColor(l.clear[0], l.clear[1], l.clear[2], l.clear[3]);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (l.blend) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(l.fov, 16.0 / 9.0, 0.1, 150.0);
    glActiveTextureARB(GL_TEXTURE0_ARB);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void demo_scene_run::look(double ex, double ey, double ez, double cx, double cy, double cz, double ux, double uy,
                          double uz)
{
    // gluLookAt multiplies the current matrix, so it has to precede the model transforms. The up
    // vector must not lie along the line of sight: scenes 1 and 3 look straight down y and so pass
    // x and z.
    gluLookAt(ex, ey, ez, cx, cy, cz, ux, uy, uz);
}

void demo_scene_run::depth()
{
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
}

void demo_scene_run::bind()
{
    d.shader_manager.bind(slot);
}

void demo_scene_run::u(const char* name, float value)
{
    d.shader_manager.set_uniform_float(slot, name, value);
}

void demo_scene_run::sliders(float time, float p1, float p2)
{
    u("ttimebeat", time);
    u("Slider0", p1);
    u("Slider1", p2);
}

void demo_scene_run::fill_pass(kit3d_mesh& m, int32_t object)
{
    glColor3f(0, 0, 0);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    m.draw_objects(object);
}

void demo_scene_run::line_pass(kit3d_mesh& m, float width, int32_t object)
{
    glLineWidth(width);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glColor3f(1, 1, 1);
    m.draw_objects(object);
    // Fill is restored for the next draw, but the line width and the white colour stay set.
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
}

// Scenes 9 and 6: a cube lattice of one mesh, moving on three waves when
// p3 is above 0.
static void lattice(kit3d_demo& d, int32_t scene, kit3d_mesh& mesh, int32_t reach, const kit3d_input* in, float p1,
                    float p2, float p3, float pos, float time)
{
    demo_scene_run r(d, scene, in);
    r.look(0, 0, 20.0f * sinf(pos / 50.0f) - 2.0f * p3, 0, 0, 0, 0, -1, 0);
    glRotatef(10.0f * pos, 1.23f, 2.0f, 1.77f);
    r.depth();
    r.bind();
    r.u("ttime", pos);
    r.u("_dat_x", r.mouse_x);
    // Reach 10 gives 21 x 21 x 21 = 9,261 draws a frame and reach 1 gives 27, so the cost grows
    // with the cube.
    for (int32_t i = -reach; i <= reach; i++)
        for (int32_t j = -reach; j <= reach; j++)
            for (int32_t k = -reach; k <= reach; k++) {
                glPushMatrix();
                float x = 4.0f * (float)i, y = 4.0f * (float)j, z = 4.0f * (float)k;
                if (p3 > 0.0f) {
                    // Cells are 4 apart and sway by up to 10 x p3 on each axis. Cells with equal i
                    // + j + k share their x and z offsets. At pos 0 and p3 0.5 the centre cell
                    // moves to z 5.
                    x += 10.0f * p3 * sinf(pos + (float)(i + j + k));
                    y += 10.0f * p3 * sinf(pos + (float)(i - j + 2 * k));
                    z += 10.0f * p3 * cosf(pos - (float)(i + j + k));
                }
                glTranslatef(x, y, z);
                glScalef(2, 2, 2);
                r.sliders(time, p1, p2);
                glColor3f(1, 0.75f, 0);
                glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
                r.u("fog", 0);
                mesh.draw_objects(-1);
                glPopMatrix();
            }
    d.shader_manager.unbind();
}

void kit3d_demo::scene9(const kit3d_input* in, float p1, float p2, float p3, float pos, float time)
{
    lattice(*this, 9, meshes[11], 10, in, p1, p2, p3, pos, time);
}

void kit3d_demo::scene6(const kit3d_input* in, float p1, float p2, float p3, float pos, float time)
{
    lattice(*this, 6, meshes[9], 1, in, p1, p2, p3, pos, time);
}

void kit3d_demo::scene7(const kit3d_input* in, float p1, float p2, float p3, float pos, float time)
{
    demo_scene_run r(*this, 7, in);
    r.look(0, 0, 20.0f - 40.0f * p3, 0, 0, 0, 0, -1, 0);
    // The axis depends on pos too: it is z at pos 0 and leans towards the x-y plane as pos grows.
    // GL normalises it, so its length does not matter.
    glRotatef(20.0f * pos, 5.23f * pos, 2.0f * pos, 1.77f);
    r.depth();
    r.bind();
    r.u("ttime", pos);
    r.u("_dat_x", r.mouse_x);
    glPushMatrix();
    glScalef(2, 2, 2);
    r.sliders(time, p1, p2);
    glColor3f(1, 0.75f, 0);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    r.u("fog", 0);
    meshes[10].draw_objects(-1);
    glPopMatrix();
    shader_manager.unbind();
}

void kit3d_demo::scene5(const kit3d_input* in, float p1, float p2, float, float pos, float time)
{
    demo_scene_run r(*this, 5, in);
    if (pos < 20.0f)
        r.look(15, 0, 4, 0, 0, 0, 0, -1, 0);
    else
        r.look(1.25, 1.5, 44, 1.25, 1.5, 0, 0, -1, 0);
    r.depth();
    r.bind();
    r.sliders(time, p1, p2);
    r.u("ttime", pos);
    r.u("_dat_x", r.mouse_x);
    glTranslatef(0, -3, pos - 10.0f);
    // Four copies 14 apart slide along z with pos: at pos 20 they stand at -18, -4, 10 and 24.
    for (int32_t i = -2; i <= 1; i++) {
        glPushMatrix();
        glTranslatef(0, 0, 14.0f * (float)i);
        r.bind();
        r.sliders(time, p1, p2);
        glColor3f(0, 0, 0);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        r.u("fog", 0);
        meshes[7].draw_objects(-1);
        r.u("fog", (float)i);
        r.line_pass(meshes[7], 3, -1);
        glPopMatrix();
    }
    shader_manager.unbind();
}

void kit3d_demo::scene3(const kit3d_input* in, float p1, float p2, float, float pos, float time)
{
    demo_scene_run r(*this, 3, in);
    r.look(0, 50, 0, 0, 0, 0, 0, 0, 1);
    r.depth();
    r.bind();
    if (pos < 1115.0f) {
        glScalef(-2, 2, 2);
        for (int32_t i = 0; i <= 7; i++) {
            glPushMatrix();
            glTranslatef(0, (float)i, 0);
            // Layers shrink as they rise towards the eye: the factor is 4 for layer 0 and 1.375
            // for layer 7.
            float s = 4.0f - 0.375f * (float)i;
            glScalef(s, s, s);
            glScalef(1.1f, 1.1f, 1.1f);
            r.bind();
            r.sliders(time, p1, p2);
            r.u("ttime", pos);
            r.u("_dat_x", 0);
            r.u("PosY", r.mouse_x);
            r.u("fog", (float)i);
            // Each layer runs 0.5 behind the one below, so a change of object climbs the stack. At
            // pos 5 layer 5 has d = 2.5 and shows object 1, while layer 6 has d = 2 and still
            // shows object 2.
            double d = (double)pos - 0.5 * i;
            int32_t object = d > 6.25 ? 0 : d > 2.25 ? 1 : 2;
            r.fill_pass(meshes[8], object);
            // Written out because line_pass would return to fill mode before the extra line draw
            // of layer 7.
            glLineWidth(1);
            glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
            glColor3f(1, 1, 1);
            meshes[8].draw_objects(object);
            if (i == 7) {
                glLineWidth(2);
                r.u("fog", 8);
                glColor3f(1, 1, 1);
                // With the test off, no other layer can hide this outline.
                glDisable(GL_DEPTH_TEST);
                meshes[8].draw_objects(object);
                glEnable(GL_DEPTH_TEST);
            }
            glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
            glPopMatrix();
        }
    }
    shader_manager.unbind();
}

// Scene 1's third to fifth windows: 22 turned copies of one object of mesh 8.
static void tower_copy(demo_scene_run& r, int32_t i, int32_t object, float p1, float p2, float pos, float time)
{
    r.bind();
    r.sliders(time, p1, p2);
    r.u("ttime", pos);
    r.u("_dat_x", (float)i);
    r.u("PosY", r.mouse_x);
    r.u("fog", (float)i);
    kit3d_mesh& m = r.d.meshes[8];
    r.fill_pass(m, object);
    // fill_pass leaves fill mode on, so the draw below is a second filled one, now in red.
    r.u("_dat_x", 1);
    glColor3f(1, 0.1f, 0.3f);
    m.draw_objects(object);
    r.line_pass(m, 4, object);
}

static void tower_spiral(demo_scene_run& r, float p1, float p2, float pos, float time)
{
    glScalef(2, 2, 2);
    for (int32_t i = 0; i <= 21; i++) {
        glPushMatrix();
        glTranslatef(0, 0.5f, 0);
        // Eight steps make a full turn, so copy 8 faces the same way as copy 0 but is 2.6 times as
        // large.
        glRotatef((float)(45.0 * i + (double)(20.0f * pos)), 0, 1, 0);
        float s = 1.0f + 0.2f * (float)i;
        glScalef(s, s, s);
        glRotatef(-90, 0, 1, 0);
        tower_copy(r, i, 2, p1, p2, pos, time);
        glPopMatrix();
    }
}

void kit3d_demo::scene1(const kit3d_input* in, float p1, float p2, float, float pos, float time)
{
    demo_scene_run r(*this, 1, in);
    r.look(0, 15, 0, 0, 0, 0, 1, 0, 0);
    if (pos < 15.0f)
        glRotatef(10.0f * pos, 0, 1, 0);
    r.depth();
    r.bind();
    r.u("beat2", beat_level);
    r.sliders(time, p1, p2);
    // The first window also hands the beat level over.
    auto window_uniforms = [&](float fog, bool beat) {
        r.bind();
        r.sliders(time, p1, p2);
        r.u("ttime", pos);
        r.u("_dat_x", 0);
        r.u("PosY", r.mouse_x);
        if (beat)
            r.u("beat2", beat_level);
        r.u("fog", fog);
    };
    if (pos < 15.0f) {
        glScalef(2, 2, 2);
        glScalef(1.1f, 1.1f, 1.1f);
        glRotatef(45, 0, 1, 0);
        window_uniforms(0, true);
        r.fill_pass(meshes[1], -1);
        r.u("_dat_x", 1);
        glColor3f(1, 0.1f, 0.3f);
        meshes[1].draw_objects(-1);
        glScalef(1.2f, 1.2f, 1.2f);
        r.line_pass(meshes[1], 2, -1);
    } else if (pos > 15.0f && pos < 35.0f) {
        glPushMatrix();
        glScalef(2, 2, 2);
        for (int32_t i = 0; i <= 4; i++) {
            // There is no push inside the loop, so the transforms pile up: the fifth pass is 1.1
            // to the fifth, about 1.61 times as large, and turned by 225 degrees.
            glScalef(1.1f, 1.1f, 1.1f);
            glTranslatef((float)(0.3 * sin(0.6 * pos)), 0, (float)(0.3 * cos(0.78 * pos)));
            glRotatef(45, 0, 1, 0);
            window_uniforms((float)i, false);
            r.fill_pass(meshes[1], -1);
            r.u("_dat_x", 1);
            glColor3f(1, 1, 1);
            if (i == 4) {
                // This stays in force for the line pass after it, so the last outline of mesh 1 is
                // doubled too.
                glScalef(2, 2, 2);
                meshes[2].draw_objects(-1);
            }
            r.line_pass(meshes[1], 2, -1);
        }
        glPopMatrix();
    } else if (pos > 35.0f && pos < 44.0f) {
        // The tower climbs towards the eye at y 15 and nears 11.7 by pos 44, after which the next
        // window starts it again from 0.
        glTranslatef(0, 1.3f * (pos - 35.0f), 0);
        tower_spiral(r, p1, p2, pos, time);
    } else if (pos > 44.0f && pos < 53.0f) {
        glTranslatef(0, 1.3f * (pos - 44.0f), 0);
        tower_spiral(r, p1, p2, pos, time);
    } else if (pos > 53.0f && pos < 82.0f) {
        // The column rises past the eye at y 15: copy 0 gets there at pos 63 and copy 9, 18 units
        // lower, at pos 81.
        glTranslatef(0, (pos - 53.0f) + 5.0f, 0);
        for (int32_t i = 0; i <= 21; i++) {
            glPushMatrix();
            // Turning before the sideways step puts the copies on a helix of radius 1 that drops 2
            // units per 45 degrees.
            glRotatef((float)(45.0 * i - (double)(30.0f * pos)), 0, 1, 0);
            glTranslatef(1, -2.0f * (float)i, 0);
            glRotatef(-90, 0, 1, 0);
            tower_copy(r, i, 0, p1, p2, pos, time);
            glPopMatrix();
        }
    }
    shader_manager.unbind();
}

}  // namespace kit3d
