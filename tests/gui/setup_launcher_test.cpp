// The launcher's keys, relaunch, questions and dialog line, and the report
// console of the editor's pages, with the spawn replaced by a recorder and
// the engine time set by the test.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/app_shell.h"
#include "app/app_windows.h"
#include "app/engine_state.h"
#include "app/midi_devices.h"
#include "config/confman.h"
#include "gui/windows/setup/setup_launch.h"
#include "gui/windows/setup/setup_pages.h"
#include "gui/windows/setup/setup_rows.h"
#include "gui/windows/setup/setup_state.h"
#include "gui/windows/setup/setup_window.h"
#include "platform/plat_instance.h"
#include "platform/plat_window.h"
#include "tests/gui/gui_fixture.h"
#include "tests/log_capture.h"
#include "tests/temp_dir.h"

namespace {

// The recorder is installed as a plain function pointer and can't carry state, so what it notes
// and what it answers live in these globals. SetUp empties them for each test.
std::vector<std::vector<std::string>> spawned;
int spawn_result;
// Whether the main window was shown when each spawn happened.
std::vector<int> shown_at_spawn;

// Copies the words up to the closing null, because the caller's array need not outlive the call.
// It returns what the test put in spawn_result: 0 for a started process, -1 for a failed one.
int record_spawn(const char* const* words)
{
    std::vector<std::string> w;
    for (int i = 0; words[i]; i++)
        w.push_back(words[i]);
    spawned.push_back(w);
    plat_window* main_window = app_main_window.load();
    // Notes 1 for shown, 0 for hidden and -1 when there is no main window, so tests without a
    // window can't be mistaken for a hidden one.
    shown_at_spawn.push_back(main_window ? plat_window_shown(main_window) : -1);
    plat_instance_unlock();   // as the relaunch gives up the mark first
    return spawn_result;
}

struct SetupLauncher : GuiFixture {
    temp_cwd cwd;
    std::string old_runtime;
    bool had_runtime = false;

    void SetUp() override
    {
        GuiFixture::SetUp();
        ASSERT_TRUE(cwd.enter());
        // The single-instance mark of this test's own.
        const char* r = getenv("XDG_RUNTIME_DIR");
        had_runtime = r != nullptr;
        old_runtime = r ? r : "";
        // The lock then lies in the test's own folder and can't collide with a running program.
        // This has to come before anything takes the lock, and TearDown releases the lock before
        // it puts the variable back.
        setenv("XDG_RUNTIME_DIR", cwd.dir.c_str(), 1);
        confman_clear();
        setup_rows_reset();
        // The GPU flag is set before the state reset because the reset takes the launch flags' GPU
        // choice from it; the other way round, a value left by an earlier test would decide.
        app_arg_gpu = 1;
        setup_state_reset();
        run_state.store(RUN_STATE_RUNNING);
        engine_time_ms = 100000;
        midi_in_count = 0;
        spawned.clear();
        shown_at_spawn.clear();
        spawn_result = 0;
        // From here on a relaunch only records its words. TearDown puts the real function back, so
        // no other test is left with the recorder.
        setup_spawn = record_spawn;
        gui_input_state = gui_input_state_rec{};
        // The page pointers can lead to windows local to one test. They are emptied on both sides
        // so that nothing follows a pointer to a window that is gone.
        for (gui_window*& p : setup_pages)
            p = nullptr;
    }
    void TearDown() override
    {
        plat_instance_unlock();
        setup_spawn = plat_relaunch;
        for (gui_window*& p : setup_pages)
            p = nullptr;
        run_state.store(RUN_STATE_RUNNING);
        app_arg_gpu = 1;
        midi_in_count = 0;
        setup_rows_reset();
        setup_state_reset();
        confman_clear();
        gui_input_state = gui_input_state_rec{};
        GuiFixture::TearDown();
        // An unset variable and an empty one are different things, so the flag remembers which it
        // was and an unset one is removed again.
        if (had_runtime)
            setenv("XDG_RUNTIME_DIR", old_runtime.c_str(), 1);
        else
            unsetenv("XDG_RUNTIME_DIR");
        cwd.leave();
    }

    // A key as the shell hands it to the GUI, straight to the key callback.
    static void press(uint8_t key, uint8_t scan, uint8_t ctrl = 0, uint8_t alt = 0)
    {
        // The kind has to be set with each key, since setup_keys passes over other events even
        // when a key code is left in the state.
        gui_input_state.kind = GUI_EVENT_KEY;
        gui_input_state.key = key;
        gui_input_state.scan = scan;
        gui_input_state.ctrl = ctrl;
        gui_input_state.alt = alt;
        setup_keys();
        // The modifiers are dropped after the call, so a Ctrl or Alt can't stick to a later call
        // of setup_keys that does not go through here.
        gui_input_state.ctrl = gui_input_state.alt = 0;
    }
};

// The words of a relaunch with the default flags: fullscreen on and the GPU flag on.
const std::vector<std::string> fs_words = {"fs", "hdr", "fgpu"};

TEST_F(SetupLauncher, EnterAndSpaceRelaunchWhateverElseHolds)
{
    struct Case {
        uint8_t key, scan, ctrl, alt, question;
    } cases[] = {{13, 28, 0, 0, 0}, {32, 57, 0, 0, 0}, {13, 28, 1, 0, 0}, {32, 57, 0, 1, 0},
                 {13, 28, 0, 0, 2}, {32, 57, 1, 1, 3}};
    for (const Case& c : cases) {
        // A relaunch that worked leaves the state at quit, and in that state Enter starts nothing,
        // so each case has to begin from running again.
        run_state.store(RUN_STATE_RUNNING);
        spawned.clear();
        setup_dialog = c.question;
        press(c.key, c.scan, c.ctrl, c.alt);
        ASSERT_EQ(spawned.size(), 1u) << (int)c.key << " ctrl " << (int)c.ctrl << " alt " << (int)c.alt;
        EXPECT_EQ(spawned[0], fs_words);
        EXPECT_EQ(run_state.load(), RUN_STATE_QUIT);
    }
    // The run ends once: a second Enter in the same pass starts nothing.
    press(13, 28);
    EXPECT_EQ(spawned.size(), 1u);
    // A mouse event is not a key.
    run_state.store(RUN_STATE_RUNNING);
    spawned.clear();
    gui_input_state.kind = GUI_EVENT_MOUSE;
    // The key code of Enter is there but the event is a mouse event, so only the kind can hold the
    // relaunch back.
    gui_input_state.key = 13;
    setup_keys();
    EXPECT_TRUE(spawned.empty());
}

TEST_F(SetupLauncher, KeysOpenAndAnswerQuestions)
{
    press('S', 31, 1);
    EXPECT_EQ(setup_dialog, SETUP_DIALOG_SAVE_EXIT);
    EXPECT_EQ(setup_state.dialog_time, 100000);
    engine_time_ms = 100500;
    // A stale answer is planted before the question is replaced. If it were kept, the new question
    // would count as answered before anyone had seen it.
    setup_answer = SETUP_ANSWER_NO;
    press('R', 19, 1);   // Ctrl+R replaces the open question
    EXPECT_EQ(setup_dialog, SETUP_DIALOG_SAVE_RUN);
    EXPECT_EQ(setup_state.dialog_time, 100500);
    EXPECT_EQ(setup_answer, SETUP_ANSWER_NONE);
    press('S', 31, 1, 1);   // Ctrl+Alt+S: nothing
    EXPECT_EQ(setup_dialog, SETUP_DIALOG_SAVE_RUN);
    press(27, 1);   // Esc with a question open answers no
    // Esc only records the answer. The question stays open until setup_dialog_line acts on it, so
    // the dialog value must not change yet.
    EXPECT_EQ(setup_answer, SETUP_ANSWER_NO);
    EXPECT_EQ(setup_dialog, SETUP_DIALOG_SAVE_RUN);
    setup_dialog = SETUP_DIALOG_NONE;
    setup_answer = SETUP_ANSWER_NONE;
    press(27, 1);   // Esc without a question: forget and exit?
    EXPECT_EQ(setup_dialog, SETUP_DIALOG_FORGET_EXIT);
    press('Y', 21);
    EXPECT_EQ(setup_answer, SETUP_ANSWER_YES);
    setup_answer = SETUP_ANSWER_NONE;
    // With a scan code of 0 only the character can identify the key, so this shows that both cases
    // of the letter are matched by character.
    press('y', 0);
    EXPECT_EQ(setup_answer, SETUP_ANSWER_YES);
    press('N', 49);
    EXPECT_EQ(setup_answer, SETUP_ANSWER_NO);
    setup_answer = SETUP_ANSWER_NONE;
    press('n', 0);
    EXPECT_EQ(setup_answer, SETUP_ANSWER_NO);
    // Y and N without a question do nothing.
    setup_dialog = SETUP_DIALOG_NONE;
    setup_answer = SETUP_ANSWER_NONE;
    press('Y', 21);
    press('N', 49);
    EXPECT_EQ(setup_answer, SETUP_ANSWER_NONE);
    EXPECT_TRUE(spawned.empty());
}

TEST_F(SetupLauncher, ReconnectOnlyFromAPlainMWithoutQuestion)
{
    press('M', 50, 1);
    EXPECT_EQ(setup_state.reconnect_step, 0) << "Ctrl+M";
    press('M', 50, 0, 1);
    EXPECT_EQ(setup_state.reconnect_step, 0) << "Alt+M";
    setup_dialog = SETUP_DIALOG_SAVE_EXIT;
    press('M', 50);
    EXPECT_EQ(setup_state.reconnect_step, 0) << "with a question";
    setup_dialog = SETUP_DIALOG_NONE;
    press('M', 50);
    // The key only moves the step from 0 to 1; the later steps are taken by setup_dialog_line, one
    // for each call.
    EXPECT_EQ(setup_state.reconnect_step, 1);
    // Nothing while an element holds the mouse.
    setup_state.reconnect_step = 0;
    // While the capture is held, even Enter is ignored, though neither a question nor a modifier
    // can stop it. The flag is global, so it is released before the checks.
    gui_capture.captured = 1;
    press('M', 50);
    press(13, 28);
    gui_capture.captured = 0;
    EXPECT_EQ(setup_state.reconnect_step, 0);
    EXPECT_TRUE(spawned.empty());
}

TEST_F(SetupLauncher, AltFunctionKeysSelectPages)
{
    // The windows live on this test's stack and setup_pages points at them only while it runs;
    // TearDown clears the pointers.
    gui_window pages[SETUP_PAGE_COUNT];
    for (int i = 0; i < SETUP_PAGE_COUNT; i++) {
        gui_window_init(&pages[i], "page", 0, 0, 120, 79);
        setup_pages[i] = &pages[i];
    }
    // A count of 2 makes a requested repaint visible as the value 2 in the frame and the tab bar,
    // apart from the zeros set further down.
    gui_repaint_count = 2;
    // Function keys come without a character and are told by scan code: 59 is F1, so 61 is F3 and
    // selects page index 2, and 63 is F5 and selects index 4.
    press(0, 61, 0, 1);   // Alt+F3
    EXPECT_EQ(setup_state.page, 2);
    EXPECT_TRUE(pages[2].visible);
    EXPECT_FALSE(pages[0].visible);
    EXPECT_EQ(setup_state.frame_clear, 1);
    EXPECT_EQ(setup_frame.repaint, 2);
    EXPECT_EQ(setup_tabs.head.selected, 2);
    // Alt+F3 again: only the tab bar is refreshed.
    setup_state.frame_clear = 0;
    setup_frame.repaint = 0;
    setup_tabs.head.stamp = 0;
    setup_tabs.head.selected = 0;
    press(0, 61, 0, 1);
    EXPECT_EQ(setup_state.frame_clear, 0);
    EXPECT_EQ(setup_frame.repaint, 0);
    EXPECT_EQ(setup_tabs.head.selected, 2);
    EXPECT_EQ(setup_tabs.head.stamp, 2);
    // Alt+F5 runs the report (its console starts now); again on page 4 it
    // does not.
    engine_time_ms = 5000;
    press(0, 63, 0, 1);
    EXPECT_EQ(setup_state.page, 4);
    EXPECT_EQ(setup_state.console_start, 5000);
    EXPECT_TRUE(pages[4].visible);
    EXPECT_FALSE(pages[2].visible);
    // The clock is moved on before the repeat; a report that ran again would leave 9000 as the
    // console's start.
    engine_time_ms = 9000;
    press(0, 63, 0, 1);
    EXPECT_EQ(setup_state.console_start, 5000);
    // A tab click on the current page does nothing at all; Ctrl+Alt+F1 and
    // plain F1 select nothing.
    setup_tabs.head.stamp = 0;
    // Called directly, as a tab click does, the selection returns early on the current page. The
    // Alt key path above does refresh the tab bar in that case, which is why the stamp is the
    // thing checked.
    setup_page_select(4);
    EXPECT_EQ(setup_tabs.head.stamp, 0);
    press(0, 59, 1, 1);
    press(0, 59);
    EXPECT_EQ(setup_state.page, 4);
    setup_page_select(0);
    EXPECT_EQ(setup_state.page, 0);
    EXPECT_TRUE(pages[0].visible);
    // gui_window_init leaves each window with a heap-allocated name, and as these windows are
    // local the test has to free it.
    for (gui_window& w : pages)
        free(w.name);
}

TEST_F(SetupLauncher, RelaunchWordsFollowTheFlags)
{
    struct Case {
        uint8_t fullscreen, gpu;
        std::vector<std::string> words;
    } cases[] = {{1, 1, {"fs", "hdr", "fgpu"}},
                 {0, 1, {"win", "hdr", "fgpu"}},
                 {1, 0, {"fs", "hdr", "sgpu"}},
                 {0, 0, {"win", "hdr", "sgpu"}}};
    for (const Case& c : cases) {
        app_arg_gpu = c.gpu;   // as the command line left it
        // The reset takes the GPU flag from the argument but would overwrite the fullscreen flag,
        // so the argument is set before it and the flag after it. Fullscreen chooses between fs
        // and win, the GPU flag between fgpu and sgpu, and hdr is in all four.
        setup_state_reset();
        setup_launch_flags.fullscreen = c.fullscreen;
        run_state.store(RUN_STATE_RUNNING);
        spawned.clear();
        setup_relaunch();
        ASSERT_EQ(spawned.size(), 1u);
        EXPECT_EQ(spawned[0], c.words);
        EXPECT_EQ(run_state.load(), RUN_STATE_QUIT);
    }
}

TEST_F(SetupLauncher, FailedSpawnKeepsTheLauncherAndTheMark)
{
    // The lock is held first, as in a running launcher. The recorder gives it up like the real
    // relaunch does, so finding it held afterwards proves that the failure path took it again.
    ASSERT_EQ(plat_instance_lock(APP_INSTANCE_NAME), 1);
    spawn_result = -1;
    LogCapture log;
    setup_relaunch();
    const auto lines = log.lines();
    EXPECT_EQ(spawned.size(), 1u);
    EXPECT_EQ(run_state.load(), RUN_STATE_RUNNING);
    EXPECT_EQ(plat_instance_locked(), 1) << "the mark is taken again";
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("error starting"), std::string::npos) << lines.back();
}

// The launcher's window on SDL's dummy video: hidden before the new process
// starts, back when it does not start.
TEST_F(SetupLauncher, RelaunchHidesTheWindowAndShowsItAgainOnFailure)
{
    const char* driver = getenv("SDL_VIDEODRIVER");
    const std::string old_driver = driver ? driver : "";
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    if (plat_video_init() != 0) {
        // The driver setting is put back before skipping too, because GTEST_SKIP returns from the
        // test at once.
        driver ? setenv("SDL_VIDEODRIVER", old_driver.c_str(), 1) : unsetenv("SDL_VIDEODRIVER");
        GTEST_SKIP() << "no SDL video here";
    }
    plat_window* w = plat_window_create("ZELVANE", 0, 0, 960, 296, PLAT_WIN_VISIBLE,
                                        [](plat_window*, uint32_t, uint32_t, int32_t) -> int32_t { return 0; });
    ASSERT_NE(w, nullptr);
    app_main_window.store(w);
    EXPECT_EQ(plat_window_shown(w), 1);
    // The failing start comes first: it leaves the state at running, so a second relaunch can
    // follow. After a successful one the state is quit and a further call would start nothing.
    spawn_result = -1;
    setup_relaunch();
    // The recorder saw 0, a window that existed but was hidden. That fixes the order: hide first,
    // then spawn, then show again only on failure.
    EXPECT_EQ(shown_at_spawn, std::vector<int>{0});
    EXPECT_EQ(plat_window_shown(w), 1) << "shown again after the failed start";
    EXPECT_EQ(run_state.load(), RUN_STATE_RUNNING);
    spawn_result = 0;
    setup_relaunch();
    EXPECT_EQ(shown_at_spawn, (std::vector<int>{0, 0}));
    EXPECT_EQ(plat_window_shown(w), 0) << "stays hidden once the show started";
    EXPECT_EQ(run_state.load(), RUN_STATE_QUIT);
    // The shared pointer is cleared before the window is destroyed, so nothing can reach a dead
    // window through it.
    app_main_window.store(nullptr);
    plat_window_destroy(w);
    plat_video_quit();
    driver ? setenv("SDL_VIDEODRIVER", old_driver.c_str(), 1) : unsetenv("SDL_VIDEODRIVER");
}

// The dialog line's text with its colour codes removed.
std::string plain(const std::string& markup)
{
    std::string out;
    for (size_t i = 0; i < markup.size(); i++) {
        // A colour code is four characters, such as #08#. Three are skipped here and the fourth by
        // the loop's own step. The length test keeps the look-ahead inside the string.
        if (markup[i] == '#' && i + 3 < markup.size() && markup[i + 3] == '#') {
            i += 3;
            continue;
        }
        if (markup[i] == '~') {
            size_t end = markup.find('~', i + 1);
            // The number between the tildes is a decimal character code, so ~40~ becomes an
            // opening bracket. atoi stops at the closing tilde by itself, and the loop goes on
            // after it, so codes have to come with both tildes.
            out += (char)atoi(markup.c_str() + i + 1);
            i = end;
            continue;
        }
        out += markup[i];
    }
    return out;
}

TEST_F(SetupLauncher, DialogLineAnimatesTheQuestion)
{
    // The line has a fixed width of 29: 24 characters of question and 5 of prompt, as in "SAVE
    // CONFIG & RUN ZELV? (Y  )". Blank, it is the same width in spaces.
    const std::string blank(29, ' ');
    EXPECT_EQ(setup_dialog_line(), blank);
    engine_time_ms = 200000;   // t = 0, prompt frame 1000 mod 14 = 6
    setup_dialog_pick(1);
    EXPECT_EQ(setup_dialog, SETUP_DIALOG_SAVE_RUN);
    setup_dialog_pick(0);   // the buttons do nothing while a question is open
    EXPECT_EQ(setup_dialog, SETUP_DIALOG_SAVE_RUN);
    std::string line = setup_dialog_line();
    EXPECT_EQ(plain(line), "SAVE CONFIG & RUN ZELV? (Y  )");
    // Neighbouring characters take neighbouring entries of an eight-colour cycle, so S has entry 0
    // and A entry 1. The prompt starts at character 24 and is back at entry 0.
    EXPECT_EQ(line.substr(0, 10), "#08#S#0a#A");
    // Colour code of the prompt's first character: cycle entry 24 mod 8 = 0.
    EXPECT_NE(line.find("#08#~40~"), std::string::npos) << line;
    // Frames advance every 200 ms; the colours move with every millisecond.
    const char* frames[14] = {"(  Y)", "( Y/)", "(Y/N)", "(/N )", "(N  )", "(   )", "(Y  )",
                              "( / )", "(  N)", "(   )", "(Y/N)", "(   )", "(Y/N)", "(   )"};
    for (int f = 0; f < 14; f++) {
        // The latest of these times is 4200 ms after the question was opened, well within its 10
        // s, so one question serves all fourteen frames.
        engine_time_ms = 200000 + 1600 + f * 200;   // frame (1008 + f) mod 14 = f
        EXPECT_EQ(plain(setup_dialog_line()), std::string("SAVE CONFIG & RUN ZELV? ") + frames[f]) << f;
    }
    engine_time_ms = 200003;
    // Three milliseconds later the cycle has moved on by three entries: S now shows entry 3 and A
    // entry 4.
    EXPECT_EQ(std::string(setup_dialog_line()).substr(0, 10), "#0f#S#01#A");
    // Gone once more than 10 s old.
    engine_time_ms = 210000;
    EXPECT_NE(setup_dialog_line(), blank);
    engine_time_ms = 210001;
    EXPECT_EQ(setup_dialog_line(), blank);
    // Fetching the line is also what closes the expired question, so the state changes through
    // this call and not through a timer.
    EXPECT_EQ(setup_dialog, SETUP_DIALOG_NONE);
}

TEST_F(SetupLauncher, ClosingTheWindowAsksToForget)
{
    run_state.store(RUN_STATE_ASK_QUIT);
    engine_time_ms = 300000;
    for (int i = 0; i < 3; i++) {
        // Each call opens the question afresh while the state is ask-quit and wipes the answer.
        // Three rounds show that this holds on repeated draws and not just on the first.
        setup_answer = SETUP_ANSWER_YES;   // not acted on while the shell asks
        // Only the 24 characters of the question are compared; the prompt after them depends on
        // the time.
        EXPECT_EQ(plain(setup_dialog_line()).substr(0, 24), " FORGET CHANGES & EXIT? ");
        EXPECT_EQ(setup_dialog, SETUP_DIALOG_FORGET_EXIT);
        EXPECT_EQ(setup_answer, SETUP_ANSWER_NONE);
        EXPECT_EQ(run_state.load(), RUN_STATE_ASK_QUIT);
    }
}

TEST_F(SetupLauncher, ReconnectTexts)
{
    struct Case {
        int32_t devices;
        const char* found;
    } cases[] = {{0, "#04# !! NO MIDI DEVICE FOUND !!  "},
                 {1, "     #01#1 MIDI DEVICE FOUND     "},
                 {2, "     #01#2 MIDI DEVICES FOUND     "}};
    for (const Case& c : cases) {
        midi_in_count = c.devices;
        setup_state.reconnect_step = 1;
        setup_dialog_open(SETUP_DIALOG_SAVE_EXIT);
        // The step starts at 1 and each call adds one, so eight calls show the message and bring
        // it to 9. The ninth call reaches step 10 and reports the number of devices.
        for (int step = 2; step < 10; step++)
            EXPECT_STREQ(setup_dialog_line(), "#08#>RECONNECTING MIDI DEVICE(S)<");
        EXPECT_STREQ(setup_dialog_line(), c.found);
        EXPECT_EQ(setup_state.reconnect_step, 10);
        EXPECT_EQ(setup_dialog, SETUP_DIALOG_SAVE_EXIT) << "the question waits";
        setup_state.reconnect_step = 0;
    }
}

TEST_F(SetupLauncher, AnsweredQuestionsAreCarriedOut)
{
    snprintf(config_store.config_file_name, sizeof config_store.config_file_name, "my.ini");
    // Forget and exit: nothing saved.
    setup_dialog_open(SETUP_DIALOG_FORGET_EXIT);
    setup_answer = SETUP_ANSWER_YES;
    // The one call both carries out the answer and returns the line, which is already blank
    // because the question is closed.
    EXPECT_EQ(setup_dialog_line(), std::string(29, ' '));
    EXPECT_EQ(run_state.load(), RUN_STATE_QUIT);
    EXPECT_EQ(access("my.ini", F_OK), -1);
    // Save and exit.
    run_state.store(RUN_STATE_RUNNING);
    setup_dialog_open(SETUP_DIALOG_SAVE_EXIT);
    setup_answer = SETUP_ANSWER_YES;
    // The result is of no interest here; the call is made because it is what acts on the answer.
    setup_dialog_line();
    EXPECT_EQ(run_state.load(), RUN_STATE_QUIT);
    EXPECT_EQ(access("my.ini", F_OK), 0);
    EXPECT_EQ(setup_dialog, SETUP_DIALOG_NONE);
    EXPECT_TRUE(spawned.empty());
    // The answer stays; with no question open nothing more happens.
    run_state.store(RUN_STATE_RUNNING);
    setup_dialog_line();
    EXPECT_EQ(run_state.load(), RUN_STATE_RUNNING);
    // Save and run: the configuration's name is the only word.
    setup_dialog_open(SETUP_DIALOG_SAVE_RUN);
    setup_answer = SETUP_ANSWER_YES;
    setup_dialog_line();
    ASSERT_EQ(spawned.size(), 1u);
    // Unlike Enter, which passes the display and GPU words, this path leaves those choices to the
    // file it has just saved.
    EXPECT_EQ(spawned[0], std::vector<std::string>{"my.ini"});
    EXPECT_EQ(run_state.load(), RUN_STATE_QUIT);
    // The save-and-exit step had already written my.ini, so this second save must have moved that
    // file to the backup. It shows that the file was saved before the start and not merely named.
    EXPECT_EQ(access("my.ini.bak", F_OK), 0);
    // No answers no.
    run_state.store(RUN_STATE_RUNNING);
    setup_dialog_open(SETUP_DIALOG_FORGET_EXIT);
    setup_answer = SETUP_ANSWER_NO;
    setup_dialog_line();
    EXPECT_EQ(setup_dialog, SETUP_DIALOG_NONE);
    EXPECT_EQ(run_state.load(), RUN_STATE_RUNNING);
}

TEST_F(SetupLauncher, FailedSaveStaysInTheLauncher)
{
    // The folder does not exist, so the save fails without any planted error. Both questions that
    // save must then neither quit nor spawn, and the log has to name the path.
    snprintf(config_store.config_file_name, sizeof config_store.config_file_name, "missing/folder/my.ini");
    for (uint8_t q : {SETUP_DIALOG_SAVE_EXIT, SETUP_DIALOG_SAVE_RUN}) {
        LogCapture log;
        setup_dialog_open(q);
        setup_answer = SETUP_ANSWER_YES;
        setup_dialog_line();
        const auto lines = log.lines();
        EXPECT_EQ(run_state.load(), RUN_STATE_RUNNING);
        ASSERT_FALSE(lines.empty());
        EXPECT_NE(lines.back().find("error saving missing/folder/my.ini"), std::string::npos);
    }
    EXPECT_TRUE(spawned.empty());
}

// A page frame on a 960 x 640 surface, as a page builder places it.
struct SetupConsole : SetupLauncher {
    void SetUp() override
    {
        SetupLauncher::SetUp();
        // At 8 pixels a cell the surface is 120 by 80 cells, enough for the 120 by 79 page and for
        // the console's right border at its far edge.
        start(960, 640);
    }
};

TEST_F(SetupConsole, ConsoleUnrollsTheReport)
{
    gui_window* page = window("page", 0, 0, 120, 79);
    gui_window_add(page, 0, 0, &setup_frame, GUI_KIND_CUSTOM);
    setup_state.page = SETUP_REPORT_PAGE;
    // Three lines end with a line feed and the fourth does not. The second holds a single space
    // and still takes its place in the spacing, so the third line appears two places below the
    // first.
    snprintf(setup_state.console_text, sizeof setup_state.console_text,
             "*** CONFIG #F1#ZELVANE.INI#F7# ERROR REPORT ***\n \n#F3#NO ERRORS FOUND\nunended");
    setup_state.console_start = 1000;
    setup_state.console_rows = 1;
    engine_time_ms = 1000;
    gui_window_show(page);
    EXPECT_EQ(setup_state.console_rows, 1);
    // At 400 ms: eleven rows, bottom row 70; the lines below n - 3 show,
    // double-spaced from row 62.
    engine_time_ms = 1400;
    gui_repaint_count = 2;
    setup_console_draw(0, 0, &setup_frame);
    // The number of rows follows from the time since console_start: 400 ms give eleven, which with
    // the bottom at row 70 puts the console's top at row 60.
    EXPECT_EQ(setup_state.console_rows, 11);
    setup_console_draw(0, 0, &setup_frame);
    EXPECT_EQ(glyph_text(0, 60, 8), "  <147>|    ");
    EXPECT_EQ(colour(2, 60), 0xf7);
    EXPECT_EQ(colour(2, 59), 0) << "above the console";
    EXPECT_EQ(colour(10, 70), 0xf7);
    EXPECT_EQ(cell_text(62, 5, 20), "*** CONFIG ZELVANE.I");
    EXPECT_EQ(setup_frame.repaint_cells, 2);
    // At 2800 ms all seventy rows, double-spaced lines from row 3; the line
    // without a line feed is not shown.
    engine_time_ms = 3800;
    // The counter is cleared before each draw to tell them apart: the first one grows the console
    // from 11 to 70 rows and asks for repaints, the second finds it at full size and asks for
    // none.
    setup_frame.repaint_cells = 0;
    setup_console_draw(0, 0, &setup_frame);
    EXPECT_EQ(setup_state.console_rows, 70);
    EXPECT_EQ(setup_frame.repaint_cells, 2);
    setup_frame.repaint_cells = 0;
    setup_console_draw(0, 0, &setup_frame);
    EXPECT_EQ(setup_frame.repaint_cells, 0) << "grown: no more repaints";
    EXPECT_EQ(cell_text(3, 5, 20), "*** CONFIG ZELVANE.I");
    // The text starts at column 5 and "*** CONFIG " is 11 characters long, so the file name begins
    // at column 16. The colour codes take no cells.
    EXPECT_EQ(colour(16, 3), 0xf1) << "the file name's colour";
    EXPECT_EQ(cell_text(7, 5, 17), "NO ERRORS FOUND  ");
    EXPECT_EQ(colour(5, 7), 0xf3);
    // Lines stand at rows 3, 5 and 7, so the unended text would come at row 9 if it were shown.
    EXPECT_EQ(cell_text(9, 4, 10), "          ") << "the unended line";
    EXPECT_EQ(glyph_text(114, 1, 6), "  |<147>  ");
    // Another page: the console area is emptied.
    setup_state.page = 0;
    // The same draw call serves the other pages: with page 0 selected it overwrites the console
    // with spaces in colour 0, so no report text stays behind the new page.
    setup_console_draw(0, 0, &setup_frame);
    EXPECT_EQ(setup_state.console_cleared, 0);
    EXPECT_EQ(glyph(4, 3), 32);
    EXPECT_EQ(colour(4, 3), 0);
    EXPECT_TRUE(guard_intact());
}

}  // namespace
