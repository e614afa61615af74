// Shader slots on GL 2.0 shader objects through GLEW; the source files are
// read as stored (carriage returns kept). Only regular files of at most
// KIT3D_SHADER_MAX_BYTES are read; a folder, a FIFO or a longer file is
// refused with a line naming it.
#include "demokit/shaders/kit3d_shader_manager.h"

#include <GL/glew.h>

#include <cstdio>
#include <cstring>

#include "platform/plat_file.h"
#include "platform/plat_path.h"

namespace kit3d {

#define SHADER_LOG_SIZE 1000

namespace {

bool slot_ok(int32_t slot)
{
    return slot >= 0 && slot < KIT3D_SHADER_SLOTS;
}

// Creates and compiles one shader (from no source when text is null) and
// writes its file name and log.
GLuint compile(GLenum kind, const std::string& file, const char* text)
{
    GLuint id = glCreateShader(kind);
    if (text) {
        glShaderSource(id, 1, &text, nullptr);
        glCompileShader(id);
    }
    char log[SHADER_LOG_SIZE];
    log[0] = 0;
    GLsizei length = 0;
    glGetShaderInfoLog(id, SHADER_LOG_SIZE, &length, log);
    printf("%s\n%s\n", file.c_str(), log);
    fflush(stdout);
    return id;
}

}  // namespace

kit3d_shader_manager::kit3d_shader_manager()
{
    memset(fragment_ids, 0, sizeof fragment_ids);
    memset(vertex_ids, 0, sizeof vertex_ids);
    memset(program_ids, 0, sizeof program_ids);
    arb_mode = false;
    memset(slot_loaded, 0, sizeof slot_loaded);
}

char* kit3d_shader_manager::read_source_file(std::string file)
{
    char path[PLAT_PATH_MAX];
    int64_t length = 0;
    int32_t reason = PLAT_FILE_MISSING;
    int fd = plat_path_resolve(file.c_str(), path, sizeof path) == 0
                 ? plat_file_open_limited(path, KIT3D_SHADER_MAX_BYTES, &length, &reason)
                 : -1;
    if (fd < 0) {
        if (reason == PLAT_FILE_MISSING)
            printf("Cannot open shader source file.\n");
        else
            printf("Shader source file %s %s (at most %d bytes).\n", file.c_str(), plat_file_reason_text(reason),
                   KIT3D_SHADER_MAX_BYTES);
        fflush(stdout);
        return nullptr;
    }
    char* text = new char[(size_t)length + 1];
    text[plat_file_read_at(fd, 0, text, (size_t)length) == 0 ? length : 0] = 0;
    plat_file_close(fd);
    return text;
}

void kit3d_shader_manager::load_pair(std::string vertex_file, std::string fragment_file, int32_t slot)
{
    if (!slot_ok(slot))
        return;
    slot_loaded[slot] = 1;
    char* text = read_source_file(vertex_file);
    vertex_ids[slot] = compile(GL_VERTEX_SHADER, vertex_file, text);
    delete[] text;
    text = read_source_file(fragment_file);
    fragment_ids[slot] = compile(GL_FRAGMENT_SHADER, fragment_file, text);
    delete[] text;
    GLuint program = glCreateProgram();
    glAttachShader(program, fragment_ids[slot]);
    glAttachShader(program, vertex_ids[slot]);
    glLinkProgram(program);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
        // Binding a program that did not link is an error in GL: the slot
        // keeps program 0, so binding it draws with the fixed pipeline.
        glDeleteProgram(program);
        glDeleteShader(fragment_ids[slot]);
        glDeleteShader(vertex_ids[slot]);
        program = 0;
    }
    program_ids[slot] = program;
}

void kit3d_shader_manager::bind(int32_t slot)
{
    if (!slot_ok(slot))
        return;
    if (arb_mode) {
        glBindProgramARB(GL_FRAGMENT_PROGRAM_ARB, fragment_ids[slot]);
        glEnable(GL_FRAGMENT_PROGRAM_ARB);
    } else {
        glUseProgram(program_ids[slot]);
    }
}

void kit3d_shader_manager::unbind()
{
    if (arb_mode)
        glDisable(GL_FRAGMENT_PROGRAM_ARB);
    else
        glUseProgram(0);
}

void kit3d_shader_manager::set_uniform_float(int32_t slot, std::string name, float value)
{
    if (!slot_ok(slot) || !program_ids[slot])
        return;
    glUniform1f(glGetUniformLocation(program_ids[slot], name.c_str()), value);
}

}  // namespace kit3d
