// The state writer: every slot's module and settings, the faders, the blur,
// the mouse, the mixer values, the shader, the master flags and the four
// posteffects channels as one state script, with its thumbnail.
#include "records/state_snap.h"

#include <cstdio>

#include "app/engine_numeric.h"
#include "app/engine_state.h"
#include "app/glshader.h"
#include "app/log.h"
#include "app/mem.h"
#include "config/file_ops.h"
#include "config/file_save.h"
#include "config/tga.h"
#include "control/lpad.h"
#include "gfx/scalers.h"
#include "gui/win_presets.h"
#include "mixer/mixer.h"
#include "mixer/mixer_param.h"
#include "mixer/preset.h"
#include "modules/mod_input.h"
#include "modules/mod_slot.h"
#include "modules/mod_table.h"
#include "records/rec_settings.h"

uint8_t state_shader_named;
std::string state_snap_update_path;
void (*state_snap_timestamp)(char* dst, unsigned dst_size) = engine_timestamp_text;

// The open state file and the key put in front of an owner's lines; they
// mean something only while state_snap runs.
static file_save* state_file;
static std::string state_line_prefix;

// The line writer of a snapshot: the owner's key, a comma, the line, CR LF.
static void state_line_write(const char* line)
{
    if (!state_file || !line)
        return;
    std::string out = state_line_prefix + "," + line + "\r\n";
    file_save_text(state_file, out);
}

// A line the snapshot writes itself: the key and the rest after a comma.
static void state_line(const char* key, const std::string& rest)
{
    state_line_prefix = key;
    state_line_write(rest.c_str());
}

static std::string fmt(const char* format, int32_t a, const char* b)
{
    char buf[MIXER_PARAM_TEXT];
    snprintf(buf, sizeof buf, format, a, b);
    return buf;
}

static std::string fmt2(const char* format, int32_t a, int32_t b)
{
    char buf[64];
    snprintf(buf, sizeof buf, format, a, b);
    return buf;
}

// Each owner writes its lines behind its key.
static void state_owner_lines(const char* key, void (*save)(int32_t index, module_ctx* ctx), int32_t index)
{
    module_ctx ctx{};
    ctx.line_writer = state_line_write;
    state_line_prefix = key;
    save(index, &ctx);
}

static void state_slot_save(int32_t slot, module_ctx* ctx)
{
    mod_slot_call(slot, MOD_CMD_SAVE, ctx);
}

static void state_channel_save(int32_t channel, module_ctx* ctx)
{
    mod_pfx_call(channel, MOD_CMD_SAVE, ctx);
}

static void state_shader_save(int32_t, module_ctx* ctx)
{
    glshaders_write(ctx);
}

// The slots' sources and states: "<none>" and no state for an empty slot.
static void state_write_sources()
{
    for (int32_t s = 0; s <= MOD_SLOT_MASTER; s++) {
        const char* slot = mod_slots[s].name;
        const module_desc* row = mod_slots[s].module == MOD_NONE ? nullptr : mod_row(mod_slots[s].module);
        state_line("source", std::string(slot) + "," + (row && row->name ? row->name : "<none>"));
        if (!row)
            continue;
        std::string key = std::string("state,") + slot;
        state_owner_lines(key.c_str(), state_slot_save, s);
    }
}

// A fader's type and parameter, with its two rings of eight when it has them.
static void state_write_fader(const char* name, const char* type, const char* param, const fader_state* rings)
{
    std::string key = name;
    state_line(key.c_str(), type);
    state_line((key + "_param").c_str(), param);
    if (!rings)
        return;
    for (int32_t i = 0; i < MIXER_SEQ; i++)
        state_line((key + "_seq").c_str(), fmt("%d,%s", i, rings->seq_type[i]));
    for (int32_t i = 0; i < MIXER_SEQ; i++)
        state_line((key + "_param_seq").c_str(), fmt("%d,%s", i, rings->seq_param[i]));
}

static void state_write_mixer()
{
    const mixer_state_rec& m = mixer_state;
    state_write_fader("fader", m.fader_type_name, m.fader_param, &m.fader);
    state_write_fader("fader2", m.fader2_type_name, m.fader2_param, &m.fader2);
    state_write_fader("fader3", m.fader3_type_name, m.fader3_param, nullptr);
    state_line("blur", m.blur_type);
    for (int32_t i = 0; i < MIXER_SEQ; i++)
        state_line("blur_seq", fmt("%d,%s", i, m.blur_seq[i]));
    const mod_env& in = mod_input;
    state_line("mouse_position", fmt2("%d,%d", in.x, in.y));
    state_line("mouse_buttons", fmt2("%d,%d", in.left, in.right));
    state_line("mouse_wheel", std::to_string(in.wheel));
    state_line("mouse_wheel_button", in.middle ? "1" : "0");
    char value[MIXER_PARAM_TEXT];
    for (const mixer_param* row = mixer_params; row->name; row++) {
        mixer_param_format(row, value);
        state_line("value", std::string(row->name) + "," + value);
    }
}

void state_snap_thumbnail(const uint32_t* frame, int32_t width, int32_t height,
                          uint32_t out[STATE_THUMB_SIDE * STATE_THUMB_SIDE])
{
    const uint32_t* from = frame;
    int32_t w = width, h = height;
    if (width >= height) {
        int32_t c = (width - height) / 2;
        from += c;
        w = width - 2 * c;
    } else {
        from += (size_t)((height - width) / 2) * width;
        h = width;
    }
    img_scale_bilinear32(out, STATE_THUMB_SIDE, STATE_THUMB_SIDE, from, w, h, width);
}

// The thumbnail beside a state file: its extension replaced by ".tga", or
// ".tga" added when its file name has none, so that the thumbnail never
// takes the state file's own name (nor a name made from a folder's).
static std::string state_thumb_name(const std::string& path)
{
    size_t sep = path.find_last_of("\\/");
    size_t dot = path.rfind('.');
    if (dot != std::string::npos && dot > 0 && (sep == std::string::npos || dot > sep + 1))
        return path.substr(0, dot) + ".tga";
    return path + ".tga";
}

// The state file's name below "dat/" and its thumbnail's.
static void state_paths(const std::string& update_path, std::string* state, std::string* thumb)
{
    if (update_path.empty()) {
        char stamp[32];
        state_snap_timestamp(stamp, sizeof stamp);
        const char* dir = rec_saveavi.state_dir;
        *state = std::string(dir) + (dir[0] ? "\\" : "") + "zelv-" + stamp + ".zrs";
    } else {
        *state = update_path;
    }
    *thumb = state_thumb_name(*state);
}

// Starts the state file below "dat/", making its folders.
static bool state_begin(file_save* save, const std::string& path)
{
    char full[PLAT_PATH_MAX];
    if (plat_path_resolve_dat(path.c_str(), full, sizeof full) != 0)
        return false;
    file_make_folders(full);
    return file_save_begin(save, path.c_str(), 1, 0644) == 0;
}

void state_snap(const uint32_t* frame, const std::string& update_path)
{
    bool update = !update_path.empty();
    std::string path, thumb_path;
    file_save save;
    state_paths(update_path, &path, &thumb_path);
    if (!state_begin(&save, path)) {
        log_printf("ERROR (state_snap) >> can't create %s file", path.c_str());
        return;
    }
    log_msg("> STATE %s < %s", update ? "UPDATE" : "SAVE", path.c_str());
    state_file = &save;
    state_write_sources();
    state_write_mixer();
    if (state_shader_named)
        state_owner_lines("shader", state_shader_save, 0);
    state_line("engine", "master_last," + std::to_string(master_last_now));
    state_line("engine", "master_with_fx," + std::to_string(master_with_fx_now));
    static const char* const channels[MOD_CHANNELS] = {"posteffect,down", "posteffect,up", "posteffect,right",
                                                       "posteffect,master"};
    for (int32_t c = 0; c < MOD_CHANNELS; c++)
        state_owner_lines(channels[c], state_channel_save, c);
    state_file = nullptr;
    state_line_prefix.clear();
    if (file_save_end(&save) != 0) {
        log_printf("ERROR (state_snap) >> can't create %s file", path.c_str());
        return;
    }

    if (frame && frame_width > 0 && frame_height > 0) {
        static uint32_t thumb[STATE_THUMB_SIDE * STATE_THUMB_SIDE];
        state_snap_thumbnail(frame, frame_width, frame_height, thumb);
        tga_save(thumb_path.c_str(), thumb, STATE_THUMB_SIDE, STATE_THUMB_SIDE, 2, 1);
    }
    if (update) {
        lpad_records_reload(path.c_str());
        preset_add_state(path.c_str(), 1);
    } else {
        lpad_records_add(path.c_str());
        preset_add_state(path.c_str(), 0);
    }
    if (gui_shown)
        win_presets_reset_hover();
}

void state_snap_serve(const uint32_t* frame)
{
    if (!state_snap_request)
        return;
    std::string path;
    path.swap(state_snap_update_path);
    state_snap(frame, path);
}
