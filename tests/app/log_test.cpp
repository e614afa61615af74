#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/app_windows.h"
#include "app/engine_state.h"
#include "app/log.h"
#include "config/confman.h"

namespace {

// The newest n texts of the log list, oldest first.
std::vector<std::string> newest(int n)
{
    std::vector<std::string> out;
    for (log_node* p = log_tail.load()->prev; p && (int)out.size() < n; p = p->prev)
        out.insert(out.begin(), p->text);
    return out;
}

int step_of(const std::string& text)
{
    for (int i = 0; i < LOG_SPINNER_STEPS; i++)
        if (text == log_spinner_texts[i])
            return i;
    return -1;
}

TEST(Log, SpinnerCyclesWhateverTheMessage)
{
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
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(step_of(texts[i]), (first + 1 + i) % 5) << i;
    EXPECT_EQ(log_tail.load()->text, nullptr);
    EXPECT_EQ(log_tail.load()->next, nullptr);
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
    EXPECT_EQ(strlen(execution), 48u);
    EXPECT_EQ(std::string(execution).substr(0, 13), "* execution: ");
    EXPECT_EQ(execution[15], '/');
    EXPECT_EQ(execution[26], ':');

    // A name of 33 characters or more gets no padding.
    memset(config_store.config_file_name, 'a', 40);
    config_store.config_file_name[40] = 0;
    log_banner_lines(build, config, execution);
    EXPECT_EQ(std::string(config), "*    config: " + std::string(40, 'a') + " *");

    int before = 0;
    for (log_node* p = log_tail.load()->prev; p; p = p->prev)
        before++;
    log_banner();
    int after = 0;
    for (log_node* p = log_tail.load()->prev; p; p = p->prev)
        after++;
    EXPECT_EQ(after - before, 7);
    confman_clear();
}

} // namespace
