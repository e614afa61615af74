// The timeline window on the GUI harness with the show's own pictures (the
// assets folder as dat/ of a scratch working folder): the event list, the
// timeline's rows and state cleared, the cursor and the engine clock at 0;
// the windows, the ruler's label picture, the rows and the events released
// again after each test.
#pragma once
#include "app/engine_state.h"
#include "gui/kit/core/gui_draw.h"
#include "gui/windows/win_timeline.h"
#include "records/rec_event.h"
#include "records/timeline.h"
#include "tests/gui/gui_fixture.h"

struct TimelineFixture : GuiFixture {
    // A w x h surface in the scratch folder, nothing of the timeline left.
    void timeline_start(int32_t w, int32_t h)
    {
        enter_show_folder();
        start(w, h);
        rec_event_clear();
        timeline_clear();
        timeline_state = timeline_state_rec{};
        timeline_cursor = 0;
        timeline_position = 0;
        engine_time_ms = 0;
    }
    void TearDown() override
    {
        for (gui_window* w : {&timeline_window, &timeline_preset_window})
            release_window(w);
        gui_pic_release(&timeline_ruler.label_pic);
        timeline_clear();
        timeline_state = timeline_state_rec{};
        rec_event_clear();
        GuiFixture::TearDown();
        leave_show_folder();
    }
};
