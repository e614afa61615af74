// The demo's figure scenes: parades on a ground and a floor, and a mesh pair
// with a figure under an orbiting camera.
#include <GL/glew.h>

#include <cmath>
#include <cstdlib>

#include "demokit/demo/kit3d_demo.h"
#include "demokit/demo/kit3d_demo_draw.h"

namespace kit3d {

// Draws three scenes built around animated figures: two rows of them, a wedge of five on a striped
// floor, and a mesh with one figure gliding along y. Camera, placement and play positions are
// computed from pos, while time goes to the shader. demo_scene_run clears and resets the matrices,
// so it comes first, then the camera, then the shader and the drawing. A figure is drawn filled
// and again as lines at the same play position, which keeps its edges on its surfaces.
void kit3d_demo::scene0(const kit3d_input* in, float p1, float p2, float, float pos, float time)
{
    demo_scene_run r(*this, 0, in);
    r.look(-pos, -2, 36, -pos, -2, 0, 0, 1, 0);
    r.depth();
    r.bind();
    r.sliders(time, p1, p2);
    r.u("ttime", pos);
    r.u("_dat_x", r.mouse_x);
    glLineWidth(2);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glEnable(GL_DEPTH_TEST);
    r.u("Active", 0);
    glColor3f(0.4f, 0, 0.2f);
    glBegin(GL_QUADS);
    glVertex3f(-100, -2, -1);
    glVertex3f(100, -2, -1);
    glVertex3f(100, -20, -1);
    glVertex3f(-100, -20, -1);
    glEnd();
    r.u("Active", 1);
    r.bind();
    r.sliders(time, p1, p2);
    for (int32_t i = -3; i <= 2; i++) {
        glColor3f(0, 0, 0);
        glPushMatrix();
        // The copies shift by -pos just as the camera does, so this row keeps its place in view.
        glTranslatef(2.0f * (float)i - pos, 0, 0);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        r.u("_fft", 0);
        r.u("_dat_x", 0);
        r.u("PosY", r.mouse_x);
        r.u("ttime", (float)((double)pos + 0.4 * i));
        // At pos 10 copy -3 plays at -30.3 + 99.17 + 100 = 168.87; neighbours stay 10.1 apart.
        double play = 10.1 * i + (double)(7.0f * pos) * 85.0 / 60.0 + 100.0;
        // The negative y scale flips the model and its winding; with culling off its faces still
        // draw.
        glScalef(0.04f, -0.04f, 0.04f);
        glRotatef(-90, 0, 1, 0);
        glColor3f(0, 0, 1);
        r.figure(play);
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
        r.u("_dat_x", 1);
        glColor3f(0, 1, 0);
        r.figure(play);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        glPopMatrix();
    }
    for (int32_t i = -10; i <= 1; i++) {
        glColor3f(0, 0, 0);
        glPushMatrix();
        // This row has no -pos, so it drifts past the moving camera, and at z 20 it stands 16 from
        // the eye instead of 36. Its play position is fixed, so it does not advance with pos.
        glTranslatef(2.0f * (float)i, 3, 20);
        r.u("_fft", 1);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        r.u("_dat_x", 0);
        r.u("PosY", r.mouse_x);
        r.u("ttime", (float)((double)pos + 0.4 * i));
        glScalef(0.08f, -0.08f, 0.08f);
        glRotatef(-90, 0, 1, 0);
        glColor3f(0, 0, 0);
        r.figure(6.4);
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
        r.u("_dat_x", 1);
        glColor3f(0, 1, 0);
        r.figure(6.4);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        glPopMatrix();
    }
    glDisable(GL_BLEND);
    shader_manager.unbind();
}

void kit3d_demo::scene2(const kit3d_input* in, float p1, float p2, float, float pos, float time)
{
    demo_scene_run r(*this, 2, in);
    if (pos < 20.0f) {
        double a = 0.2 * pos;
        r.look(15.0 * cos(a) - pos, -1, 15.0 * sin(a), -pos, -1, 0, 0, 1, 0);
    } else if (pos > 20.0f && pos < 35.0f) {
        // The eye backs away along x: it is 16 from the target at pos 30 and nears 18 towards pos
        // 35.
        r.look(-pos - 12.0f - 0.4f * (pos - 20.0f), 0, 0, -pos, -1.7, 0, 0, 1, 0);
    } else if (pos > 35.0f) {
        r.look(-pos, 0, 19.8, -pos, -1.7, 0, 0, 1, 0);
    }
    r.depth();
    r.bind();
    r.u("ttimebeat", time);
    r.u("ttime", pos);
    r.u("_dat_x", r.mouse_x);
    r.u("Slider0", p1);
    r.u("Slider1", p2);
    glLineWidth(2);
    glEnable(GL_DEPTH_TEST);
    r.u("Active", 0);
    for (int32_t i = 0; i <= 4; i++) {
        glPushMatrix();
        glTranslatef(0, 0.25f, 0);
        // The strips lie in mirrored pairs around z 0 and darken outwards: for i = 2, c is 0.6 and
        // they span 2 to 2.5 and -2 to -2.5.
        float c = 1.0f - (float)i / 5.0f, fi = (float)i;
        glColor3f(0.4f * c, 0, 0.2f * c);
        glBegin(GL_QUADS);
        glVertex3f(-1000, 0, -fi);
        glVertex3f(1000, 0, -fi);
        glVertex3f(1000, 0, -(fi + 0.5f));
        glVertex3f(-1000, 0, -(fi + 0.5f));
        glVertex3f(-1000, 0, fi);
        glVertex3f(1000, 0, fi);
        glVertex3f(1000, 0, fi + 0.5f);
        glVertex3f(-1000, 0, fi + 0.5f);
        glEnd();
        glPopMatrix();
    }
    r.u("Active", 1);
    r.bind();
    r.sliders(time, p1, p2);
    for (int32_t i = -2; i <= 2; i++) {
        glColor3f(0, 0, 0);
        glPushMatrix();
        // abs(i) makes the wedge: copy 0 stands at x = -pos, where the camera aims, and copies -2
        // and 2 both stand at 4 - pos.
        glTranslatef(2.0f * (float)abs(i) - pos, 0, 2.0f * (float)i);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        r.u("_dat_x", 0);
        r.u("PosY", r.mouse_x);
        r.u("ttime", (float)((double)pos - 0.05 * abs(i)));
        double play = 10.1 * i + (double)(6.0f * pos + 100.0f);
        glScalef(0.04f, -0.04f, 0.04f);
        glRotatef(-90, 0, 1, 0);
        glColor3f(1, 1, 1);
        r.figure(play);
        glPushMatrix();
        // In this flipped and scaled space -5.5 becomes 0.22 in world y, just on the camera's side
        // of the floor at 0.25. The zero y scale below squashes the figure into a flat black
        // silhouette there.
        glTranslatef(0, -5.5f, 0);
        glScalef(1, 0, 1);
        glColor3f(0, 0, 0);
        r.figure(play);
        glPopMatrix();
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
        r.u("_dat_x", 1);
        glColor3f(0.5f, 1, 1);
        r.figure(play);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        glPopMatrix();
    }
    glDisable(GL_BLEND);
    shader_manager.unbind();
}

void kit3d_demo::scene4(const kit3d_input* in, float p1, float p2, float, float pos, float time)
{
    demo_scene_run r(*this, 4, in);
    if (pos < 16.0f) {
        r.look(10.0 * sin(0.1 * pos), 2, 10.0 * cos(0.1 * pos), 0, 0, 0, 0, -1, 0);
    } else if (pos > 16.0f) {
        double a = 0.1 - 0.05 * pos;
        // The aim climbs from y -2 and is level with the eye, at 10, by pos 26.
        r.look(15.0 * sin(a), 10, 15.0 * cos(a), 0, 1.2f * (pos - 16.0f) - 2.0f, 0, 0, -1, 0);
    }
    r.depth();
    auto pair = [&](double ttime) {
        r.bind();
        r.sliders(time, p1, p2);
        r.u("ttime", (float)ttime);
        r.u("_dat_x", 0);
        r.u("PosY", r.mouse_x);
        r.u("fog", 0);
        r.u("beat2", beat_level);
        r.fill_pass(meshes[6], -1);
        r.line_pass(meshes[6], 5, -1);
    };
    glPushMatrix();
    pair(pos);
    glPopMatrix();
    if (pos > 16.0f) {
        glPushMatrix();
        glTranslatef(0, 19.5f, 0);
        pair((double)pos - 0.3);
        glPopMatrix();
    }
    r.u("_dat_x", 1);
    glScalef(0.155f, 0.155f, 0.155f);
    // The 0.155 scale applies to this shift: the figure starts near y -8.5 at pos 16 and crosses 0
    // at pos 27. No push is needed, as the next demo_scene_run resets the matrix.
    glTranslatef(0, 5.0f * (pos - 16.0f - 11.0f), 0);
    glRotatef(-90, 0, 1, 0);
    if (pos > 16.0f) {
        double play = (double)(7.0f * pos) * 85.0 / 60.0;
        glColor3f(0, 0, 0);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        r.figure(play);
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
        glColor3f(1, 1, 1);
        r.figure(play);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    }
    shader_manager.unbind();
}

}  // namespace kit3d
