// A clean event list, $define table and script offset for each test, and the
// list read back as plain records.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "app/engine_state.h"
#include "app/log.h"
#include "app/parse.h"
#include "records/rec_event.h"
#include "records/rec_text.h"
#include "tests/log_capture.h"

// One event as a walk sees it; args "<none>" when the event has none.
struct ev {
    int32_t time;
    std::string command;
    std::string args;
    int done;
    bool operator==(const ev&) const = default;
};

inline std::ostream& operator<<(std::ostream& o, const ev& e)
{
    return o << "{" << e.time << ", \"" << e.command << "\", \"" << e.args << "\", " << e.done << "}";
}

inline std::vector<ev> rec_events()
{
    std::vector<ev> out;
    for (rec_event* e = rec_event_list.first; e != rec_event_list.end; e = e->next)
        out.push_back({e->time, e->command, e->has_args ? e->args : "<none>", e->done});
    return out;
}

// An event outside the list; args null for none.
inline rec_event rec_event_of(const char* command, const char* args, int32_t time = 0)
{
    rec_event e;
    e.time = time;
    e.command = command;
    if (args) {
        e.args = args;
        e.has_args = 1;
    }
    return e;
}

struct RecFixture : ::testing::Test {
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    static void reset()
    {
        rec_event_clear();
        rec_event_list.recording = 1;
        rec_event_max = REC_EVENT_MAX;
        rec_event_fail_countdown = 0;
        norecord = 0;
        engine_time_ms = 0;
        script_time_offset = -1;
        parse_define_clear();
    }
};
