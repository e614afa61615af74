/*
 * Feeds triggers in as script events and checks which commands they post when keys, time, module
 * reports or joystick buttons set them off. A trigger is a node in trig_list with a kind, its raw
 * text and a fired mark; a walk over one kind hands its unfired nodes to a callback, and trig_fire
 * posts the node's command as an event that the next script frame runs. Input therefore has to be
 * stored first, the walk comes second and the frame last. The helpers below keep that order, and
 * the list is read back as text to see what stayed armed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mixer/mixer.h"
#include "records/trig.h"
#include "tests/records/input_fixture.h"

namespace {

using Triggers = InputFixture;

// The triggers in list order: kind, text, fired.
std::vector<std::string> triggers()
{
    std::vector<std::string> out;
    for (trig_node* t = trig_list.first; t != trig_list.end; t = t->next)
        out.push_back(std::to_string(t->kind) + " " + t->text + " " + std::to_string(t->fired));
    return out;
}

// Defines triggers through "trigger" events, as a log does.
void define(std::initializer_list<const char*> texts, const char* word = "trigger")
{
    for (const char* t : texts)
        rec_event_add(engine_time_ms, word, t, 0);
    script_frame(engine_time_ms);
}

// One engine tick as the engine runs it: time triggers, then the replay.
std::vector<std::string> tick(int32_t now)
{
    engine_time_ms = now;
    trig_walk(TRIG_TIME, trig_fire);
    return script_frame(now);
}

// A key as the key handler hands it to the triggers.
void key(uint8_t code, bool down)
{
    mod_input.key = code;
    mod_input.kind = down ? MOD_EVENT_KEY_DOWN : MOD_EVENT_KEY_UP;
    trig_walk(down ? TRIG_KEY_DOWN : TRIG_KEY_UP, trig_fire);
}

// A key trigger stays armed after firing, hence the two rounds. Letter case and spaces around the
// key do not matter when matching: "a" and " A " both answer to 'A', while the stored text keeps
// them.
TEST_F(Triggers, KeyTriggersFireOnEveryPress)
{
    define({"key_down,a,nop,1", "key_down, A ,nop,2", "key_up,a,nop,3", "key_down,b,nop,4"});
    EXPECT_EQ(triggers(), (std::vector<std::string>{"3 a,nop,1 0", "3  A ,nop,2 0", "4 a,nop,3 0", "3 b,nop,4 0"}));
    for (int32_t i = 0; i < 2; i++) {
        engine_time_ms = 1000 + i;
        key('A', true);
        EXPECT_EQ(script_frame(engine_time_ms),
                  (std::vector<std::string>{std::to_string(1000 + i) + " nop 1", std::to_string(1000 + i) + " nop 2"}));
    }
    key('A', false);
    // The clock still stands at 1001 from the second round, and posted commands take their time
    // from it.
    EXPECT_EQ(script_frame(engine_time_ms), (std::vector<std::string>{"1001 nop 3"}));
    key('C', true);
    EXPECT_TRUE(script_frame(engine_time_ms).empty());
    // Without a command word the trigger disarms at its key, silently.
    LogCapture log;
    define({"key_down,c,"});
    key('C', true);
    key('C', true);
    EXPECT_EQ(triggers().back(), "3 c, 1");
    EXPECT_TRUE(script_frame(engine_time_ms).empty());
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(Triggers, TimeTriggersFireOnceWhenTheirTimeHasCome)
{
    engine_time_ms = 5000;
    define({"time,2000,nop,passed", "time,00:01:30.000,nop,late"});
    // Already passed: the next tick, once.
    EXPECT_EQ(tick(5020), (std::vector<std::string>{"5020 nop passed"}));
    EXPECT_TRUE(tick(5040).empty());
    // 1500 and 00:00:01.500 are the same time: the replay went back.
    RecFixture::reset();
    // The late trigger of the first part is still armed and would otherwise fire along with its
    // namesake.
    trig_clear();
    engine_time_ms = 0;
    define({"time,1500,nop,a", "time,00:00:01.500,nop,b", "time,00:01:30.000,nop,late"});
    EXPECT_TRUE(tick(1499).empty());
    EXPECT_EQ(tick(1500), (std::vector<std::string>{"1500 nop a", "1500 nop b"}));
    EXPECT_TRUE(tick(89999).empty());
    EXPECT_EQ(tick(90000), (std::vector<std::string>{"90000 nop late"}));
    EXPECT_TRUE(tick(95000).empty());
    EXPECT_EQ(triggers(), (std::vector<std::string>{"0 1500,nop,a 1", "0 00:00:01.500,nop,b 1",
                                                    "0 00:01:30.000,nop,late 1"}));
}

// The first node stays in place when the list is emptied, so a long text in it would keep its
// memory block. A capacity equal to that of a new string shows that the block was released, not
// just the length set to 0.
TEST_F(Triggers, ClearingLeavesNoTextBehind)
{
    // A text too long to sit inside the string itself, on the first node.
    define({"time,1000,nop,a text long enough to need a block of its own"});
    ASSERT_EQ(triggers().size(), 1u);
    trig_clear();
    EXPECT_TRUE(triggers().empty());
    EXPECT_EQ(trig_list.first, trig_list.end);
    EXPECT_EQ(trig_list.first->text.capacity(), std::string().capacity());
}

TEST_F(Triggers, MalformedTriggers)
{
    LogCapture log;
    // Four of the six are stored. The unknown kind and the "time" without a comma are refused when
    // added; the others are found to be bad when something tries to fire them.
    define({"keydown,a,nop", "time", "time,", "time,1000", "module_position,4", "module_instrument,,nop"});
    rec_event_add(0, "trigger", nullptr, 0);
    rec_event_add(0, "trigger_remove", nullptr, 0);
    rec_event_add(0, "trigger_remove", "key_down", 0);
    script_frame(0);
    // Reaches both stored time triggers: the one with the empty time is disarmed with a log line,
    // the one at 1000 is due but has no command and stays as it was without one.
    tick(2000);
    exec("module_position", "4,0");
    exec("module_instrument", "0,on");
    EXPECT_EQ(log.lines(), (std::vector<std::string>{
                               "trigger: unknown type 'keydown'", "!! error insert trigger",
                               "!! error insert trigger", "!! error trigger remove", "!! error trigger remove",
                               "bad trigger data", "bad trigger data", "bad trigger data"}));
    // "time," is a trigger with an empty time: disarmed when walked; a time
    // without a command stays armed and never fires.
    EXPECT_EQ(triggers(), (std::vector<std::string>{"0  1", "0 1000 0", "2 4 1", "1 ,nop 1"}));
}

// The first trigger that matches a report takes it, so the second one for instrument 3 never
// posts. It stays armed afterwards, which the second round shows. The command comes after both
// reports because it is added behind events already waiting at the same time.
TEST_F(Triggers, InstrumentTriggersFireForTheFirstOnly)
{
    define({"module_instrument,3,nop,first", "module_instrument,3,nop,second", "module_instrument,40,nop,never",
            "module_instrument,4,", "module_position,4,0,nop"});
    for (int32_t i = 0; i < 2; i++) {
        engine_time_ms = 100 * (i + 1);
        rec_event_add(engine_time_ms, "module_instrument", "3,on", 0);
        rec_event_add(engine_time_ms, "module_instrument", "4,on", 0);
        EXPECT_EQ(script_frame(engine_time_ms),
                  (std::vector<std::string>{std::to_string(engine_time_ms) + " module_instrument 3,on",
                                            std::to_string(engine_time_ms) + " module_instrument 4,on",
                                            std::to_string(engine_time_ms) + " nop first"}));
    }
    EXPECT_EQ(script_instruments[4].new_note, 0) << "taken, nothing posted";
    // A position trigger stays armed and posts at every report of its position.
    for (const char* at : {"4,0", "4,1", "4,0"})
        rec_event_add(engine_time_ms, "module_position", at, 0);
    EXPECT_EQ(script_frame(engine_time_ms),
              (std::vector<std::string>{"200 module_position 4,0", "200 module_position 4,1",
                                        "200 module_position 4,0", "200 nop", "200 nop"}));
    // Firing twice left its mark at 0.
    EXPECT_EQ(triggers()[4], "2 4,0,nop 0");
}

// What a removal does depends on the kind: a key trigger is deleted from the list, while
// instrument and position triggers stay in it with the fired mark set. The instrument removal
// reaches both triggers for 3, spaces or not; the position one needs both numbers to match, so
// "4,1" stays armed. The time trigger is left armed as well.
TEST_F(Triggers, RemovalsDisarmOrDelete)
{
    define({"key_down,a,nop,1", "key_up,a,nop,2", "key_down,ab,", "module_instrument,3,nop",
            "module_instrument, 3 ,nop", "module_position,4,0,nop", "module_position,4,1,nop", "time,1500,nop"});
    LogCapture log;
    define({"key_down,a", "time,00:00:01.500", "joy_button_down,1", "module_instrument,3,x", "module_position,4,0",
            "key_up,", "nosuch,a"},
           "trigger_remove");
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"..."}));
    EXPECT_EQ(triggers(), (std::vector<std::string>{"4 a,nop,2 0", "3 ab, 0", "1 3,nop 1", "1  3 ,nop 1",
                                                    "2 4,0,nop 1", "2 4,1,nop 0", "0 1500,nop 0"}));
    // Key triggers go whether armed or not, the first that begins with the key.
    key('A', true);
    // Text "ab" answers to the A key, so the first letter decides. Its command is empty, which
    // disarms it, and the removal after this still finds and deletes it.
    EXPECT_EQ(triggers()[1], "3 ab, 1");
    define({"key_down,A", "key_up,abc", "key_up,a"}, "trigger_remove");
    EXPECT_EQ(triggers(), (std::vector<std::string>{"1 3,nop 1", "1  3 ,nop 1", "2 4,0,nop 1", "2 4,1,nop 0",
                                                    "0 1500,nop 0"}));
}

// trig_list.first has to stay usable whichever node goes. Removing the single node leaves first
// equal to end; removing the first of three keeps the other two in order and still firing.
// Emptying the list from the back must leave it ready for a new trigger.
TEST_F(Triggers, TheFirstNodeTakesItsFollowersPlace)
{
    define({"key_down,a,nop,1"});
    define({"key_down,a"}, "trigger_remove");
    EXPECT_TRUE(triggers().empty());
    EXPECT_EQ(trig_list.end, trig_list.first);
    define({"key_down,a,nop,1", "key_down,b,nop,2", "key_down,c,nop,3"});
    define({"key_down,a"}, "trigger_remove");
    EXPECT_EQ(triggers(), (std::vector<std::string>{"3 b,nop,2 0", "3 c,nop,3 0"}));
    key('B', true);
    key('C', true);
    EXPECT_EQ(script_frame(engine_time_ms), (std::vector<std::string>{"0 nop 2", "0 nop 3"}));
    define({"key_down,c", "key_down,b"}, "trigger_remove");
    EXPECT_TRUE(triggers().empty());
    define({"key_down,d,nop,4"});
    EXPECT_EQ(triggers(), (std::vector<std::string>{"3 d,nop,4 0"}));
}

TEST_F(Triggers, ATriggerThatCannotBeStoredIsNotAdded)
{
    LogCapture log;
    // Makes the first attempt fail and then runs out, so the second trigger of the same call is
    // stored. A failed add is logged and leaves no partly built node in the list.
    trig_fail_countdown = 1;
    define({"key_down,a,nop,1", "key_down,b,nop,2"});
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"!! error insert trigger"}));
    EXPECT_EQ(triggers(), (std::vector<std::string>{"3 b,nop,2 0"}));
}

// After the command word the rest of the text is passed on as it is, with its capitals, spaces and
// commas. The 201-character key field and the 150-character word are longer than a small fixed
// buffer would hold, and a cut field would put the wrong text into the command.
TEST_F(Triggers, ArgumentsAreTakenAsTheyAreAndLongFieldsWhole)
{
    std::string key_field = "a" + std::string(200, 'x');
    std::string long_word = std::string(150, 'w');
    // The pointers come from temporary strings, which live until the end of this statement; define
    // runs the events before that.
    define({("key_down," + key_field + ",log,Some Text, With,Commas").c_str(),
            ("key_up,a," + long_word + ",x").c_str()});
    key('A', true);
    key('A', false);
    EXPECT_EQ(script_frame(0), (std::vector<std::string>{"0 log Some Text, With,Commas", "0 " + long_word + " x"}));
    define({("key_down," + key_field).c_str()}, "trigger_remove");
    EXPECT_EQ(triggers().size(), 1u);
}

TEST_F(Triggers, APositionTriggerPostingItsOwnReportStopsAtTheChainBound)
{
    define({"module_position,4,0,module_position,4,0"});
    LogCapture log;
    rec_event_add(0, "module_position", "4,0", 0);
    std::vector<std::string> ran = script_frame(0);
    // The first report plus one for each permitted link of the chain. Each report sets off the
    // trigger that posts the next one at the same time, so without a bound the frame would never
    // end.
    EXPECT_EQ(ran.size(), (size_t)REC_EVENT_CHAIN_DEPTH + 1);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"Records: chain of events too long - dropping module_position"}));
    EXPECT_TRUE(script_frame(20).empty()) << "the refused link is gone";
}

TEST_F(Triggers, AWalkStoresEachResultAndSkipsFiredTriggers)
{
    define({"key_down,a,nop", "key_up,a,nop", "key_down,b,nop"});
    int32_t n = 0;
    // A lambda passed as a plain function pointer cannot capture, so it reaches the local count
    // through this static.
    static int32_t* counter;
    counter = &n;
    // The first result, 0x101, is kept as 1, its low byte; the second, 7, is kept whole. The walk
    // itself returns the last result in full.
    auto count = [](trig_node*) -> int32_t { return ++*counter == 1 ? 0x101 : 7; };
    EXPECT_EQ(trig_walk(TRIG_KEY_DOWN, count), 7);
    EXPECT_EQ(triggers(), (std::vector<std::string>{"3 a,nop 1", "4 a,nop 0", "3 b,nop 7"}));
    EXPECT_EQ(trig_walk(TRIG_KEY_DOWN, count), 0) << "fired triggers are passed over";
    EXPECT_EQ(n, 2);
    // Without a callback the walk returns 0 and leaves the marks alone.
    EXPECT_EQ(trig_walk(TRIG_KEY_UP, nullptr), 0);
    EXPECT_EQ(triggers()[1], "4 a,nop 0");
}

// The joystick poll over a joystick of the test's own.
struct TriggerJoy : InputFixture {
    // Static because the reader below is a plain function pointer and cannot reach members of the
    // fixture object.
    static inline plat_joy_state joy;
    static inline int32_t joy_result;
    int32_t (*reader)(plat_joy_state*);

    void SetUp() override
    {
        InputFixture::SetUp();
        // Saved so that TearDown can put it back; the made-up joystick would otherwise stay in use
        // for later cases.
        reader = trig_joy_reader;
        trig_joy_reader = [](plat_joy_state* out) {
            // On failure the output is left untouched, as with a device that could not be read.
            if (joy_result == 0)
                *out = joy;
            return joy_result;
        };
        joy = {PLAT_JOY_CENTRE, PLAT_JOY_CENTRE, 0};
        joy_result = 0;
        mod_input.joy_buttons = mod_input.joy_buttons_prev = 0;
    }
    void TearDown() override
    {
        trig_joy_reader = reader;
        InputFixture::TearDown();
    }
};

// The faders are crossed over: y moves the first, upwards as y falls, and x moves the second. The
// step is the distance from 32767 divided by 2048 and cut towards zero, so 2047 moves nothing. For
// x 65535 and y 0 the distances are 32768 and 32767, giving 16 for the second fader and 15 for the
// first: 116 and 115.
TEST_F(TriggerJoy, TheStickMovesTheFirstTwoCrossFaders)
{
    struct {
        uint32_t x, y;
        int32_t fade1, fade2;   // from 100 and 100
    } cases[] = {
        {32767, 32767, 100, 100}, {32767 + 2047, 32767 - 2047, 100, 100}, {32767 + 2048, 32767 - 2048, 101, 101},
        {65535, 0, 115, 116},     {0, 65535, 84, 85},                     {32767 - 4096, 32767 + 6144, 97, 98},
    };
    for (const auto& c : cases) {
        mixer_state.cross_fade = mixer_state.cross_fade2 = 100;
        joy.x = c.x;
        joy.y = c.y;
        trig_joy_poll();
        EXPECT_EQ(mixer_state.cross_fade, c.fade1) << c.x << " " << c.y;
        EXPECT_EQ(mixer_state.cross_fade2, c.fade2) << c.x << " " << c.y;
    }
    // Full deflection would give 265 and 266 here, and -13 and -12 from 3 further down; both ends
    // are held to the range 0 to 255.
    mixer_state.cross_fade = 250;
    mixer_state.cross_fade2 = 250;
    joy = {65535, 0, 0};
    trig_joy_poll();
    EXPECT_EQ(mixer_state.cross_fade, 255);
    EXPECT_EQ(mixer_state.cross_fade2, 255);
    mixer_state.cross_fade = mixer_state.cross_fade2 = 3;
    joy = {0, 65535, 0};
    trig_joy_poll();
    EXPECT_EQ(mixer_state.cross_fade, 0);
    EXPECT_EQ(mixer_state.cross_fade2, 0);
    // No joystick: nothing moves.
    joy_result = -1;
    joy = {65535, 65535, 1};
    trig_joy_poll();
    EXPECT_EQ(mixer_state.cross_fade, 0);
    EXPECT_EQ(mod_input.joy_buttons, 0u);
}

// A walk happens when the button mask differs from the one of the poll before. Bit 0 is button 1,
// and the poll notes 1 for a press and 2 for a release in joy_event.
TEST_F(TriggerJoy, ButtonsWalkTheirTriggers)
{
    define({"joy_button_down,1,nop,down", "joy_button_up,1,nop,up", "joy_button_down,9,nop,nine",
            "joy_button_down,0,nop,zero", "joy_analog,1,nop"});
    joy.buttons = 1;
    trig_joy_poll();
    EXPECT_EQ(mod_input.joy_event[0], 1);
    EXPECT_EQ(mod_input.joy_buttons_prev, 1u);
    EXPECT_EQ(script_frame(0), (std::vector<std::string>{"0 nop down", "0 nop zero"})) << "0 reads as button 1";
    // Held: no change, no walk.
    mod_input_clear();
    trig_joy_poll();
    EXPECT_TRUE(script_frame(0).empty());
    joy.buttons = 0;
    trig_joy_poll();
    EXPECT_EQ(mod_input.joy_event[0], 2);
    EXPECT_EQ(script_frame(0), (std::vector<std::string>{"0 nop up"}));
    // Buttons 9 to 32 report nothing.
    mod_input_clear();
    // Bits 8 and 31 are buttons 9 and 32. The change is still remembered in joy_buttons_prev, but
    // no event is noted, so the trigger for button 9 can never fire.
    joy.buttons = 1u << 8 | 1u << 31;
    trig_joy_poll();
    EXPECT_EQ(mod_input.joy_event[8], 0);
    EXPECT_EQ(mod_input.joy_event[31], 0);
    EXPECT_EQ(mod_input.joy_buttons_prev, joy.buttons);
    EXPECT_TRUE(script_frame(0).empty());
    EXPECT_EQ(triggers().back(), "7 1,nop 0") << "an analog trigger never fires";
}

} // namespace
