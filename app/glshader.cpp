// The GLSL pass: the GPU path set up on the GL window's context, program
// building, and the pass over a frame at a mix point.
//
// The pass draws into an off-screen frame buffer of the pass size (the
// hidden window's own pixels belong to the window system), so the read-back
// always holds the shader's output for the whole frame.
#include "app/glshader.h"

#include <GL/glew.h>

#include <cstring>

#include "app/app_gui_mouse.h"
#include "app/engine_state.h"
#include "app/gl_window.h"
#include "app/log.h"
#include "app/mem.h"
#include "gfx/img_mix.h"
#include "gfx/pix_ops.h"
#include "modules/mod_input.h"
#include "platform/plat_clock.h"

#define GL_INFO_LOG_MAX 1024
#define GL_ENTRY_COUNT 14
#define GL_BUFFER_ENTRY_COUNT 12

struct glgpu_state_rec {
    GLuint programs[GLSHADER_MAX + 1];   // by list index
    int32_t pbo_index;                   // the buffer of each pair this pass uses
    GLuint unpack[2];                    // texture upload
    GLuint pack[2];                      // read-back
    GLuint texture;                      // the frame
    GLenum format;
    int32_t width;
    int32_t height;
    size_t size;                         // bytes of one frame
    float param_vec[GLSHADER_PARAMS];
    float resolution_vec[2];
    float mouse_vec[2];
    float time_val;
    GLuint target;                       // the texture the pass draws into
    GLuint framebuffer;                  // and its frame buffer
    uint32_t* result;                    // a writable copy of the read-back
    uint8_t procs;                       // the GL entry points are there
    uint8_t ready;                       // the GPU path is up
};

static glgpu_state_rec glgpu_state;

// A GL entry point as GLEW found it for the context.
struct gl_proc {
    const char* name;
    const void* proc;
};

static const char gl_vertex_text[] =
    "uniform vec4 fpar[4];void main(void){gl_Position=gl_Vertex; return;vec3 "
    "d=normalize(fpar[1].xyz-fpar[0].xyz);vec3 r=normalize(cross(d,vec3(0.0,1.0,0.0)));vec3 u=cross(r,d);vec3 "
    "e=vec3(gl_Vertex.x*1.333,gl_Vertex.y,.75);gl_TexCoord[0].xyz=mat3(r,u,d)*e;gl_TexCoord[1]=vec4(.5)+gl_Vertex*.5;}";

// Slot 0 until the list loads: the frame as it is, sampled for 1920 x 1080.
static const char gl_passthrough_text[] =
    "uniform sampler2D image;uniform vec4 fpar[4];float iGlobalTime = 0.0;vec2 iResolution = "
    "vec2(1920.0,1080.0);vec2 iMouse = vec2(900,400);void main(void) {    vec2 wc = "
    "gl_FragCoord.xy/iResolution.xy;\tgl_FragColor = texture2D(image, wc);}";

static const char gl_init_error[] = "Error initializing GLGPU shaders";

// The context is current on this thread (an SDL renderer's may have taken
// its place since the last pass).
static int gl_current()
{
    return plat_gl_current(gl_win.rc);
}

// Takes every pending GL error: 1 when there was none.
static int gl_clean()
{
    int clean = 1;
    for (int i = 0; i < 64 && glGetError() != GL_NO_ERROR; i++)
        clean = 0;
    return clean;
}

// 1 when every entry point of the table is there; logs the first missing one.
static int gl_procs_present(const gl_proc* procs, int count)
{
    for (int i = 0; i < count; i++) {
        if (!procs[i].proc) {
            log_printf("> glshaders < missing GL entry point: %s", procs[i].name);
            return 0;
        }
    }
    return 1;
}

static int32_t gl_get_procs()
{
    const gl_proc gl_entry[GL_ENTRY_COUNT] = {
        {"glCreateProgram", (const void*)glCreateProgram},
        {"glCreateShader", (const void*)glCreateShader},
        {"glShaderSource", (const void*)glShaderSource},
        {"glCompileShader", (const void*)glCompileShader},
        {"glAttachShader", (const void*)glAttachShader},
        {"glLinkProgram", (const void*)glLinkProgram},
        {"glUseProgram", (const void*)glUseProgram},
        {"glUniform4fv", (const void*)glUniform4fv},
        {"glUniform2fv", (const void*)glUniform2fv},
        {"glUniform1fv", (const void*)glUniform1fv},
        {"glUniform1i", (const void*)glUniform1i},
        {"glGetUniformLocation", (const void*)glGetUniformLocation},
        {"glGetObjectParameterivARB", (const void*)glGetObjectParameterivARB},
        {"glGetInfoLogARB", (const void*)glGetInfoLogARB},
    };
    // GLEW fills its pointers by name whatever the driver offers; what the
    // context really has is its version and extension list.
    if (!GLEW_VERSION_2_0 || !GLEW_ARB_shader_objects) {
        const char* version = (const char*)glGetString(GL_VERSION);
        log_printf("> glshaders < OpenGL 2.0 with shader objects needed, the context has %s", version ? version : "");
        return 0;
    }
    return gl_procs_present(gl_entry, GL_ENTRY_COUNT);
}

// The buffer entry points, and those of the off-screen frame buffer.
static int gl_buffer_procs()
{
    if (!GLEW_ARB_vertex_buffer_object || !GLEW_ARB_pixel_buffer_object || !GLEW_ARB_framebuffer_object) {
        log_msg("> glshaders < pixel buffer and frame buffer objects needed");
        return 0;
    }
    const gl_proc procs[GL_BUFFER_ENTRY_COUNT] = {
        {"glGenBuffersARB", (const void*)glGenBuffersARB},
        {"glBindBufferARB", (const void*)glBindBufferARB},
        {"glBufferDataARB", (const void*)glBufferDataARB},
        {"glBufferSubDataARB", (const void*)glBufferSubDataARB},
        {"glDeleteBuffersARB", (const void*)glDeleteBuffersARB},
        {"glGetBufferParameterivARB", (const void*)glGetBufferParameterivARB},
        {"glMapBufferARB", (const void*)glMapBufferARB},
        {"glUnmapBufferARB", (const void*)glUnmapBufferARB},
        {"glGenFramebuffers", (const void*)glGenFramebuffers},
        {"glBindFramebuffer", (const void*)glBindFramebuffer},
        {"glFramebufferTexture2D", (const void*)glFramebufferTexture2D},
        {"glCheckFramebufferStatus", (const void*)glCheckFramebufferStatus},
    };
    return gl_procs_present(procs, GL_BUFFER_ENTRY_COUNT);
}

// A frame-sized RGBA texture, bound to GL_TEXTURE_2D afterwards.
static GLuint gl_frame_texture(GLint wrap)
{
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, glgpu_state.width, glgpu_state.height, 0, glgpu_state.format,
                 GL_UNSIGNED_BYTE, nullptr);
    return t;
}

static void gl_buffer_pair(GLuint pair[2], GLenum target, GLenum usage)
{
    glGenBuffersARB(2, pair);
    for (int i = 0; i < 2; i++) {
        glBindBufferARB(target, pair[i]);
        glBufferDataARB(target, (GLsizeiptrARB)glgpu_state.size, nullptr, usage);
    }
    glBindBufferARB(target, 0);
}

// The frame buffer the pass draws into, cleared to zeros.
static int gl_target_init()
{
    glgpu_state.target = gl_frame_texture(GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &glgpu_state.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, glgpu_state.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, glgpu_state.target, 0);
    int complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (complete) {
        glViewport(0, 0, glgpu_state.width, glgpu_state.height);
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return complete;
}

static int32_t glgpu_init(int32_t width, int32_t height)
{
    if (!gl_get_procs()) {
        log_printf("%s (1)", gl_init_error);
        return 0;
    }
    int32_t pbo_index = glgpu_state.pbo_index;
    memset(&glgpu_state, 0, sizeof glgpu_state);
    glgpu_state.pbo_index = pbo_index;
    glgpu_state.procs = 1;
    glgpu_state.format = GL_BGRA;
    glgpu_state.width = width;
    glgpu_state.height = height;
    glgpu_state.size = (size_t)width * 4 * (size_t)height;

    if (!gl_shader_build(0, gl_passthrough_text))
        return 0;
    glgpu_state.texture = gl_frame_texture(GL_MIRRORED_REPEAT);
    glBindTexture(GL_TEXTURE_2D, 0);

    if (!gl_buffer_procs()) {
        log_printf("%s (2)", gl_init_error);
        return 0;
    }
    gl_buffer_pair(glgpu_state.unpack, GL_PIXEL_UNPACK_BUFFER_ARB, GL_STREAM_DRAW_ARB);
    gl_buffer_pair(glgpu_state.pack, GL_PIXEL_PACK_BUFFER_ARB, GL_STREAM_READ_ARB);
    if (!gl_target_init() || !gl_clean() || !mem_alloc(&glgpu_state.result, glgpu_state.size, 0))
        return 0;
    glgpu_state.ready = 1;
    return 1;
}

// Releases what glgpu_init made outside GL (GL's objects go with the context).
static void glgpu_release()
{
    free(glgpu_state.result);
    int32_t pbo_index = glgpu_state.pbo_index;
    memset(&glgpu_state, 0, sizeof glgpu_state);
    glgpu_state.pbo_index = pbo_index;
}

int32_t glshaders_init(int32_t width, int32_t height)
{
    log_msg("> glshaders < init");
    if (width < 1 || height < 1 || width > FRAME_SIZE_MAX || height > FRAME_SIZE_MAX ||
        !gl_window_create(&gl_win, width, height)) {
        gl_window_destroy(&gl_win);
        log_msg("glwindow_init error");
        return 0;
    }
    gl_window_handle = gl_win.window;
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    gl_swap();
    if (!glgpu_init(width, height)) {
        glgpu_release();
        gl_window_destroy(&gl_win);
        gl_window_handle = nullptr;
        log_msg("glshaders_init error");
        return 0;
    }
    return 1;
}

void gl_shutdown()
{
    glgpu_release();
    gl_window_destroy(&gl_win);
    gl_window_handle = nullptr;
}

// The compile or link status of a shader or program; logs its info log on
// failure with the slot's name.
static int gl_status(GLhandleARB object, GLenum status, int32_t slot)
{
    GLint ok = 0;
    glGetObjectParameterivARB(object, status, &ok);
    if (ok)
        return 1;
    char info[GL_INFO_LOG_MAX] = "";
    GLsizei length = 0;
    glGetInfoLogARB(object, (GLsizei)sizeof info, &length, info);
    log_msg("shader: %s error: %s", glshaders_name(slot), info);
    return 0;
}

int32_t gl_shader_build(int32_t slot, const char* fragment)
{
    if (!glgpu_state.procs || slot < 0 || slot > GLSHADER_MAX || !fragment || !gl_current())
        return 0;
    gl_clean();
    GLuint program = glCreateProgram();
    GLuint vertex = glCreateShader(GL_VERTEX_SHADER);
    GLuint pixel = glCreateShader(GL_FRAGMENT_SHADER);
    const char* vertex_text = gl_vertex_text;
    glShaderSource(vertex, 1, &vertex_text, nullptr);
    glShaderSource(pixel, 1, &fragment, nullptr);
    glCompileShader(vertex);
    glCompileShader(pixel);
    glAttachShader(program, pixel);
    glAttachShader(program, vertex);
    glLinkProgram(program);
    int ok = gl_status(vertex, GL_OBJECT_COMPILE_STATUS_ARB, slot);
    ok = gl_status(pixel, GL_OBJECT_COMPILE_STATUS_ARB, slot) && ok;
    ok = gl_status(program, GL_OBJECT_LINK_STATUS_ARB, slot) && ok;
    // The shaders go with the program; a program that failed is dropped and
    // the slot keeps the one it had.
    glDeleteShader(vertex);
    glDeleteShader(pixel);
    ok = gl_clean() && ok;
    if (!ok) {
        glDeleteProgram(program);
        return 0;
    }
    if (glgpu_state.programs[slot])
        glDeleteProgram(glgpu_state.programs[slot]);
    glgpu_state.programs[slot] = program;
    return 1;
}

// The unpack buffer `to` gets the frame; the texture is first replaced from
// the unpack buffer `from` (the frame put there before). The texture stays
// bound.
static void gl_upload(const uint32_t* frame, int from, int to)
{
    glBindTexture(GL_TEXTURE_2D, glgpu_state.texture);
    glBindBufferARB(GL_PIXEL_UNPACK_BUFFER_ARB, glgpu_state.unpack[from]);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, glgpu_state.width, glgpu_state.height, glgpu_state.format,
                    GL_UNSIGNED_BYTE, nullptr);
    glBindBufferARB(GL_PIXEL_UNPACK_BUFFER_ARB, glgpu_state.unpack[to]);
    // New storage: no wait for the GPU to let go of the old one.
    glBufferDataARB(GL_PIXEL_UNPACK_BUFFER_ARB, (GLsizeiptrARB)glgpu_state.size, nullptr, GL_STREAM_DRAW_ARB);
    void* p = glMapBufferARB(GL_PIXEL_UNPACK_BUFFER_ARB, GL_WRITE_ONLY_ARB);
    if (p) {
        memcpy(p, frame, glgpu_state.size);
        glUnmapBufferARB(GL_PIXEL_UNPACK_BUFFER_ARB);
    }
    glBindBufferARB(GL_PIXEL_UNPACK_BUFFER_ARB, 0);
}

// Reads the frame buffer into the pack buffer `index`.
static void gl_read_back(int index)
{
    glBindBufferARB(GL_PIXEL_PACK_BUFFER_ARB, glgpu_state.pack[index]);
    glReadPixels(0, 0, glgpu_state.width, glgpu_state.height, glgpu_state.format, GL_UNSIGNED_BYTE, nullptr);
}

void gl_frame_upload(const uint32_t* frame)
{
    if (!glgpu_state.ready || !frame || !gl_current())
        return;
    glBindFramebuffer(GL_FRAMEBUFFER, glgpu_state.framebuffer);
    for (int i = 0; i < 2; i++) {
        gl_upload(frame, i, 1 - i);
        gl_read_back(i);
        glBindBufferARB(GL_PIXEL_PACK_BUFFER_ARB, 0);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    gl_clean();
}

// Brings the read-back image into the frame by the settings.
static void gl_mix(uint32_t* frame, const uint32_t* image)
{
    const glshader_state_rec& s = glshader_state;
    size_t pixels = (size_t)glgpu_state.width * (size_t)glgpu_state.height;
    if (s.mix_level >= 255) {
        memcpy(frame, image, glgpu_state.size);
    } else if (pixels == (size_t)frame_width * (size_t)frame_height) {
        // The mix types work on the render size, which the pass has.
        memcpy(glgpu_state.result, image, glgpu_state.size);
        uint32_t* a = frame;
        uint32_t* b = glgpu_state.result;
        img_mix_frames(&a, &b, s.mix_level, s.mix_fader, s.mix_dir);
        pix_blend(frame, glgpu_state.result, s.mix_level, (int)pixels);
    }
    glshaders_snapshot_offer(image, glgpu_state.size);
}

static void gl_shader_pass(int32_t time_ms, uint32_t* frame, int32_t keep)
{
    glgpu_state_rec& g = glgpu_state;
    int32_t current;
    int32_t params[GLSHADER_PARAMS];
    {
        std::lock_guard<plat_mutex> hold(glshader_lock);
        current = glshader_state.current;
        memcpy(params, glshader_state.params, sizeof params);
    }
    if (current < 0 || current > GLSHADER_MAX || !g.programs[current])
        return;
    for (int i = 0; i < GLSHADER_PARAMS; i++)
        g.param_vec[i] = (float)params[i] * (1.0f / GLSHADER_PARAM_MAX);
    g.resolution_vec[0] = (float)g.width;
    g.resolution_vec[1] = (float)g.height;
    g.mouse_vec[0] = (float)glshader_state.mouse_x;
    g.mouse_vec[1] = (float)glshader_state.mouse_y;
    g.time_val = (float)time_ms * 0.001f;

    gl_clean();
    GLuint program = g.programs[current];
    glUseProgram(program);
    glUniform2fv(glGetUniformLocation(program, "iResolution"), 1, g.resolution_vec);
    glUniform2fv(glGetUniformLocation(program, "iMouse"), 1, g.mouse_vec);
    glUniform1fv(glGetUniformLocation(program, "iTime"), 1, &g.time_val);
    glUniform4fv(glGetUniformLocation(program, "iParam"), 1, g.param_vec);

    g.pbo_index = (g.pbo_index + 1) % 2;
    int other = (g.pbo_index + 1) % 2;
    glBindFramebuffer(GL_FRAMEBUFFER, g.framebuffer);
    glViewport(0, 0, g.width, g.height);
    gl_upload(frame, g.pbo_index, other);
    glRectf(-1.0f, -1.0f, 1.0f, 1.0f);
    gl_read_back(g.pbo_index);
    // The other pack buffer holds the image of the pass before.
    glBindBufferARB(GL_PIXEL_PACK_BUFFER_ARB, g.pack[other]);
    const uint32_t* image = (const uint32_t*)glMapBufferARB(GL_PIXEL_PACK_BUFFER_ARB, GL_READ_ONLY_ARB);
    // A pass that met a GL error leaves the frame as it was.
    if (gl_clean() && image && !keep)
        gl_mix(frame, image);
    if (image)
        glUnmapBufferARB(GL_PIXEL_PACK_BUFFER_ARB);
    glBindBufferARB(GL_PIXEL_PACK_BUFFER_ARB, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    gl_clean();
}

void gl_shader_apply(uint8_t mix_point, int32_t time_ms, uint32_t* frame, int32_t keep)
{
    if (!glgpu_state.ready || !frame || !glshader_state.shading_on || glshader_state.mix_point != mix_point ||
        !gl_current())
        return;
    engine_layer_mouse(&mod_input, GLSHADER_MOUSE_VIEW);
    glshader_state.mouse_x = mod_input.x;
    glshader_state.mouse_y = mod_input.y;
    glshaders_params_store();
    gl_shader_pass(time_ms, frame, keep);
    if (!keep)
        gl_swap();
    plat_sleep_ms(1);
}
