// The 3D demo kit on the program's own GL: the host's GL window
// (tests/gl_host.h: SDL's X11 video, glshaders_init, Mesa under Xvfb;
// skipped without a display).
//
// Each test starts with the fixed-function pipeline in a known state: no
// program, the window's frame buffer, a W x H viewport, an orthographic
// projection putting object (x, y) at window (x + W/2, y + H/2), identity
// model-view, lighting and every light off. Helpers read back what the kit
// drew through GL feedback (GL_3D_COLOR: window coordinates and colours of
// lines and polygons) and what it set through glGet*.
#pragma once
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <array>
#include <functional>
#include <vector>

#include "tests/gl_host.h"
#include "tests/stdout_capture.h"
#include "tests/temp_dir.h"

// One vertex of a feedback primitive: window coordinates and RGBA colour.
struct kit3d_fb_vertex {
    float x, y, z;
    float r, g, b, a;
};

// One primitive: GL_POINT_TOKEN, GL_LINE_TOKEN (reset marks the first
// segment of a strip or loop: GL_LINE_RESET_TOKEN) or GL_POLYGON_TOKEN.
struct kit3d_fb_prim {
    GLenum kind;
    bool reset;
    std::vector<kit3d_fb_vertex> v;
};

struct Kit3dGlTest : TempDirTest {
    static constexpr int32_t W = 64;
    static constexpr int32_t H = 48;
    bool video = false;
    bool gl = false;

    void SetUp() override
    {
        TempDirTest::SetUp();
        gl_host_open(W, H, video, gl);
        if (IsSkipped() || HasFatalFailure())
            return;
        glUseProgram(0);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, W, H);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-W / 2.0, W / 2.0, -H / 2.0, H / 2.0, -100.0, 100.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glDisable(GL_LIGHTING);
        for (GLenum l = GL_LIGHT0; l < GL_LIGHT0 + 8; l++)
            glDisable(l);
        glShadeModel(GL_FLAT);
        gl_error();
    }
    void TearDown() override
    {
        gl_host_close(video, gl);
        TempDirTest::TearDown();
    }

    // The primitives draw() sends down the pipeline, in order.
    static std::vector<kit3d_fb_prim> feedback(const std::function<void()>& draw)
    {
        std::vector<GLfloat> buf(1 << 16);
        glFeedbackBuffer((GLsizei)buf.size(), GL_3D_COLOR, buf.data());
        glRenderMode(GL_FEEDBACK);
        draw();
        GLint n = glRenderMode(GL_RENDER);
        std::vector<kit3d_fb_prim> out;
        EXPECT_GE(n, 0) << "feedback buffer overflow";
        auto vertex = [&](GLint& i) {
            kit3d_fb_vertex v{};
            float* f = &v.x;
            for (int k = 0; k < 7 && i < n; k++)
                f[k] = buf[(size_t)i++];
            return v;
        };
        for (GLint i = 0; i < n;) {
            GLenum token = (GLenum)buf[(size_t)i++];
            kit3d_fb_prim p{token, false, {}};
            if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
                p.kind = GL_LINE_TOKEN;
                p.reset = token == GL_LINE_RESET_TOKEN;
                p.v.push_back(vertex(i));
                p.v.push_back(vertex(i));
            } else if (token == GL_POLYGON_TOKEN) {
                int count = (int)buf[(size_t)i++];
                for (int k = 0; k < count; k++)
                    p.v.push_back(vertex(i));
            } else if (token == GL_POINT_TOKEN || token == GL_BITMAP_TOKEN || token == GL_DRAW_PIXEL_TOKEN ||
                       token == GL_COPY_PIXEL_TOKEN) {
                p.v.push_back(vertex(i));
            } else if (token == GL_PASS_THROUGH_TOKEN) {
                i++;
                continue;
            } else {
                ADD_FAILURE() << "unknown feedback token " << token;
                break;
            }
            out.push_back(p);
        }
        return out;
    }

    // Object (x, y) in window coordinates under the fixture's projection.
    static float win_x(float x) { return x + W / 2.0f; }
    static float win_y(float y) { return y + H / 2.0f; }
    static float win_z(float z) { return 0.5f - z / 200.0f; }

    static bool enabled(GLenum cap) { return glIsEnabled(cap) == GL_TRUE; }
    static std::array<float, 4> light4(GLenum light, GLenum pname)
    {
        std::array<float, 4> v{};
        glGetLightfv(light, pname, v.data());
        return v;
    }
    static std::array<float, 16> modelview()
    {
        std::array<float, 16> m{};
        glGetFloatv(GL_MODELVIEW_MATRIX, m.data());
        return m;
    }
    // The first pending GL error, the rest cleared.
    static GLenum gl_error()
    {
        GLenum first = glGetError();
        for (int i = 0; i < 32 && glGetError() != GL_NO_ERROR; i++) {
        }
        return first;
    }
};
