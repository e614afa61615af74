// Executor words for time and the show: moving the replay in time, cutting
// the event list, the music, the log, snapshot and recording requests, the
// end of the program and the maker-logo screen.
#include <cstdint>
#include <cstring>
#include <string>

#include "app/app_keyboard_hook.h"
#include "app/engine_clock.h"
#include "app/engine_numeric.h"
#include "app/engine_state.h"
#include "app/log.h"
#include "app/parse.h"
#include "app/sound.h"
#include "modules/compositor.h"
#include "modules/mod_input.h"
#include "modules/mod_table.h"
#include "records/rec_event.h"
#include "records/rec_line.h"
#include "records/script_exec.h"
#include "records/script_words.h"

// A target time: a time text, the event's time plus or minus a value (a
// number or a `$define` name), or a number of ms; anything else reads 0.
static int32_t target_time(const rec_event* e, const char* text)
{
    if (parse_is_time(text))
        return parse_time_ms(text);
    if (text[0] == '+')
        return rec_time_clamp((int64_t)e->time + parse_int_or_define(text + 1));
    if (text[0] == '-')
        return rec_time_clamp((int64_t)e->time - parse_int_or_define(text + 1));
    return parse_decimal(text);
}

// The engine time moves to the target. Going back, everything from the
// target on runs again, this event included, so the section repeats; going
// ahead, whatever was still waiting before the target never runs.
void script_word_goto(rec_event* e, int32_t)
{
    const char* text = e->args.c_str();
    int32_t t = strcmp(text, "<realtime>") == 0 ? script_clock_ms() : target_time(e, text);
    engine_set_time(t);
    if (t < e->time)
        replay_rearm_from(t);
    else
        replay_skip_until(t == INT32_MIN ? t : t - 1);
}

// Every event later than the target (the event's own time without a text) goes.
void script_word_timeline_delete_up(rec_event* e, int32_t)
{
    rec_event_delete_after(e->has_args ? target_time(e, e->args.c_str()) : e->time);
}

// The show's music stops; the timeline's keeps playing.
void script_word_music_stop(rec_event*, int32_t)
{
    sound_stop(SOUND_SLOT_MUSIC);
}

void script_word_log(rec_event* e, int32_t)
{
    log_msg("%s", e->args.c_str());
}

void script_word_time(rec_event*, int32_t)
{
    char text[64];
    engine_timestamp_text(text, sizeof text);
    log_msg("%s", text);
}

void script_word_screen_snap(rec_event*, int32_t)
{
    engine_request_screen_snap();
}

void script_word_state_snap(rec_event*, int32_t)
{
    state_snap_request = 1;
}

// Frame recording starts, or starts again from its first frame.
void script_word_record(rec_event*, int32_t)
{
    screenshot_request.store(0);
    frame_record = 1;
    frame_record_count = 0;
}

void script_word_end(rec_event*, int32_t)
{
    run_state.store(RUN_STATE_QUIT);
}

// The maker-logo screen on or off; turned on, the logo source starts its
// animation from the beginning.
void script_word_korvalt(rec_event*, int32_t)
{
    logo_screen = !logo_screen;
    if (!logo_screen)
        return;
    for (module_desc* row = mod_table; row && row->proc; row++) {
        if (row->name && strcmp(row->name, "korvalt") == 0) {
            module_ctx ctx{};
            ctx.env = &mod_input;
            row->proc(MOD_CMD_RESET, &ctx);
            return;
        }
    }
}
