// The replay step with recording callbacks: what the executor received, in
// order, and hooks that let a test act inside either callback.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/plat_rand.h"
#include "records/replay.h"
#include "records/script_str.h"
#include "tests/records/rec_fixture.h"

// One run as the executor saw it.
struct run {
    int32_t time;
    std::string command;
    std::string args;
    bool operator==(const run&) const = default;
};

inline std::ostream& operator<<(std::ostream& o, const run& r)
{
    return o << "{" << r.time << ", \"" << r.command << "\", \"" << r.args << "\"}";
}

struct ReplayFixture : RecFixture {
    static inline std::vector<run> runs;
    static inline std::vector<std::string> offered;   // commands the trigger callback saw
    // Called inside the executor after the run is noted.
    static inline std::function<void(rec_event*)> on_exec;
    // A command word the trigger callback takes, besides "set".
    static inline std::string taken = "trigger";

    void SetUp() override
    {
        RecFixture::SetUp();
        clear();
    }
    void TearDown() override
    {
        clear();
        RecFixture::TearDown();
    }
    static void clear()
    {
        runs.clear();
        offered.clear();
        on_exec = nullptr;
        taken = "trigger";
        rec_event_chain_budget = REC_EVENT_CHAIN_BUDGET;
        script_str_clear();
        crt_srand(1);
    }

    static int32_t trig(rec_event* e)
    {
        offered.push_back(e->command);
        if (e->command == "set")
            return script_str_event(e);
        return e->command == taken ? 1 : 0;
    }
    static int32_t exec(rec_event* e)
    {
        runs.push_back({e->time, e->command, e->has_args ? e->args : "<none>"});
        if (on_exec)
            on_exec(e);
        return 0;
    }
    static void step(int32_t now) { replay_step(now, trig, exec); }
    // Steps one frame and returns what ran in it.
    static std::vector<run> frame(int32_t now)
    {
        runs.clear();
        step(now);
        return runs;
    }
};
