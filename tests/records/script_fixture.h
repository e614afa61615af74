// The command executor under test: a clean event list, the mixer record and
// the engine values the words change saved and put back, events run alone or
// through the replay step with the real executor.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app_keyboard_hook.h"
#include "app/engine_state.h"
#include "app/glshader.h"
#include "gui/gui_tools.h"
#include "mixer/mixer.h"
#include "mixer/mixer_param.h"
#include "mixer/preset.h"
#include "modules/compositor.h"
#include "modules/mod_table.h"
#include "platform/plat_rand.h"
#include "records/replay.h"
#include "records/script_exec.h"
#include "records/state_snap.h"
#include "tests/records/rec_fixture.h"

// Runs one event that is not in the list; args null for none.
inline void exec(const char* command, const char* args, int32_t time = 0)
{
    rec_event e = rec_event_of(command, args, time);
    script_exec(&e);
}

struct ScriptState {
    mixer_state_rec mixer;
    int32_t last[MIXER_PARAM_ROWS];
    glshader_state_rec shader;
    uint8_t master_last, master_with_fx;
    uint8_t screen_snap, state_snap, frame_record;
    int32_t frame_count;
    int32_t snap_notice[2];
    uint8_t gui;
    module_desc* table;
    int32_t (*clock)();

    void save()
    {
        mixer = mixer_state;
        for (int32_t i = 0; i < MIXER_PARAM_ROWS; i++)
            last[i] = mixer_params[i].last_recorded;
        shader = glshader_state;
        master_last = master_last_now;
        master_with_fx = master_with_fx_now;
        screen_snap = screen_snap_request;
        state_snap = state_snap_request;
        frame_record = ::frame_record;
        frame_count = frame_record_count;
        snap_notice[0] = gui_snap_notice[0];
        snap_notice[1] = gui_snap_notice[1];
        gui = gui_shown;
        table = mod_table;
        clock = script_clock_ms;
    }
    void restore()
    {
        mixer_state = mixer;
        for (int32_t i = 0; i < MIXER_PARAM_ROWS; i++)
            mixer_params[i].last_recorded = last[i];
        glshader_state = shader;
        master_last_now = master_last;
        master_with_fx_now = master_with_fx;
        screen_snap_request = screen_snap;
        state_snap_request = state_snap;
        ::frame_record = frame_record;
        frame_record_count = frame_count;
        gui_snap_notice[0] = snap_notice[0];
        gui_snap_notice[1] = snap_notice[1];
        gui_shown = gui;
        mod_table = table;
        script_clock_ms = clock;
        screenshot_request.store(0);
        run_state.store(RUN_STATE_RUNNING);
        logo_screen = 0;
        state_shader_named = 0;
        preset_clear_all();
    }
};

// What the replay ran through the executor: "time command args" each.
inline std::vector<std::string> script_ran;

// The executor as the replay step's callback, noting each run.
inline int32_t script_exec_noted(rec_event* e)
{
    script_ran.push_back(std::to_string(e->time) + " " + e->command + (e->has_args ? " " + e->args : ""));
    return script_exec(e);
}

// One frame of the replay with the real trigger stand-in and executor: what ran.
inline std::vector<std::string> script_frame(int32_t now)
{
    script_ran.clear();
    replay_step(now, trig_event_proc, script_exec_noted);
    return script_ran;
}

struct ScriptFixture : RecFixture {
    ScriptState kept;

    void SetUp() override
    {
        RecFixture::SetUp();
        kept.save();
        crt_srand(1);
    }
    void TearDown() override
    {
        kept.restore();
        RecFixture::TearDown();
    }
};
