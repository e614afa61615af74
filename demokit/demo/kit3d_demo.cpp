// The embedded demo's set-up and frame: render targets on EXT framebuffer
// objects, the beat level, the scene switch and the read-back.
#include "demokit/demo/kit3d_demo.h"

#include <GL/glew.h>

#include <cmath>

namespace kit3d {

// Draws a numbered scene into an off-screen framebuffer and copies the picture back to memory.
// load_assets stores the frame size and create_targets builds the GL objects and pixel buffers
// from it; until both framebuffers prove complete, draw_frame returns at once. A frame then runs
// begin_frame, one scene and end_frame, in that order. Two globals hand values to the scene code:
// beat_level is added to once per drawn frame, and figure_param is replaced.
float beat_level;
float figure_param;

float kit3d_beat_step(float time)
{
    // One sine period lasts 60 x 2 pi / 534.0703, about 0.706 units of time. The negative half
    // gives 0, so beat_level can stand still but not fall.
    float s = (float)sin((double)time * 534.0703 / 60.0);
    if (!(s > 0.0f))
        return 0.0f;  // also a NaN time
    if (s > 1.0f)
        s = 1.0f;
    // The fifth power narrows each hump to a short peak: 0.5 becomes 0.03125 while 1 stays 1.
    return s * s * s * s * s;
}

kit3d_demo::~kit3d_demo()
{
    // create_targets makes these objects in one go, so either framebuffer name stands for the
    // whole set. The figures are not deleted here: whoever attached them still owns them.
    if (render_fbo || resolve_fbo) {
        glDeleteFramebuffersEXT(1, &render_fbo);
        glDeleteFramebuffersEXT(1, &resolve_fbo);
        glDeleteRenderbuffersEXT(2, color_buffers);
        glDeleteRenderbuffersEXT(1, &depth_buffer);
        glDeleteTextures(1, &resolve_texture);
    }
    delete[] pixels[0];
    delete[] pixels[1];
}

void kit3d_demo::load_assets(int32_t frame_width, int32_t frame_height)
{
    shader_manager.load_pair(KIT3D_DEMO_VERTEX, KIT3D_DEMO_FRAGMENT, 9);
    width = frame_width;
    height = frame_height;
    create_targets();
    meshes[11].load_obj(KIT3D_DEMO_ROOM, false);
}

namespace {

GLuint renderbuffer(GLenum format, int32_t w, int32_t h)
{
    GLuint id = 0;
    glGenRenderbuffersEXT(1, &id);
    glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, id);
    // Zero samples gives single-sample storage, which end_frame relies on: glReadPixels fails on a
    // multisampled framebuffer.
    glRenderbufferStorageMultisampleEXT(GL_RENDERBUFFER_EXT, 0, format, w, h);
    return id;
}

}  // namespace

void kit3d_demo::create_targets()
{
    if (render_fbo || width < 1 || height < 1 || width > 16384 || height > 16384)
        return;  // made once, for a frame size GL can hold
    color_buffers[0] = renderbuffer(GL_RGBA8, width, height);
    color_buffers[1] = renderbuffer(GL_RGBA8, width, height);
    depth_buffer = renderbuffer(GL_DEPTH_COMPONENT32, width, height);
    glGenFramebuffersEXT(1, &render_fbo);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, render_fbo);
    glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_RENDERBUFFER_EXT, color_buffers[0]);
    glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT1_EXT, GL_RENDERBUFFER_EXT, color_buffers[1]);
    glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT, depth_buffer);
    GLenum status = glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT);
    if (status != GL_FRAMEBUFFER_COMPLETE_EXT) {
        // A 32-bit depth buffer is not everywhere: 24 bits serve.
        glDeleteRenderbuffersEXT(1, &depth_buffer);
        depth_buffer = renderbuffer(GL_DEPTH_COMPONENT24, width, height);
        glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT, depth_buffer);
        status = glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT);
    }
    glGenFramebuffersEXT(1, &resolve_fbo);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, resolve_fbo);
    const size_t bytes = (size_t)width * 4 * (size_t)height;
    // The trailing () zeroes the buffers, so a reader sees zeros until the first read-back. At 640
    // x 360 each takes 921,600 bytes.
    pixels[0] = new uint8_t[bytes]();
    pixels[1] = new uint8_t[bytes]();
    glGenTextures(1, &resolve_texture);
    glBindTexture(GL_TEXTURE_2D, resolve_texture);
    // Only level 0 is given below; the default minifying filter wants mipmaps and would leave the
    // texture incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, resolve_fbo);
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, resolve_texture, 0);
    // status still belongs to render_fbo; the second check asks about resolve_fbo, which is bound
    // by now.
    targets_complete = status == GL_FRAMEBUFFER_COMPLETE_EXT &&
                       glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT) == GL_FRAMEBUFFER_COMPLETE_EXT;
}

void kit3d_demo::begin_frame()
{
    static const GLenum both[2] = {GL_COLOR_ATTACHMENT0_EXT, GL_COLOR_ATTACHMENT1_EXT};
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, render_fbo);
    glDrawBuffers(2, both);
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glActiveTextureARB(GL_TEXTURE0_ARB);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_TEXTURE_2D);
}

void kit3d_demo::end_frame(bool both)
{
    // Separate read and draw bindings let the blit copy attachment 0 into resolve_texture and
    // leave render_fbo as the source for glReadPixels below.
    glBindFramebufferEXT(GL_READ_FRAMEBUFFER_EXT, render_fbo);
    glBindFramebufferEXT(GL_DRAW_FRAMEBUFFER_EXT, resolve_fbo);
    glDrawBuffer(GL_COLOR_ATTACHMENT0_EXT);
    glReadBuffer(GL_COLOR_ATTACHMENT0_EXT);
    glBlitFramebufferEXT(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    // Rows of 4-byte pixels need no padding at this alignment, so the read fills exactly width x 4
    // x height bytes.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_BYTE, pixels[0]);
    if (both) {
        glReadBuffer(GL_COLOR_ATTACHMENT1_EXT);
        glReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_BYTE, pixels[1]);
    }
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    shader_manager.unbind();
    frames_ended++;
}

void kit3d_demo::draw_frame(int32_t scene, float position, float time, float p1, float p2, float p3)
{
    if (!targets_complete)
        return;  // no targets to draw into (or not made yet)
    begin_frame();
    figure_param = p3;
    // The scenes read through a pointer to this copy without a check, so it must exist even when
    // no input is attached.
    kit3d_input in;
    if (input) {
        in.mouse_x = input->mouse_x;
        in.mouse_y = input->mouse_y;
        in.cursor_x = input->cursor_x;
        in.cursor_y = input->cursor_y;
    }
    beat_level += kit3d_beat_step(time);
    switch (scene) {
    case 0: scene0(&in, p1, p2, p3, position, time); break;
    case 1: scene1(&in, p1, p2, p3, position, time); break;
    case 2: scene2(&in, p1, p2, p3, position, time); break;
    case 3: scene3(&in, p1, p2, p3, position, time); break;
    case 4: scene4(&in, p1, p2, p3, position, time); break;
    case 5: scene5(&in, p1, p2, p3, position, time); break;
    case 6: scene6(&in, p1, p2, p3, position, time); break;
    case 7: scene7(&in, p1, p2, p3, position, time); break;
    case 9: scene9(&in, p1, p2, p3, position, time); break;
    // A number without a case, such as 8, clears and draws nothing, yet end_frame still reads back
    // what attachment 0 holds.
    default: break;
    }
    shader_manager.unbind();
    end_frame(false);
}

}  // namespace kit3d
