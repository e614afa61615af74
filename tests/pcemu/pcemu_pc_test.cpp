// The emulated PC: booting our BIOS from the files beside the program, the
// prompt taking keys, the INT 10h hooks' cursor and scrolling, the key feed
// and delivery, and the reset.
#include <gtest/gtest.h>

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "pcemu/pcemu_console.h"
#include "pcemu/pcemu_host.h"
#include "pcemu/pcemu_pc.h"
#include "tests/log_capture.h"
#include "tests/pcemu/pcemu_test_machine.h"
#include "tests/stdout_capture.h"
#include "tests/temp_dir.h"
#include "tests/test_paths.h"

namespace {

// Installed through pcemu_clock in place of plat_local_now, it makes the BIOS's clock line
// repeatable: 18, 5 and 59 come out as "time: 18:05:59".
void fixed_clock(plat_local_time* t)
{
    *t = {2026, 12, 13, 18, 5, 59, 0, 346, 0};
}

// A fresh machine with the host's state cleared too, the files an earlier
// test's reset opened closed.
void pc_clear()
{
    // machine_clear leaves the cursor, the pending key and the file descriptors alone, so they are
    // cleared separately here.
    machine_clear();
    pcemu_cursor_col = pcemu_cursor_row = 0;
    pcemu_key_pending = 0;
    for (int* fd : {&pcemu_fd_hd, &pcemu_fd_floppy, &pcemu_fd_bios}) {
        // -1 means not open. Storing it after the close keeps a second call from closing a number
        // the system has since given to another file.
        if (*fd >= 0)
            close(*fd);
        *fd = -1;
    }
}

// Takes the character of each two-byte cell and skips the attribute after it: row 4, column 2 is
// at offset 2 * (4 * 80 + 2) = 644. Only spaces are trimmed at the end, so a row of zero bytes
// would not compare equal to "".
std::string screen_row(uint32_t r)
{
    std::string s;
    for (uint32_t c = 0; c < PCEMU_COLS; c++)
        s += (char)pcemu_mem[PCEMU_SCREEN + 2 * (r * PCEMU_COLS + c)];
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

// Reads the ring from its start, so the text is right only while no more than its 4096 bytes have
// been put since the last console reset.
std::string console_text()
{
    return std::string((const char*)pcemu_console, pcemu_console_count);
}

// The count also takes in "." and "..", and the descriptor opendir itself holds. These are the
// same at each call, so only the difference between two calls means anything.
int open_descriptors()
{
    int n = 0;
    DIR* d = opendir("/proc/self/fd");
    while (readdir(d))
        n++;
    closedir(d);
    return n;
}

}  // namespace

using PcemuPc = TempDirTest;

TEST_F(PcemuPc, BootsTheBiosAndEchoesKeysAtThePrompt)
{
    std::filesystem::copy_file(std::string(test_binary_dir()) + "/bios", "bios");
    put_text("hd.img", "");
    // 20 MiB in sectors of 512 bytes is 40960, which fits in 16 bits: AX carries it all and CX,
    // the high word, stays 0.
    std::filesystem::resize_file("hd.img", 20u << 20);
    pcemu_clock = fixed_clock;
    pc_clear();
    pcemu_reset();
    EXPECT_EQ(pcemu_reg(PCEMU_AX), 40960);
    EXPECT_EQ(pcemu_reg(PCEMU_CX), 0);
    StdoutCapture out;
    // each slice's console goes out after it, as the render writes it
    auto slice = [] {
        pcemu_run_slice();
        pcemu_console_flush();
    };
    for (int s = 0; s < 3; s++)
        slice();
    // The prompt is "> ", but screen_row trims its space. The cursor's column 2 below is what
    // shows that the space was written.
    const std::vector<std::string> booted = {"boot disk: not ready", "ZELVANE 8086 BIOS", "hd.img: 40960 sectors",
                                             "time: 18:05:59", ">"};
    for (uint32_t r = 0; r < booted.size(); r++)
        EXPECT_EQ(screen_row(r), booted[r]) << "row " << r;
    EXPECT_EQ(screen_row(5), "");
    EXPECT_EQ(pcemu_cursor_row, 4);
    EXPECT_EQ(pcemu_cursor_col, 2);
    // the cleared screen's attribute
    EXPECT_EQ(pcemu_mem[PCEMU_SCREEN + 1], 0x07);
    EXPECT_EQ(pcemu_mem[PCEMU_SCREEN + 2 * (24 * 80 + 79) + 1], 0x07);
    // one key a slice
    for (uint8_t key : std::vector<uint8_t>{'d', 'i', 'r', 'x', 8, 13}) {
        // There is room for one pending key, and a second feed before delivery replaces the first,
        // so a slice must run between keys.
        pcemu_key_feed(key, 0, 0, 0);
        slice();
    }
    // The backspace (8) wiped the 'x' from the screen, while the console text below keeps both 'x'
    // and "\b", since bytes already sent cannot be taken back.
    EXPECT_EQ(screen_row(4), "> dir");
    EXPECT_EQ(screen_row(5), ">");
    EXPECT_EQ(pcemu_cursor_row, 5);
    EXPECT_EQ(pcemu_cursor_col, 2);
    const std::string want = "boot disk: not ready\r\nZELVANE 8086 BIOS\r\nhd.img: 40960 sectors\r\ntime: 18:05:59\r\n> "
                             "dirx\b\r\n> ";
    EXPECT_EQ(console_text(), want);
    EXPECT_EQ(out.text(), "boot disk: not ready\r\nZELVANE 8086 BIOS\r\nhd.img: 40960 sectors\r\ntime: 18:05:59\r\n> "
                          "dirx\b\r\n> ");
    // The clock pointer is global and would otherwise stay fixed for later tests.
    pcemu_clock = plat_local_now;
}

TEST_F(PcemuPc, DivideErrorPrintsAndRestartsTheBios)
{
    std::filesystem::copy_file(std::string(test_binary_dir()) + "/bios", "bios");
    pcemu_clock = fixed_clock;
    pc_clear();
    pcemu_reset();
    StdoutCapture out;
    for (int s = 0; s < 2; s++)
        pcemu_run_slice();
    // a divide error while the BIOS waits at its prompt
    pcemu_interrupt(0);
    pcemu_run_slice();
    // Reaching linear address 0 ends the slice, and the next one enters the BIOS afresh, so the
    // restart's lines can't be in the text yet.
    EXPECT_EQ(pcemu_cpu.last_fetch, 0u);  // stopped at 0000:0000
    std::string text = console_text();
    // The prompt had left its line open, so the message has to begin with its own "\r\n".
    EXPECT_NE(text.find("> \r\ndivide error: restarting\r\n"), std::string::npos) << text;
    // the next slices start the BIOS again: its lines follow on the screen
    for (int s = 0; s < 2; s++)
        pcemu_run_slice();
    text = console_text();
    EXPECT_NE(text.find("restarting\r\nboot disk: not ready\r\nZELVANE 8086 BIOS"), std::string::npos) << text;
    EXPECT_EQ(pcemu_reg(PCEMU_CS), 0xF000);
    out.text();
    pcemu_clock = plat_local_now;
}

TEST_F(PcemuPc, MissingFilesGiveNoDescriptorsAndAnEmptyDisk)
{
    pc_clear();
    // Values other than 0, so that the zeros checked below can only come from the reset.
    pcemu_set_reg(PCEMU_AX, 0x1234);
    pcemu_set_reg(PCEMU_CX, 0x5678);
    LogCapture log;
    pcemu_reset();
    pcemu_console_drain();  // the writer has logged the reset's lines
    std::vector<std::string> lines = log.lines();
    EXPECT_EQ(pcemu_fd_hd, -1);
    EXPECT_EQ(pcemu_fd_floppy, -1);
    EXPECT_EQ(pcemu_fd_bios, -1);
    EXPECT_EQ(pcemu_reg(PCEMU_AX), 0);
    EXPECT_EQ(pcemu_reg(PCEMU_CX), 0);
    EXPECT_EQ(pcemu_reg(PCEMU_CS), 0xF000);
    EXPECT_EQ(pcemu_cpu.ip, 0x100);
    EXPECT_EQ(lines, (std::vector<std::string>{"DL: 0 - hd.img", "bios: -1 floppy: -1 disk: -1 (hd.img)"}));
}

TEST_F(PcemuPc, ResetsCloseTheEarlierFilesAndKeepMemory)
{
    put_text("bios", std::string(20, '\x90'));
    put_text("floppy.img", "x");
    put_text("hd.img", std::string(1024, 'h'));
    pc_clear();
    // Counted after pc_clear, so that files left open by an earlier test don't distort the
    // difference.
    int before = open_descriptors();
    set_vector(0x21, 0x1234, 0x5678);
    pcemu_reset();
    // 80 x 25 cells of two bytes are 4000 bytes. The marker just after them shows that the second
    // reset clears the screen and not a byte more.
    memset(pcemu_mem + PCEMU_SCREEN, 0x41, 4000);
    pcemu_mem[PCEMU_SCREEN + 4000] = 0x42;
    pcemu_reset();
    // Two resets open three files each; a difference of 3 rather than 6 shows that the second
    // closed the first's.
    EXPECT_EQ(open_descriptors() - before, 3);
    EXPECT_GE(pcemu_fd_hd, 0);
    EXPECT_GE(pcemu_fd_floppy, 0);
    EXPECT_GE(pcemu_fd_bios, 0);
    EXPECT_EQ(pcemu_reg(PCEMU_AX), 2);
    // A vector holds its offset first and its segment in the next word. It was set before both
    // resets, so it shows that they keep low memory.
    EXPECT_EQ(pcemu_rd16(0x21 * 4), 0x5678);
    EXPECT_EQ(pcemu_rd16(0x21 * 4 + 2), 0x1234);
    EXPECT_EQ(pcemu_mem[PCEMU_SCREEN], 0);
    EXPECT_EQ(pcemu_mem[PCEMU_SCREEN + 3999], 0);
    EXPECT_EQ(pcemu_mem[PCEMU_SCREEN + 4000], 0x42);
    EXPECT_EQ(pcemu_mem[PCEMU_BIOS_AT + 19], 0x90);
    // the files are read only: nothing wrote them
    EXPECT_EQ(get_file("hd.img").size(), 1024u);
}

namespace {

// Teletype output of al through the hooks, as INT 10h AH 0E runs them.
void teletype(uint8_t al)
{
    // AX is stored low byte first: AL at PCEMU_REGS, AH one byte on. The call overwrites whatever
    // AX held.
    pcemu_mem[PCEMU_REGS + 1] = 0x0E;
    pcemu_mem[PCEMU_REGS] = al;
    pcemu_video_hooks();
}

uint8_t cell(uint32_t r, uint32_t c)
{
    return pcemu_mem[PCEMU_SCREEN + 2 * (r * PCEMU_COLS + c)];
}

}  // namespace

TEST(PcemuPcHooks, TeletypeCursorAndScrolling)
{
    struct tty_case {
        const char* name;
        uint8_t row, col;
        std::vector<uint8_t> text;
        uint8_t want_row, want_col;
        // Whether the rows moved up by one, so that row 0 shows row 1's 'b' instead of its own
        // 'a'.
        bool scrolled;
    };
    const tty_case cases[] = {
        {"printable at the last cell", 24, 79, {'Q'}, 24, 0, true},
        {"line feed on the last row", 24, 5, {10}, 24, 5, true},
        {"carriage return on the last row", 24, 5, {13}, 24, 0, false},
        {"backspace at column 0", 3, 0, {8}, 3, 0, false},
        {"tab at 78 then a character", 7, 78, {9, 'T'}, 7, 3, false},
        {"row 26 writes past the screen", 26, 0, {'P', 10}, 27, 1, false},
    };
    for (const tty_case& c : cases) {
        machine_clear();
        // rows marked by their number
        for (uint32_t r = 0; r < PCEMU_ROWS; r++)
            for (uint32_t k = 0; k < PCEMU_COLS; k++) {
                pcemu_mem[PCEMU_SCREEN + 2 * (r * PCEMU_COLS + k)] = (uint8_t)('a' + r);
                // An attribute other than 0x07, so that the row a scroll brings in can be told
                // from an old one.
                pcemu_mem[PCEMU_SCREEN + 2 * (r * PCEMU_COLS + k) + 1] = 0x1E;
            }
        // Set for each case, since machine_clear does not touch the cursor.
        pcemu_cursor_row = c.row;
        pcemu_cursor_col = c.col;
        for (uint8_t ch : c.text)
            teletype(ch);
        EXPECT_EQ(pcemu_cursor_row, c.want_row) << c.name;
        EXPECT_EQ(pcemu_cursor_col, c.want_col) << c.name;
        // No case writes to column 10, so a change there can only come from a scroll.
        EXPECT_EQ(cell(0, 10), c.scrolled ? 'b' : 'a') << c.name;
        if (c.scrolled) {
            EXPECT_EQ(cell(24, 10), ' ') << c.name;
            EXPECT_EQ(pcemu_mem[PCEMU_SCREEN + 2 * (24 * 80 + 10) + 1], 0x07) << c.name;
        }
    }
    // what the cases wrote
    machine_clear();
    pcemu_cursor_row = 24;
    pcemu_cursor_col = 79;
    teletype('Q');
    // Written at row 24, then carried up a row by the scroll that the wrap past column 79 caused.
    EXPECT_EQ(cell(23, 79), 'Q');
    pcemu_cursor_row = 3;
    pcemu_cursor_col = 0;
    // Backspace at column 0 cannot move the cursor, yet it still blanks the cell under it.
    pcemu_mem[PCEMU_SCREEN + 2 * 3 * 80] = 'z';
    teletype(8);
    EXPECT_EQ(cell(3, 0), ' ');
    pcemu_cursor_row = 7;
    pcemu_cursor_col = 78;
    teletype(9);
    // The tab adds 4 without wrapping. 'T' then lands at cell 7 * 80 + 82 = 642, which is row 8,
    // column 2, and only afterwards does the column wrap, 83 to 3, with the row still 7.
    EXPECT_EQ(pcemu_cursor_col, 82);
    teletype('T');
    EXPECT_EQ(cell(8, 2), 'T');
    pcemu_cursor_row = 26;
    pcemu_cursor_col = 0;
    teletype('P');
    // Offset 4160 lies past the screen's 4000 bytes: the row is not clamped, and row 26 does not
    // scroll.
    EXPECT_EQ(pcemu_mem[PCEMU_SCREEN + 2 * 26 * 80], 'P');
    // set cursor and mode
    pcemu_mem[PCEMU_REGS + 1] = 0x02;
    pcemu_mem[pcemu_reg_addr(2, 0)] = 200;  // DL
    pcemu_mem[pcemu_reg_addr(6, 0)] = 255;  // DH
    pcemu_video_hooks();
    // Set cursor takes DL and DH as they are, even outside 80 x 25.
    EXPECT_EQ(pcemu_cursor_col, 200);
    EXPECT_EQ(pcemu_cursor_row, 255);
    pcemu_mem[PCEMU_REGS + 1] = 0x00;
    pcemu_mem[PCEMU_REGS] = 0x13;
    LogCapture log;
    pcemu_video_hooks();
    pcemu_console_drain();
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"mode: 13"}));
    pcemu_cursor_col = pcemu_cursor_row = 0;
}

TEST(PcemuPcKeys, FeedAndDelivery)
{
    struct feed_case {
        const char* name;
        uint8_t ascii, scan, ctrl, alt;
        uint8_t want_code, want_kind;
        bool flags_set;
    };
    // The Ctrl codes agree with byte subtraction: 'c' 0x63 - 0x60 and 'C' 0x43 - 0x40 both give 3,
    // and 0 - 0x40 wraps to 0xC0. Without an ASCII code or Ctrl, the scan code is delivered
    // instead, with kind 1.
    const feed_case cases[] = {
        {"Ctrl+c", 'c', 0x2E, 1, 0, 0x03, 0, false},
        {"Ctrl+C", 'C', 0x2E, 1, 0, 0x03, 0, false},
        {"Ctrl with 0", 0, 0x1D, 1, 0, 0xC0, 0, false},
        {"Alt+x", 'x', 0, 0, 1, 'x', 0, true},
        {"up arrow", 0, 0x48, 0, 0, 0x48, 1, false},
        {"plain a", 'a', 0, 0, 0, 'a', 0, false},
    };
    for (const feed_case& c : cases) {
        machine_clear();
        pcemu_key_pending = 0;
        // Delivery ends by entering interrupt 7, so CS:IP must come out as 2000:0010. The entry
        // pushes flags, CS and IP, hence the stack set up next.
        set_vector(7, 0x2000, 0x10);
        pcemu_set_reg(PCEMU_SS, TEST_DATA_SEG);
        pcemu_set_reg(PCEMU_SP, 0x100);
        pcemu_key_feed(c.ascii, c.scan, c.ctrl, c.alt);
        EXPECT_EQ(pcemu_key_pending, 1) << c.name;
        LogCapture log;
        pcemu_key_deliver();
        EXPECT_EQ(pcemu_mem[0x4A6], c.want_code) << c.name;
        EXPECT_EQ(pcemu_mem[0x4A5], c.want_kind) << c.name;
        EXPECT_EQ(pcemu_mem[0x417], c.flags_set ? 0x08 : 0) << c.name;
        EXPECT_EQ(pcemu_mem[0x418], c.flags_set ? 0x02 : 0) << c.name;
        EXPECT_EQ(pcemu_key_pending, 0) << c.name;
        EXPECT_EQ(pcemu_reg(PCEMU_CS), 0x2000) << c.name;
        EXPECT_EQ(pcemu_cpu.ip, 0x10) << c.name;
        pcemu_console_drain();
        std::vector<std::string> lines = log.lines();
        // Stops the test before lines[0] is read from an empty list.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0], std::to_string(pcemu_key_ascii) + " : " + std::to_string(pcemu_key_scan)) << c.name;
    }
    // two keys between ticks: the second arrives; nothing pending: no entry
    machine_clear();
    pcemu_key_feed('1', 0, 0, 0);
    pcemu_key_feed('2', 0, 0, 0);
    pcemu_key_deliver();
    EXPECT_EQ(pcemu_mem[0x4A6], '2');
    // Wiped so that a delivery with nothing pending shows: it must leave the 0 in place.
    pcemu_mem[0x4A6] = 0;
    pcemu_key_deliver();
    EXPECT_EQ(pcemu_mem[0x4A6], 0);
}

// Sparse hard-disk images of several sizes: the sector count in CX:AX, or
// the image refused with a log line when CX:AX cannot carry it.
TEST_F(PcemuPc, HardDiskSizeReachesCxAxOrIsRefused)
{
    struct size_case {
        uint64_t bytes;
        bool refused;
        uint16_t ax, cx;
    };
    // Bytes are divided by 512 and the remainder dropped: the first case gives 2^31 + 1 =
    // 0x80000001, so CX is 0x8000 and AX 0x0001, its last 511 bytes ignored. One byte more than
    // the second case makes 2^32 sectors, which 32 bits cannot hold.
    static const size_case cases[] = {
        {(1ull << 40) + 512 + 511, false, 0x0001, 0x8000},  // 1 TiB and a sector: the top bit of CX
        {(1ull << 41) - 1, false, 0xFFFF, 0xFFFF},          // the largest count the BIOS can take
        {1ull << 41, true, 0, 0},                            // 2^32 sectors
        {3ull << 40, true, 0, 0},                            // 3 TiB
    };
    for (const size_case& c : cases) {
        // Run for each case, to close the image the previous one left open.
        pc_clear();
        put_text("hd.img", "");
        std::error_code err;
        std::filesystem::resize_file("hd.img", c.bytes, err);
        if (err)
            GTEST_SKIP() << "this file system holds no sparse file of " << c.bytes << " bytes";
        pcemu_set_reg(PCEMU_AX, 0x1234);
        pcemu_set_reg(PCEMU_CX, 0x5678);
        LogCapture log;
        pcemu_reset();
        pcemu_console_drain();
        std::vector<std::string> lines = log.lines();
        EXPECT_EQ(pcemu_reg(PCEMU_AX), c.ax) << c.bytes;
        EXPECT_EQ(pcemu_reg(PCEMU_CX), c.cx) << c.bytes;
        // A refused image is left with no descriptor, just as a missing one is, and CX:AX reads 0.
        EXPECT_EQ(pcemu_fd_hd >= 0, !c.refused) << c.bytes;
        std::string refusal = "WARNING (ms-dos) >> hd.img: " + std::to_string(c.bytes >> 9) +
                              " sectors, more than the 4294967295 the BIOS can address; not used";
        EXPECT_EQ(std::count(lines.begin(), lines.end(), refusal), c.refused ? 1 : 0) << c.bytes;
    }
    std::filesystem::remove("hd.img");
}
