// The line readers of a file: the descriptor reader (file_read_line, which
// leaves the descriptor just after each line) and the block reader
// (file_lines_read, one read for many lines) give the same lines, byte for
// byte, over every kind of line end, lines longer than the caller's buffer,
// NUL bytes, 0x0F and the end of the file; the block reader reads a long
// file a block at a time.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <ostream>
#include <string>
#include <unistd.h>
#include <vector>

#include "config/file_ops.h"
#include "tests/proc_reads.h"
#include "tests/temp_dir.h"

namespace {

struct LineReader : TempDirTest {};

// One call's outcome: the result and the caller's whole buffer (filled with
// '#' before the call), so bytes after the terminator count too.
struct taken {
    int result;
    std::string buffer;
    bool operator==(const taken&) const = default;
};

void PrintTo(const taken& t, std::ostream* os)
{
    *os << t.result << " \"";
    for (char c : t.buffer)
        if (c >= 32 && c < 127)
            *os << c;
        else
            *os << "\\x" << std::hex << (int)(uint8_t)c << std::dec;
    *os << "\"";
}

template <class Read>
std::vector<taken> read_all(int32_t size, Read&& read)
{
    std::vector<taken> out;
    std::vector<char> buf((size_t)size);
    for (int guard = 0; guard < 64; guard++) {
        std::fill(buf.begin(), buf.end(), '#');
        const int r = read(buf.data());
        out.push_back({r, std::string(buf.data(), buf.size())});
        if (!r)
            break;
    }
    return out;
}

int open_text(const std::string& text)
{
    FILE* f = fopen("lines.txt", "wb");
    if (!f)
        return -1;
    fwrite(text.data(), 1, text.size(), f);
    fclose(f);
    return open("lines.txt", O_RDONLY);
}

std::string nul(const char* a, const char* b)
{
    return std::string(a) + std::string(1, '\0') + b;
}

// Results taken from the descriptor reader as it read byte by byte (the
// buffer shown up to its size; '#' is what the call left untouched).
TEST_F(LineReader, BlockAndDescriptorReadersGiveTheSameLines)
{
    struct line_case {
        const char* what;
        std::string text;
        int32_t size;
        uint8_t trim;
        std::vector<taken> want;
    };
    const std::string a4500(4500, 'a');
    const line_case cases[] = {
        {"line feeds", "ab\n\ncd\n", 6, 0, {{1, std::string("ab\0###", 6)}, {1, std::string("\0#####", 6)},
                                           {1, std::string("cd\0###", 6)}, {0, std::string("\0#####", 6)}}},
        {"carriage return and line feed", "ab\r\ncd\r\n", 6, 0,
         {{1, std::string("ab\0###", 6)}, {1, std::string("cd\0###", 6)}, {0, std::string("\0#####", 6)}}},
        {"a lone carriage return is skipped", "ab\rcd\r", 6, 0,
         {{1, std::string("abcd\0#", 6)}, {0, std::string("\0#####", 6)}}},
        {"a line longer than the buffer comes in pieces", "abcdefgh\nx", 4, 0,
         {{1, std::string("abc\0", 4)}, {1, std::string("def\0", 4)}, {1, std::string("gh\0#", 4)},
          {1, std::string("x\0##", 4)}, {0, std::string("\0###", 4)}}},
        {"a full buffer leaves the line feed for an empty line", "abc\nd", 4, 0,
         {{1, std::string("abc\0", 4)}, {1, std::string("\0###", 4)}, {1, std::string("d\0##", 4)},
          {0, std::string("\0###", 4)}}},
        {"NUL bytes are kept as characters", nul("a", "b\n") + nul("", "c"), 6, 0,
         {{1, std::string("a\0b\0##", 6)}, {1, std::string("\0c\0###", 6)}, {0, std::string("\0#####", 6)}}},
        {"0x0F ends a line, and the text before any character", "ab\x0f" "cd\n\x0f" "ef", 6, 0,
         {{1, std::string("ab\0###", 6)}, {1, std::string("cd\0###", 6)}, {0, std::string("\0#####", 6)}}},
        {"the last line needs no line feed", "ab\ncd", 6, 0,
         {{1, std::string("ab\0###", 6)}, {1, std::string("cd\0###", 6)}, {0, std::string("\0#####", 6)}}},
        {"an empty file", "", 6, 0, {{0, std::string("\0#####", 6)}}},
        {"trimmed and lower-cased in place; a full buffer leaves the line end", "  Ab C \r\n", 8, 1,
         {{1, std::string("ab c\0C \0", 8)}, {1, std::string("\0#######", 8)}, {0, std::string("\0#######", 8)}}},
        {"a buffer of one byte takes no line", "ab\n", 1, 0, {{0, std::string("\0", 1)}}},
        {"a line longer than a block", a4500 + "\nz", 5000, 0,
         {{1, a4500 + std::string(1, '\0') + std::string(499, '#')},
          {1, "z" + std::string(1, '\0') + std::string(4998, '#')},
          {0, std::string(1, '\0') + std::string(4999, '#')}}},
    };
    for (const line_case& c : cases) {
        SCOPED_TRACE(c.what);
        int fd = open_text(c.text);
        ASSERT_GE(fd, 0);
        EXPECT_EQ(read_all(c.size, [&](char* b) { return file_read_line(fd, b, c.size, c.trim); }), c.want);
        close(fd);

        fd = open_text(c.text);
        ASSERT_GE(fd, 0);
        file_lines reader;
        file_lines_begin(&reader, fd);
        EXPECT_EQ(read_all(c.size, [&](char* b) { return file_lines_read(&reader, b, c.size, c.trim); }), c.want);
        close(fd);
    }
}

// 65,536 short lines read through the block reader take one read a block,
// not one a line.
TEST_F(LineReader, ALongFileIsReadABlockAtATime)
{
    std::string text;
    for (int i = 0; i < 65536; i++)
        text += "i," + std::to_string(i % 256) + ",0,0\r\n";
    const int fd = open_text(text);
    ASSERT_GE(fd, 0);
    if (proc_read_calls() < 0)
        GTEST_SKIP() << "the kernel keeps no read count here";
    const long long before = proc_read_calls();
    file_lines reader;
    file_lines_begin(&reader, fd);
    char line[64];
    int lines = 0;
    while (file_lines_read(&reader, line, sizeof line, 0))
        lines++;
    const long long calls = proc_read_calls() - before;
    close(fd);
    EXPECT_EQ(lines, 65536);
    // One a block, the final empty read, and the count's own file.
    EXPECT_LE(calls, (long long)(text.size() / FILE_LINES_BLOCK) + 8);
}

}  // namespace
