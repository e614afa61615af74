// The relaunch into show mode and the launcher's questions.
#include "gui/windows/setup/setup_launch.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/app_shell.h"
#include "app/app_windows.h"
#include "app/engine_state.h"
#include "app/log.h"
#include "app/midi_devices.h"
#include "config/confman.h"
#include "gui/windows/setup/setup_config.h"
#include "gui/windows/setup/setup_state.h"
#include "platform/plat_instance.h"
#include "platform/plat_window.h"

// Ends the launcher by starting the program again or by carrying out one of three yes/no
// questions. setup_dialog_open stores the question's number, its opening time and a cleared
// answer; setup_dialog_line, called as the line is drawn, lets an old question expire and hands an
// answered one to carry_out. Both ways of starting the program go through spawn_or_stay, which
// moves run_state to RUN_STATE_QUIT only once the spawn returned 0.
int (*setup_spawn)(const char* const* words) = plat_relaunch;

// Indexed by setup_dialog, so the order has to follow the question numbers 1..3; entry 0 also
// stands in for a number above 3.
static const char* const questions[4] = {"", "    SAVE CONFIG & EXIT? ", "SAVE CONFIG & RUN ZELV? ",
                                         " FORGET CHANGES & EXIT? "};
// One frame every 200 ms, so the round takes 2.8 s. The count 14 is repeated in the modulo of
// animated_question and has to change with the table.
static const char* const prompt_frames[14] = {"(  Y)", "( Y/)", "(Y/N)", "(/N )", "(N  )", "(   )", "(Y  )",
                                              "( / )", "(  N)", "(   )", "(Y/N)", "(   )", "(Y/N)", "(   )"};
static const char blanks[] = "                             ";

// Starts the program with the words; when it does not start the launcher
// stays as it was: window shown, single-instance mark held, still running.
static int32_t spawn_or_stay(const char* const* words)
{
    if (setup_spawn(words) == 0) {
        run_state.store(RUN_STATE_QUIT);
        return 0;
    }
    log_printf("error starting %s", app_program_path);
    plat_instance_lock(APP_INSTANCE_NAME);
    return -1;
}

void setup_relaunch()
{
    // After a successful spawn the state is already RUN_STATE_QUIT, so a second press before the
    // launcher has ended starts no second process.
    if (run_state.load() == RUN_STATE_QUIT)
        return;
    const char* words[4] = {setup_launch_flags.fullscreen ? "fs" : "win",
                            setup_launch_flags.high_definition ? "hdr" : "fhd",
                            setup_launch_flags.fast_gpu ? "fgpu" : "sgpu", nullptr};
    plat_window* w = app_main_window.load();
    if (w)
        plat_window_hide(w);
    if (spawn_or_stay(words) != 0 && w)
        plat_window_show(w);
}

void setup_dialog_open(uint8_t q)
{
    setup_dialog = q;
    setup_state.dialog_time = engine_time_ms;
    // The answer outlives its question, as setup_dialog_line never clears it. Without this reset
    // an earlier yes would carry out the new question at once.
    setup_answer = SETUP_ANSWER_NONE;
}

void setup_dialog_pick(int32_t index)
{
    if (setup_dialog == SETUP_DIALOG_NONE && index >= 0 && index <= 2)
        setup_dialog_open((uint8_t)(index + 1));
}

// The answered question carried out; a failed save keeps the launcher.
static void carry_out(uint8_t q)
{
    if (q == SETUP_DIALOG_FORGET_EXIT) {
        run_state.store(RUN_STATE_QUIT);
        return;
    }
    if (setup_config_save() != 0)
        return;
    if (q == SETUP_DIALOG_SAVE_EXIT) {
        run_state.store(RUN_STATE_QUIT);
        return;
    }
    const char* words[2] = {config_store.config_file_name[0] ? config_store.config_file_name : APP_CONFIG_FILE,
                            nullptr};
    spawn_or_stay(words);
}

// The open question with its colours running along it, then the answer
// prompt's frame of the moment.
static const char* animated_question(char* out, size_t size)
{
    const char* q = questions[setup_dialog <= 3 ? setup_dialog : 0];
    const int32_t t = setup_time_mod(engine_time_ms, 8);
    size_t len = setup_colour_run(out, size, q, t);
    const int32_t i = (int32_t)strlen(q);
    const char* frame = prompt_frames[setup_time_mod(engine_time_ms / 200, 14)];
    // One character becomes "#xx#~ddd~", at most 9 bytes with a two-digit colour, so 12 spare
    // bytes hold it and the closing zero. The colour index runs on from the end of the question.
    for (int32_t j = 0; frame[j] && len + 12 < size; j++)
        len += (size_t)snprintf(out + len, size - len, "#%02x#~%d~", setup_cycle_colour(t + i + j), (uint8_t)frame[j]);
    return out;
}

const char* setup_dialog_line()
{
    static char text[256];
    if (setup_state.reconnect_step) {
        // This call is what advances the reconnect: setup_midi_reconnect acts on the steps counted
        // here and sets the counter back to 0. Until then no question is shown or answered.
        setup_state.reconnect_step++;
        if (setup_state.reconnect_step < 10)
            return "#08#>RECONNECTING MIDI DEVICE(S)<";
        if (midi_in_count <= 0)
            return "#04# !! NO MIDI DEVICE FOUND !!  ";
        snprintf(text, sizeof text, "     #01#%d MIDI DEVICE%s FOUND     ", (int)midi_in_count,
                 midi_in_count == 1 ? "" : "S");
        return text;
    }
    // Runs before the answer is looked at, so a yes that comes too late finds no question and does
    // nothing.
    if (setup_dialog && (int64_t)engine_time_ms - setup_state.dialog_time > SETUP_DIALOG_MS)
        setup_dialog = SETUP_DIALOG_NONE;
    if (run_state.load() == RUN_STATE_ASK_QUIT) {
        setup_dialog_open(SETUP_DIALOG_FORGET_EXIT);
        return animated_question(text, sizeof text);
    }
    if (setup_answer == SETUP_ANSWER_YES) {
        const uint8_t q = setup_dialog;
        // Cleared before carry_out, so the question is carried out once although the answer still
        // reads yes on the next draw.
        setup_dialog = SETUP_DIALOG_NONE;
        if (q)
            carry_out(q);
        return blanks;
    }
    if (setup_answer == SETUP_ANSWER_NO) {
        setup_dialog = SETUP_DIALOG_NONE;
        return blanks;
    }
    return setup_dialog ? animated_question(text, sizeof text) : blanks;
}
