/*
 * Checks the log through both of its outputs: the lines a LogCapture collects from stderr and the
 * linked list running from log_head to log_tail. The list holds spinner texts in place of the
 * messages, so the tests follow a message's effect by the step its node received. The tail is an
 * empty node waiting for the next call, which is why walks over the entries start at its prev. The
 * list belongs to the whole process and never shrinks, so the tests that need new entries must run
 * before the one that fills it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/app_windows.h"
#include "app/engine_state.h"
#include "app/log.h"
#include "config/confman.h"
#include "tests/log_capture.h"

namespace {

// The newest n texts of the log list, oldest first.
std::vector<std::string> newest(int n)
{
    std::vector<std::string> out;
    // Walking back from the tail meets the newest entry first, so each text is inserted at the
    // front. The result is shorter than n when the list holds fewer entries.
    for (log_node* p = log_tail.load()->prev; p && (int)out.size() < n; p = p->prev)
        out.insert(out.begin(), p->text);
    return out;
}

// Compares by content, so a copy of a spinner text matches too; -1 means the text is no spinner
// text.
int step_of(const std::string& text)
{
    for (int i = 0; i < LOG_SPINNER_STEPS; i++)
        if (text == log_spinner_texts[i])
            return i;
    return -1;
}

TEST(Log, SpinnerCyclesWhateverTheMessage)
{
    // Earlier calls may have left the spinner at any step, so one message fixes the starting point
    // and also guarantees an entry for newest(1) to return.
    log_msg("warm-up %d", 1);
    int first = step_of(newest(1)[0]);
    ASSERT_GE(first, 0);
    log_msg("> engine < init %dx%d", 640, 480);
    log_msg("%s", "anything");
    log_printf("%d", 7);
    log_printf("name %s", "x");
    log_msg("ALLOC_MEM ERROR [size:%d]", 5);
    log_msg("last");
    auto texts = newest(6);
    // With first = 3 the six texts must be steps 4, 0, 1, 2, 3, 4, for log_msg and log_printf
    // alike.
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(step_of(texts[i]), (first + 1 + i) % 5) << i;
    EXPECT_EQ(log_tail.load()->text, nullptr);
    EXPECT_EQ(log_tail.load()->next, nullptr);
}

TEST(Log, EachMessageIsOneLineOnStderr)
{
    LogCapture capture;
    log_msg("> engine < init %dx%d", 640, 480);
    log_printf("FILEREAD ERROR: %s", "Logo.TGA");
    log_printf("> core < using %d render threats", 4);
    log_msg("%s", std::string(300, 'x').c_str());   // cut at 255 characters
    log_msg("%s", "two\nlines stay one write");
    auto lines = capture.lines();
    // Five calls give six lines, because the newline inside the last message splits it in two.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], "> engine < init 640x480");
    EXPECT_EQ(lines[1], "FILEREAD ERROR: Logo.TGA");
    EXPECT_EQ(lines[2], "> core < using 4 render threats");
    EXPECT_EQ(lines[3], std::string(LOG_LINE_MAX, 'x'));
    EXPECT_EQ(lines[4], "two");
}

TEST(Log, ListIsLinkedBothWays)
{
    log_msg("x");
    log_node* last = log_tail.load()->prev;
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->next, log_tail.load());
    log_node* p = last;
    while (p->prev)
        p = p->prev;
    EXPECT_EQ(p, &log_head);
    EXPECT_NE(log_head.text, nullptr) << "the first call's text goes into the head node";
}

TEST(Log, BannerLinesAreExact)
{
    confman_clear();
    snprintf(config_store.config_file_name, sizeof config_store.config_file_name, "%s", "zelvane.ini");
    char build[64], config[320], execution[64];
    log_banner_lines(build, config, execution);
    EXPECT_STREQ(build, "*     build: 0.8.42.0 beta                     *");
    EXPECT_STREQ(config, "*    config: zelvane.ini                       *");
    EXPECT_EQ(strlen(build), 48u);
    EXPECT_EQ(strlen(config), 48u);
    // The execution line is checked for its width, label and two separators, not for its whole
    // text.
    EXPECT_EQ(strlen(execution), 48u);
    EXPECT_EQ(std::string(execution).substr(0, 13), "* execution: ");
    EXPECT_EQ(execution[15], '/');
    EXPECT_EQ(execution[26], ':');

    // A name of 33 characters or more gets no padding.
    memset(config_store.config_file_name, 'a', 40);
    // The memset overwrote the terminator of the shorter name set before, so the string needs a
    // new one.
    config_store.config_file_name[40] = 0;
    log_banner_lines(build, config, execution);
    // The label takes 13 characters and the closing part 2, so 40 letters make a line of 55
    // instead of 48.
    EXPECT_EQ(std::string(config), "*    config: " + std::string(40, 'a') + " *");

    // The short name has to be back before the banner is printed, or the width check on every line
    // below would fail.
    snprintf(config_store.config_file_name, sizeof config_store.config_file_name, "%s", "zelvane.ini");
    LogCapture capture;
    log_banner();
    auto lines = capture.lines();
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0], std::string(48, '*'));
    EXPECT_EQ(lines[3], "*     build: 0.8.42.0 beta                     *");
    EXPECT_EQ(lines[4], "*    config: zelvane.ini                       *");
    EXPECT_EQ(lines[5].substr(0, 13), "* execution: ");
    EXPECT_EQ(lines[6], lines[0]);
    for (const std::string& l : lines)
        EXPECT_EQ(l.size(), 48u) << l;
    confman_clear();
}

// The list keeps at most LOG_MAX_ENTRIES texts, all of them the shared
// spinner texts; calls past the limit still write their lines.
TEST(Log, ListIsBoundedAndSharesTheSpinnerTexts)
{
    auto entries = [] {
        int n = 0;
        for (log_node* p = log_tail.load()->prev; p; p = p->prev)
            n++;
        return n;
    };
    {
        LogCapture capture;
        // Counting from the present length makes the loop end ten calls past the limit, however
        // much was logged before.
        for (int n = entries(); n < LOG_MAX_ENTRIES + 10; n++)
            log_msg("filler %d", n);
        capture.lines();
    }
    EXPECT_EQ(entries(), LOG_MAX_ENTRIES);
    log_node* tail = log_tail.load();
    LogCapture capture;
    log_msg("after the limit");
    EXPECT_EQ(capture.lines(), std::vector<std::string>{"after the limit"});
    EXPECT_EQ(log_tail.load(), tail);
    EXPECT_EQ(tail->text, nullptr);
    for (log_node* p = tail->prev; p; p = p->prev)
        ASSERT_GE(step_of(p->text), 0);
    // Stops before the head node, whose text is checked by content above but not by address.
    for (log_node* p = tail->prev; p && p->prev; p = p->prev)
        ASSERT_EQ(p->text, log_spinner_texts[step_of(p->text)]) << "a shared text, not a copy";
}

// Filling takes the list to the bound at once, the spinner texts going on
// in turn from where the messages left them, and after it the list stays as
// it is. Run in a child: the list never shrinks, and the other tests here
// must see it grow.
TEST(Log, FillingReachesTheBoundInOneStep)
{
    // Runs in the child process, where the exit code names the failed check: 2 for a tail that is
    // not empty, 3 for a wrong count, link or text, 4 for a tail that moved after the fill.
    auto fill_and_check = [] {
        log_msg("before the fill");
        const int before = step_of(newest(1)[0]);
        int n = 0;
        for (log_node* p = log_tail.load()->prev; p; p = p->prev)
            n++;
        log_fill();
        log_node* tail = log_tail.load();
        if (tail->text || tail->next)
            _exit(2);
        int entries = 0, wrong = 0, step = before;
        for (log_node* p = tail->prev; p; p = p->prev)
            entries++;
        for (log_node* p = &log_head; p != tail; p = p->next)
            if (p->next->prev != p)
                wrong++;
        // The texts after the one logged last follow the spinner.
        log_node* p = tail;
        // Steps back over as many nodes as the fill had to add, landing on the first of them. If
        // the list was already full this is zero steps and the loop below checks nothing.
        for (int i = 0; i < LOG_MAX_ENTRIES - n; i++)
            p = p->prev;
        for (; p != tail; p = p->next) {
            step = (step + 1) % LOG_SPINNER_STEPS;
            if (p->text != log_spinner_texts[step])
                wrong++;
        }
        if (entries != LOG_MAX_ENTRIES || wrong)
            _exit(3);
        log_fill();
        log_msg("after the fill");
        _exit(log_tail.load() == tail ? 0 : 4);
    };
    EXPECT_EXIT(fill_and_check(), testing::ExitedWithCode(0), "");
}

} // namespace
