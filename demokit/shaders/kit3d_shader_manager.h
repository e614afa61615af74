// The kit's GPU programs: 128 numbered slots, each a GLSL program linked from
// one vertex and one fragment shader read from text files. Reports go to
// stdout only: each shader's file name and its compile log.
#pragma once
#include <cstdint>
#include <string>

namespace kit3d {

#define KIT3D_SHADER_SLOTS 128
// The longest shader source file read.
#define KIT3D_SHADER_MAX_BYTES (1 << 20)

class kit3d_shader_manager {
public:
    uint32_t fragment_ids[KIT3D_SHADER_SLOTS];
    uint32_t vertex_ids[KIT3D_SHADER_SLOTS];
    uint32_t program_ids[KIT3D_SHADER_SLOTS];
    // Binds ARB fragment programs (names the owner put in fragment_ids)
    // instead of the GLSL programs.
    bool arb_mode;
    uint8_t slot_loaded[KIT3D_SHADER_SLOTS];

    // Every id 0, no slot loaded, GLSL mode.
    kit3d_shader_manager();

    // Compiles both files and links them into the slot's program. A file
    // that does not open is not compiled; a pair that does not link leaves
    // the slot's program 0 (the objects deleted). Slots outside 0..127 are
    // ignored.
    void load_pair(std::string vertex_file, std::string fragment_file, int32_t slot);
    // The whole file and a terminating zero (array delete), or null after
    // "Cannot open shader source file." (or, for a folder, a FIFO or a file
    // past KIT3D_SHADER_MAX_BYTES, a line naming the file and why). A short
    // read gives the empty text.
    char* read_source_file(std::string file);
    void bind(int32_t slot);
    void unbind();
    // Looks the name up in the slot's program; the value goes to the program
    // that is current.
    void set_uniform_float(int32_t slot, std::string name, float value);
};

}  // namespace kit3d
