// The shader list: the fragment shaders named in "zelvane\shaders\list.txt",
// their parameters, the current shader, and the settings lines that state
// files, presets and scripts carry.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/engine_state.h"
#include "app/glshader.h"
#include "app/log.h"
#include "app/parse.h"
#include "config/dpack.h"
#include "config/list_file.h"
#include "modules/mod_input.h"
#include "records/state_snap.h"

#define GLSHADER_FILE_MAX 261
#define GLSHADER_LINE_MAX 600

glshader_state_rec glshader_state;
glshader_entry glshader_table[GLSHADER_MAX];
plat_mutex glshader_lock;

// The position of a word is the stored value, so the order must follow the GL_MIX_ values: "src1"
// is at index 4, which is GL_MIX_SRC1.
static const char mix_point_options[] = "output|mix1|mix2|mix3|src1|src2|src3|src4";
static const char mix_fader_options[] =
    "cross|lumakey|lumashade|colorize|add|addsatur|dif|offset|lumacut|lumacutinv";

// Also ends the loops that walk the list: with a count of 3, indices 0 to 2 pass and 3 stops the
// loop.
static bool entry_valid(int32_t index)
{
    return index >= 0 && index < glshader_state.count && index < GLSHADER_MAX;
}

// The current entry, or null (the lock is held).
static glshader_entry* current_entry()
{
    // Checked against the table size, not the count. After a reload that shortens the list,
    // `current` may name an entry past its end; load_list has zeroed that entry, so its parameters
    // read as 0.
    int32_t c = glshader_state.current;
    return c >= 0 && c < GLSHADER_MAX ? &glshader_table[c] : nullptr;
}

void glshaders_params_load()
{
    std::lock_guard<plat_mutex> hold(glshader_lock);
    if (glshader_entry* e = current_entry())
        memcpy(glshader_state.params, e->params, sizeof glshader_state.params);
}

// Until this runs, edits sit only in the live parameters, and selecting an entry overwrites them
// with that entry's own. Call it before switching if they are to be kept.
void glshaders_params_store()
{
    std::lock_guard<plat_mutex> hold(glshader_lock);
    if (glshader_entry* e = current_entry())
        memcpy(e->params, glshader_state.params, sizeof e->params);
}

void glshaders_reset_params()
{
    std::lock_guard<plat_mutex> hold(glshader_lock);
    if (glshader_entry* e = current_entry()) {
        // Entry and live copy are both set, so a later load or store between them does not bring
        // the old values back.
        memcpy(e->params, e->defaults, sizeof e->params);
        memcpy(glshader_state.params, e->defaults, sizeof glshader_state.params);
    }
}

void glshaders_select(int32_t index)
{
    if (!entry_valid(index))
        return;
    {
        // The scope gives the lock back before glshaders_params_load takes it again. That call
        // reads `current` afresh, so it loads the parameters of whichever entry is current by
        // then.
        std::lock_guard<plat_mutex> hold(glshader_lock);
        glshader_state.current = index;
        glshader_state.gui_index = (uint8_t)index;
    }
    glshaders_params_load();
}

void glshaders_select_key(uint8_t key)
{
    for (int32_t i = 0; entry_valid(i); i++) {
        // When entries share a letter the first loaded one wins; one that failed to build is
        // passed over, so a later entry with that letter can still answer.
        if (glshader_table[i].key == key && glshader_table[i].loaded) {
            glshaders_select(i);
            return;
        }
    }
}

const char* glshaders_name(int32_t index)
{
    return index >= 0 && index < GLSHADER_MAX ? glshader_table[index].name : "";
}

// Reads a shader file from the data pack: its text (free() it), or null.
static char* read_shader(const char* path)
{
    uint8_t* text = nullptr;
    return dpack_read_file(path, &text, 0) < 0 ? nullptr : (char*)text;
}

// Steps the list: every readable file takes the next index and is built
// into the program slot of that index.
static void load_list()
{
    log_msg("> glshaders < load");
    // Entries past the new end of the list stay blank, and parameter edits stored in the old
    // entries are dropped for the list's values.
    memset(glshader_table, 0, sizeof glshader_table);
    int32_t n = 0;
    list_file list = file_list_desc("SHADERS", "zelvane\\shaders\\", "list.txt", GLSHADER_MAX);
    if (file_list_open(&list)) {
        char key;
        char file[GLSHADER_FILE_MAX];
        int32_t params[GLSHADER_PARAMS];
        // The descriptors point at the locals above, which file_list_next fills for each record;
        // the entry is written from them only once its file has been read.
        const list_field fields[] = {
            {LIST_FIELD_LETTER, "key", &key, 0, 0, 0},
            {LIST_FIELD_QTEXT, "file1", file, 0, 0, (int32_t)sizeof file},
            {LIST_FIELD_INT, "param1", &params[0], -GLSHADER_PARAM_MAX, GLSHADER_PARAM_MAX, 0},
            {LIST_FIELD_INT, "param2", &params[1], -GLSHADER_PARAM_MAX, GLSHADER_PARAM_MAX, 0},
            {LIST_FIELD_INT, "param3", &params[2], -GLSHADER_PARAM_MAX, GLSHADER_PARAM_MAX, 0},
            {LIST_FIELD_INT, "param4", &params[3], -GLSHADER_PARAM_MAX, GLSHADER_PARAM_MAX, 0},
            {LIST_FIELD_END, nullptr, nullptr, 0, 0, 0},
        };
        for (;;) {
            // A record lacking a field inherits nothing from the one before.
            key = 0;
            file[0] = 0;
            memset(params, 0, sizeof params);
            // The table is checked first, so a full one ends the loop without reading another
            // record.
            if (n >= GLSHADER_MAX || !file_list_next(&list, fields))
                break;
            glshader_entry* e = &glshader_table[n];
            snprintf(e->path, sizeof e->path, "zelvane\\shaders\\%s", file);
            char* text = read_shader(e->path);
            if (!text) {
                log_printf("error loading shader: %s", e->path);
                // n does not advance, so the next readable file reuses this entry and no gap is
                // left: if the second of three files is missing, the third gets index 1 and
                // program slot 1.
                e->path[0] = 0;
                continue;
            }
            e->key = (uint8_t)key;
            snprintf(e->name, sizeof e->name, "%s", file);
            memcpy(e->params, params, sizeof params);
            memcpy(e->defaults, params, sizeof params);
            // A shader that does not build is kept in the list but cannot be
            // picked by its key; its slot keeps the program it had.
            e->loaded = (uint8_t)gl_shader_build(n, text);
            free(text);
            n++;
        }
        file_list_close(&list);
    }
    // Set even when the list file did not open, which leaves an empty list with a count of 0.
    glshader_state.count = n;
    glshaders_params_load();
}

void glshaders_load()
{
    {
        std::lock_guard<plat_mutex> hold(glshader_lock);
        // Clears shading_on and `current` as well, so the pass stays off until something turns it
        // on, such as a "name" line that matches an entry.
        glshader_state = glshader_state_rec{};
        glshader_state.mix_level = 255;
        glshader_state.mouse_x = frame_width / 2;
        glshader_state.mouse_y = frame_height / 4;
    }
    // Runs after the lock is released, because load_list ends in glshaders_params_load, which
    // takes it.
    load_list();
}

void glshaders_load_keep()
{
    // The index in `current` stays as it was, even if the list now has another file at that place;
    // only the live parameters are taken anew from that entry.
    load_list();
}

void glshaders_reload(int32_t index)
{
    if (!entry_valid(index))
        return;
    glshader_entry* e = &glshader_table[index];
    char* text = read_shader(e->path);
    if (!text) {
        log_printf("error reloading shader: %s", e->path);
        // The slot's program is not touched; clearing the flag only stops the hotkey from picking
        // the entry. Name, key and parameters stay, and a later reload that builds sets the flag
        // again.
        e->loaded = 0;
        return;
    }
    e->loaded = (uint8_t)gl_shader_build(index, text);
    free(text);
}

// A pointer position line: clamped into the frame, for the pass and for the
// shader's view of the layer mouse.
static int32_t mouse_value(const char* value, int32_t size)
{
    // The last valid position is size - 1, so a width of 1280 gives 0 to 1279; a size of 0 or less
    // gives only 0.
    return parse_int_clamped(value, 0, size > 0 ? size - 1 : 0);
}

void glshaders_parse_line(module_ctx* ctx)
{
    if (!ctx || !ctx->line)
        return;
    char key[GLSHADER_LINE_MAX];
    // As large as an entry's name, so the longest name the list can hold still compares equal.
    char value[sizeof glshader_table[0].name];
    parse_field0(ctx->line, key, sizeof key);
    parse_field1(ctx->line, value, sizeof value);
    glshader_state_rec& s = glshader_state;
    if (!strcmp(key, "name")) {
        // Set before the search, so it also records a name that is not in the list; such a line
        // changes neither the current shader nor shading_on.
        state_shader_named = 1;
        for (int32_t i = 0; entry_valid(i); i++) {
            // Unlike the hotkey, a name also selects an entry whose shader did not build. With
            // duplicate names the first entry is taken.
            if (!strcmp(glshader_table[i].name, value)) {
                s.shading_on = 1;
                glshaders_select(i);
                return;
            }
        }
    } else if (!strcmp(key, "mix_point")) {
        parse_option_index(&s.mix_point, value, mix_point_options);
    } else if (!strcmp(key, "mix_level")) {
        s.mix_level = parse_int_clamped(value, 0, 255);
    } else if (!strcmp(key, "mix_fader")) {
        parse_option_index(&s.mix_fader, value, mix_fader_options);
    } else if (!strcmp(key, "mix_dir")) {
        // Any other word leaves the direction as it is.
        if (!strcmp(value, "up"))
            s.mix_dir = 0;
        else if (!strcmp(value, "down"))
            s.mix_dir = 1;
    } else if (!strcmp(key, "mix_gen")) {
        s.mix_gen = (uint8_t)parse_gen_mode(value);
    } else if (!strcmp(key, "mouse_x")) {
        s.mouse_x = mouse_value(value, frame_width);
        // The view the shader's pointer is read from has to follow the setting, so both are
        // written together.
        mod_input.view_x[GLSHADER_MOUSE_VIEW] = s.mouse_x;
    } else if (!strcmp(key, "mouse_y")) {
        s.mouse_y = mouse_value(value, frame_height);
        // Accepts exactly "param1" to "param4"; the test of key[6] turns away "param12". "param3"
        // sets params[2], in the live parameters only: the entry's own copy changes when
        // glshaders_params_store runs.
        mod_input.view_y[GLSHADER_MOUSE_VIEW] = s.mouse_y;
    } else if (!strncmp(key, "param", 5) && key[5] >= '1' && key[5] <= '4' && !key[6]) {
        std::lock_guard<plat_mutex> hold(glshader_lock);
        s.params[key[5] - '1'] = parse_int_clamped(value, -GLSHADER_PARAM_MAX, GLSHADER_PARAM_MAX);
    }
}

void glshaders_write(module_ctx* ctx)
{
    if (!ctx || !ctx->line_writer)
        return;
    const glshader_state_rec& s = glshader_state;
    int32_t current;
    int32_t params[GLSHADER_PARAMS];
    {
        // Takes copies so that the line writer is called without the lock held.
        std::lock_guard<plat_mutex> hold(glshader_lock);
        current = s.current;
        memcpy(params, s.params, sizeof params);
    }
    char line[GLSHADER_LINE_MAX];
    // The name has to come before the parameter lines: reading it back selects the entry, which
    // replaces the live parameters, and the param lines then put the saved values over them.
    snprintf(line, sizeof line, "name,%s", glshaders_name(current));
    ctx->line_writer(line);
    parse_option_text(line, sizeof line, "mix_point", s.mix_point, mix_point_options);
    ctx->line_writer(line);
    snprintf(line, sizeof line, "mix_level,%d", s.mix_level);
    ctx->line_writer(line);
    parse_option_text(line, sizeof line, "mix_fader", s.mix_fader, mix_fader_options);
    ctx->line_writer(line);
    snprintf(line, sizeof line, "mix_dir,%s", s.mix_dir == 0 ? "up" : "down");
    ctx->line_writer(line);
    snprintf(line, sizeof line, "mix_gen,%d", s.mix_gen);
    ctx->line_writer(line);
    snprintf(line, sizeof line, "mouse_x,%d", s.mouse_x);
    ctx->line_writer(line);
    snprintf(line, sizeof line, "mouse_y,%d", s.mouse_y);
    ctx->line_writer(line);
    for (int i = 0; i < GLSHADER_PARAMS; i++) {
        snprintf(line, sizeof line, "param%d,%d", i + 1, params[i]);
        ctx->line_writer(line);
    }
}
