/*
 * Tests the OSC input at three levels: cutting a datagram into address and command, turning a
 * command into a timed event, and the receiver on a real UDP socket over loopback. With the
 * receiver running, a datagram is first queued and reaches rec_event_list only when the queue is
 * drained, by osc_drain or by midi_input_tick. osc_sequence_time carries the time from one command
 * of a sequence to the next and is -1 outside a sequence. The fixtures fix the clock and put the
 * shared globals back.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "app/engine_state.h"
#include "config/confman.h"
#include "control/midi_input.h"
#include "control/osc.h"
#include "platform/plat_clock.h"
#include "records/rec_event.h"
#include "records/rec_text.h"
#include "tests/log_capture.h"

namespace {

// A datagram: the address, zeros up to byte 16, the command and its zero.
std::string datagram(const std::string& address, const std::string& command)
{
    // The resize pads a short address with zeros, so the command starts at byte 16: "/zelvane" has
    // 8 characters and gets 8 zeros. An address of 16 or more characters would lose its closing
    // zero here, so such cases are written out by hand.
    std::string d = address;
    d.resize(16, '\0');
    return d + command + std::string(1, '\0');
}

// The event list as "time command args" lines.
std::vector<std::string> events()
{
    std::vector<std::string> out;
    // The list closes with an end marker and not with null, so the walk compares against end.
    for (rec_event* e = rec_event_list.first; e != rec_event_list.end; e = e->next)
        out.push_back(std::to_string(e->time) + " " + e->command + (e->args.empty() ? "" : " " + e->args));
    return out;
}

struct OscParse : ::testing::Test {};

TEST_F(OscParse, TextsAtTheirPlaces)
{
    // Strings with zeros inside are built with an explicit length, since the constructor would
    // otherwise stop at the first zero. The command is read from byte 16 even when the address
    // runs past it, which is why the 28-character address yields its own tail, "over-sixteen". A
    // null command stands for 127 times 'c', the longest that fits.
    const struct {
        std::string data;
        int32_t ok;
        const char* address;
        const char* command;
    } cases[] = {
        {datagram("/zelvane", "osc_seq_start"), 1, "/zelvane", "osc_seq_start"},
        {std::string("/zelvane\0\0\0\0\0\0\0\0cmd", 19), 1, "/zelvane", "cmd"},   // no zero at the end
        {std::string("/zelvane\0\0\0\0\0\0\0\0", 16), 1, "/zelvane", ""},        // 16 bytes: no command
        {std::string("/zel\0", 5), 1, "/zel", ""},
        {std::string("/zelvane-without-zero"), 0, "", ""},
        {std::string(""), 0, "", ""},
        {std::string("/a-long-address-over-sixteen\0", 29), 1, "/a-long-address-over-sixteen", "over-sixteen"},
        {std::string(200, 'a') + std::string(1, '\0'), 0, "", ""},                // address over 127
        {datagram("/zelvane", std::string(127, 'c')), 1, "/zelvane", nullptr},
        {datagram("/zelvane", std::string(128, 'c')), 0, "", ""},                 // command over 127
        {datagram("/zelvane", std::string(1008, 'c')).substr(0, 1024), 0, "", ""},
        {datagram("/zelvane", "x") + std::string(1100, '\0'), 0, "", ""},          // over 1024 bytes
    };
    for (const auto& c : cases) {
        char address[OSC_TEXT], command[OSC_TEXT];
        std::vector<uint8_t> exact(c.data.begin(), c.data.end());   // nothing readable past it
        EXPECT_EQ(osc_parse(exact.data(), exact.size(), address, command), c.ok) << c.data.size();
        // The outputs are checked for refused datagrams too: both must come back as empty strings
        // and not be left unset.
        EXPECT_STREQ(address, c.address) << c.data.size();
        if (c.command)
            EXPECT_STREQ(command, c.command) << c.data.size();
        else
            EXPECT_EQ(std::string(command), std::string(127, 'c'));
    }
}

// Saves the clock and the replay offset, then starts each test at 10000 ms with no sequence open
// and an empty event list. With the offset at -1 nothing is added to absolute times.
struct OscBase : ::testing::Test {
    int32_t time, offset;
    void SetUp() override
    {
        time = engine_time_ms;
        offset = script_time_offset;
        engine_time_ms = 10000;
        script_time_offset = -1;
        osc_sequence_time = -1;
        rec_event_clear();
        rec_event_list.recording = 1;
        norecord = 0;
    }
    void TearDown() override
    {
        // The receiver is stopped before the globals change, so its thread is no longer running
        // while they are put back. Calling this without an open receiver does nothing.
        osc_stop();
        rec_event_clear();
        osc_sequence_time = -1;
        engine_time_ms = time;
        script_time_offset = offset;
        // Some tests open the receiver with another address, which would make later ones ignore
        // "/zelvane".
        snprintf(osc_own_address, sizeof osc_own_address, "/zelvane");
    }
};

using OscHandler = OscBase;

TEST_F(OscHandler, SequencesPlaceTheCommands)
{
    // Copies the literals into writable buffers of the same size osc_parse fills, since a literal
    // must not be written to.
    auto handle = [](const char* address, const char* command) {
        char a[OSC_TEXT], c[OSC_TEXT];
        snprintf(a, sizeof a, "%s", address);
        snprintf(c, sizeof c, "%s", command);
        osc_handle_message(a, c);
    };
    // Outside a sequence a "+" time counts from the clock, so both commands land on 10000 + 500
    // and the second does not build on the first.
    handle("/zelvane", "+500,mixer_blur,1");
    handle("/zelvane", "+500,mixer_blur,2");
    EXPECT_EQ(events(), (std::vector<std::string>{"10500 mixer_blur 1", "10500 mixer_blur 2"}));
    EXPECT_EQ(osc_sequence_time, -1);

    rec_event_clear();
    engine_time_ms = 20000;
    handle("/ZELVANE", "OSC_SEQ_START");
    EXPECT_EQ(osc_sequence_time, 20000);
    engine_time_ms = 20100;
    // Inside a sequence "+" counts from the sequence time and moves it on: 20000 + 500 = 20500,
    // then 21000. The clock, now at 20100, plays no part.
    handle("/zelvane", "+500,mixer_blur,3");
    handle("/zelvane", "+500,mixer_blur,4");
    EXPECT_EQ(events(), (std::vector<std::string>{"20500 mixer_blur 3", "21000 mixer_blur 4"}));

    // An absolute time replaces the sequence time, here one minute or 60000 ms, even though that
    // time stood at 21000.
    handle("/zelvane", "00:01:00.000,mixer_blur,5");
    EXPECT_EQ(osc_sequence_time, 60000);
    script_time_offset = 1000;
    handle("/zelvane", "00:01:00.000,mixer_blur,6");
    EXPECT_EQ(osc_sequence_time, 61000) << "the replay offset is added";

    handle("/zelvane", "osc_seq_end");
    EXPECT_EQ(osc_sequence_time, -1);
    rec_event_clear();
    // With the sequence closed the clock counts again: 20100 + 5 = 20105. The replay offset of
    // 1000, still set, is not added to a relative time.
    handle("/zelvane", "+5,mixer_blur,7");
    EXPECT_EQ(events(), (std::vector<std::string>{"20105 mixer_blur 7"}));

    rec_event_clear();
    // The address must match as a whole, so a longer and a shorter one are both ignored, as is an
    // empty command.
    handle("/zelvane/x", "mixer_blur,8");
    handle("/zelvan", "mixer_blur,8");
    handle("/zelvane", "");
    EXPECT_TRUE(events().empty());
}

// The receiver over loopback on a port the kernel chose.
struct OscThread : OscBase {
    int sender = -1;

    void SetUp() override
    {
        OscBase::SetUp();
        // Port 0 lets the kernel pick a free port, so runs side by side do not collide; osc_port
        // then tells which one it was.
        ASSERT_EQ(osc_open("127.0.0.1", 0, nullptr, nullptr), 0);
        ASSERT_GT(osc_port(), 0);
        sender = from("127.0.0.1");
    }
    void TearDown() override
    {
        if (sender >= 0)
            close(sender);
        OscBase::TearDown();
    }
    // Opens a UDP socket whose datagrams carry the given source address. The port stays 0, so the
    // kernel chooses it. Returns -1 when the machine cannot bind that address.
    static int from(const char* ip)
    {
        int s = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        inet_pton(AF_INET, ip, &a.sin_addr);
        if (bind(s, (sockaddr*)&a, sizeof a) != 0) {
            close(s);
            return -1;
        }
        return s;
    }
    // Returns void because ASSERT_EQ can only be used in such a function.
    static void send_from(int s, const std::string& d)
    {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons((uint16_t)osc_port());
        inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
        ASSERT_EQ(sendto(s, d.data(), d.size(), 0, (sockaddr*)&to, sizeof to), (ssize_t)d.size());
    }
    void send(const std::string& d) { send_from(sender, d); }
    // Waits until the receiver has taken n datagrams in all, then drains.
    static void settle(uint32_t n)
    {
        for (int i = 0; i < 400; i++) {
            osc_counts c = osc_counts_now();
            if (c.queued + c.refused + c.dropped >= n)
                break;
            plat_sleep_ms(5);
        }
        osc_drain();
    }
};

TEST_F(OscThread, CommandsReachTheEventList)
{
    send(datagram("/ZELVANE", "MIXER_BLUR,1"));
    send(datagram("/zelvane/x", "mixer_blur,2"));
    send(datagram("/zelvane", "osc_seq_start"));
    send(datagram("/zelvane", "+500,mixer_blur,3"));
    send(datagram("/zelvane", "+500,mixer_blur,4"));
    send(std::string("/zelvane\0\0\0\0\0\0\0\0", 16));
    settle(6);
    // All six are queued, even the foreign address and the one without a command: those are sorted
    // out at the drain, and only three become events.
    EXPECT_EQ(osc_counts_now().queued, 6u);
    EXPECT_EQ(events(), (std::vector<std::string>{"10000 mixer_blur 1", "10500 mixer_blur 3", "11000 mixer_blur 4"}));
    EXPECT_EQ(osc_sequence_time, 11000);
}

TEST_F(OscThread, ControlTickDrainsTheQueue)
{
    send(datagram("/zelvane", "mixer_blur,9"));
    // Waits on the counter instead of calling settle, which would drain the queue itself and leave
    // nothing for the tick to prove.
    for (int i = 0; i < 400 && osc_counts_now().queued == 0; i++)
        plat_sleep_ms(5);
    midi_input_tick();
    EXPECT_EQ(events(), (std::vector<std::string>{"10000 mixer_blur 9"}));
}

TEST_F(OscThread, OtherSendersAndBadDatagramsAreDropped)
{
    int other = from("127.0.0.2");
    if (other < 0)
        GTEST_SKIP() << "cannot send from 127.0.0.2 here";
    send_from(other, datagram("/zelvane", "mixer_blur,1"));
    close(other);
    // Both come from the allowed sender but cannot be parsed: 1500 bytes is over the 1024 limit,
    // and the next has no closing zero. They count as dropped, while the foreign one counts as
    // refused.
    send(std::string(1500, 'a'));
    send("no zero anywhere");
    settle(3);
    osc_counts c = osc_counts_now();
    EXPECT_EQ(c.refused, 1u);
    EXPECT_EQ(c.dropped, 2u);
    EXPECT_EQ(c.queued, 0u);
    EXPECT_TRUE(events().empty());
}

TEST_F(OscThread, FullQueueDropsTheRest)
{
    // Nothing drains the queue until settle does, so it fills up and the ten datagrams beyond its
    // size are counted as dropped.
    for (int i = 0; i < OSC_QUEUE + 10; i++)
        send(datagram("/zelvane", "+" + std::to_string(i) + ",mixer_blur,1"));
    settle(OSC_QUEUE + 10);
    osc_counts c = osc_counts_now();
    EXPECT_EQ(c.queued, (uint32_t)OSC_QUEUE);
    EXPECT_EQ(c.dropped, 10u);
    EXPECT_EQ(events().size(), (size_t)OSC_QUEUE);
}

TEST_F(OscThread, StopFreesThePort)
{
    // Read before the stop, since osc_port gives 0 afterwards.
    int32_t port = osc_port();
    osc_stop();
    osc_stop();
    EXPECT_EQ(osc_port(), 0);
    int s = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons((uint16_t)port);
    inet_pton(AF_INET, "127.0.0.1", &a.sin_addr);
    // The bind succeeds only if the receiver has really closed its socket. The test socket is
    // closed in turn so that osc_open can take the port again.
    EXPECT_EQ(bind(s, (sockaddr*)&a, sizeof a), 0);
    close(s);
    ASSERT_EQ(osc_open("127.0.0.1", port, "/Other", nullptr), 0) << "opens again";
    // The own address is stored in lower case, in line with messages matching in any case.
    EXPECT_STREQ(osc_own_address, "/other");
}

TEST_F(OscHandler, StartReadsTheConfiguration)
{
    osc_stop();   // never started: nothing happens
    // None of these may open a receiver: no line, zero, a number just past 9999, a negative one
    // and a key without value.
    const struct {
        const char* line;
        bool opens;
    } cases[] = {
        {nullptr, false}, {"osc_port=0", false}, {"osc_port=10000", false}, {"osc_port=-5", false}, {"osc_port", false},
    };
    for (const auto& c : cases) {
        confman_clear();
        if (c.line)
            confman_add_line(c.line);
        LogCapture log;
        osc_start();
        log.lines();
        EXPECT_EQ(osc_port() != 0, c.opens) << (c.line ? c.line : "none");
    }
    confman_clear();
    confman_add_line("osc_ip=127.0.0.1");
    confman_add_line("osc_address=/show");
    confman_add_line("osc_allow=10.0.0.1,127.0.0.1");
    // A fixed port in 1..9999 may be taken on this machine; find a free one.
    for (int port = 9000; port < 9999 && osc_port() == 0; port += 37) {
        // The line of the failed try is removed first, so that only one osc_port line is present.
        confman_remove("osc_port");
        confman_add_line(("osc_port=" + std::to_string(port)).c_str());
        LogCapture log;
        osc_start();
        log.lines();
    }
    ASSERT_NE(osc_port(), 0);
    EXPECT_STREQ(osc_own_address, "/show");
    osc_stop();
    confman_clear();
}

}  // namespace
