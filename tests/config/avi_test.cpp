/*
 * Records small clips through the avi_ functions, checks the files against the expected layout
 * byte by byte, and decodes one again with libavformat. A recording runs from avi_open through
 * avi_write_frame to avi_close, and its state is global (avi_file, avi_buffer, avi_frames). Tests
 * therefore read the file only after closing it, and the fixture closes whatever a test leaves
 * running. Generated frames give the pixels to compare, and one shared header check covers the
 * fixed part of the file for differing sizes, rates and frame counts.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "config/avi.h"
#include "tests/test_files.h"

namespace {

std::string temp_name(const char* name)
{
    // The process id keeps test processes that run at the same time out of each other's files.
    return "/tmp/zelvane_avi_" + std::to_string(getpid()) + "_" + name;
}

uint32_t le32(const std::vector<uint8_t>& b, size_t at)
{
    // Nothing here checks the length, so callers assert the file's size first. The top byte is
    // cast before its shift because as a promoted int it could run into the sign bit.
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | (uint32_t)b[at + 3] << 24;
}

std::string word(const std::vector<uint8_t>& b, size_t at)
{
    // The explicit length of 4 keeps zero bytes in the text, so a wrong word is compared whole.
    return std::string((const char*)b.data() + at, 4);
}

// A frame of w x h pixels whose rows lie stride pixels apart; every pixel
// differs from its neighbours and from the other frames, padding is garbage.
std::vector<uint32_t> test_frame(int w, int h, int stride, int seed)
{
    std::vector<uint32_t> px((size_t)stride * h, 0xDEADBEEF);
    // The top byte is 0xA5 so that a writer that let it into the file would be noticed. With seed
    // 0, pixel (1, 0) is 0xA5070001: red 7, green 0, blue 1.
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            px[(size_t)y * stride + x] = (uint32_t)(0xA5u << 24 | ((x * 7 + seed * 31) & 0xFF) << 16 |
                                                     ((y * 3 + seed) & 0xFF) << 8 | ((x + y * 5) & 0xFF));
    return px;
}

struct AviTest : ::testing::Test {
    std::string path;
    void SetUp() override { path = temp_name("rec.avi"); }
    void TearDown() override
    {
        // Closing comes first so that the stream is finished before its name goes. Most tests have
        // closed already, so avi_close has to accept being called with nothing running.
        avi_close();
        unlink(path.c_str());
    }
};

// Field values of the header of a w x h recording of n frames at fps.
struct Field {
    // Byte offset from the start of the file; the value there is little-endian, 2 or 4 bytes long.
    size_t at;
    int size;
    uint32_t value;
};

void expect_header(const std::vector<uint8_t>& b, uint32_t w, uint32_t h, uint32_t n, uint32_t fps)
{
    // A failed ASSERT leaves only this function, not the test that called it.
    ASSERT_GE(b.size(), (size_t)AVI_HEADER_BYTES);
    uint32_t image = w * h * 3;
    static const std::pair<size_t, const char*> words[] = {
        {0, "RIFF"},   {8, "AVI "},   {12, "LIST"},  {20, "hdrl"},   {24, "avih"},   {88, "LIST"},
        {96, "strl"},  {100, "strh"}, {108, "vids"}, {112, "DIB "},  {164, "strf"},  {212, "JUNK"},
        {2036, "LIST"}, {2044, "movi"},
    };
    // Sizes leave out their own 8-byte chunk heads. The first one counts 24 bytes a frame beyond
    // the image (8 of chunk head, 16 of index entry); its 2048 is the header plus the empty
    // index's 8 bytes less the 8 of the RIFF head. JUNK at 212 with 1816 bytes ends at 212 + 8 +
    // 1816 = 2036, just where the movie list begins.
    const Field fields[] = {
        {4, 4, (image + 24) * n + 2048},
        {16, 4, 192},
        {28, 4, 56},
        {32, 4, 1000000 / fps},
        {44, 4, 0x810},
        {48, 4, n},
        {56, 4, 1},
        {60, 4, image},
        {64, 4, w},
        {68, 4, h},
        {92, 4, 116},
        {104, 4, 56},
        {128, 4, 1000000 / fps},
        {132, 4, 1000000},
        {140, 4, n},
        {144, 4, image},
        {148, 4, 8500},
        {160, 2, w},
        {162, 2, h},
        {168, 4, 40},
        {172, 4, 40},
        {176, 4, w},
        {180, 4, h},
        {184, 2, 1},
        {186, 2, 24},
        {192, 4, image},
        {216, 4, 1816},
        {2040, 4, (image + 8) * n + 4},
    };
    // Marks the bytes that some expectation names, so that the rest can be held to zero at the
    // end.
    std::vector<bool> covered(AVI_HEADER_BYTES, false);
    for (auto& [at, text] : words) {
        EXPECT_EQ(word(b, at), text) << at;
        for (int i = 0; i < 4; i++)
            covered[at + i] = true;
    }
    for (const Field& f : fields) {
        uint32_t v = f.size == 4 ? le32(b, f.at) : (uint32_t)(b[f.at] | b[f.at + 1] << 8);
        EXPECT_EQ(v, f.value) << "offset " << f.at;
        for (int i = 0; i < f.size; i++)
            covered[f.at + i] = true;
    }
    // A stray value in a field the tables leave out, or in the JUNK filler, fails here.
    for (size_t i = 0; i < AVI_HEADER_BYTES; i++) {
        if (!covered[i]) {
            EXPECT_EQ(b[i], 0) << "offset " << i;
        }
    }
}

TEST_F(AviTest, TwoFramesHaveTheExactLayout)
{
    const int w = 320, h = 200;
    ASSERT_EQ(avi_open(path.c_str(), w, h, 25), 0);
    auto f0 = test_frame(w, h, w, 0);
    // Eight garbage pixels end each row of this frame, so a writer that ignored the stride would
    // put them in the picture.
    auto f1 = test_frame(w, h, w + 8, 1);
    // The stride is passed in bytes, and the result is the image's size in the file at 3 bytes a
    // pixel, without the chunk head.
    EXPECT_EQ(avi_write_frame(f0.data(), w * 4), w * h * 3);
    EXPECT_EQ(avi_write_frame(f1.data(), (w + 8) * 4), w * h * 3);
    EXPECT_EQ(avi_frames, 2);
    avi_close();
    EXPECT_EQ(avi_file, nullptr);
    EXPECT_EQ(avi_buffer, nullptr);

    auto b = test_read_file(path);
    const size_t image = (size_t)w * h * 3;
    // Header, two chunks, index head and two index entries: 2048 + 2 x 192008 + 8 + 32 = 386104.
    // It is an ASSERT because the reads below do not check their bounds.
    ASSERT_EQ(b.size(), 2048 + 2 * (8 + image) + 8 + 2 * 16);
    expect_header(b, w, h, 2, 25);
    EXPECT_EQ(le32(b, 4), b.size() - 8);

    const std::vector<uint32_t>* frames[2] = {&f0, &f1};
    const int strides[2] = {w, w + 8};
    for (int n = 0; n < 2; n++) {
        size_t chunk = 2048 + n * (8 + image);
        EXPECT_EQ(word(b, chunk), "00db");
        EXPECT_EQ(le32(b, chunk + 4), image);
        // Row y of the source is row h - 1 - y of the chunk, B, G, R.
        size_t bad = 0;
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                uint32_t p = (*frames[n])[(size_t)y * strides[n] + x];
                const uint8_t* d = &b[chunk + 8 + ((size_t)(h - 1 - y) * w + x) * 3];
                if (d[0] != (p & 0xFF) || d[1] != ((p >> 8) & 0xFF) || d[2] != ((p >> 16) & 0xFF))
                    bad++;
            }
        EXPECT_EQ(bad, 0u) << "frame " << n;
    }
    size_t index = 2048 + 2 * (8 + image);
    EXPECT_EQ(word(b, index), "idx1");
    EXPECT_EQ(le32(b, index + 4), 32u);
    for (uint32_t n = 0; n < 2; n++) {
        size_t e = index + 8 + n * 16;
        EXPECT_EQ(word(b, e), "00db");
        EXPECT_EQ(le32(b, e + 4), 0x10u);
        // Index offsets count from the "movi" word at 2044, not from the start of the file: the
        // first is 4 (chunk at 2048), the second 192012 (chunk at 194056).
        EXPECT_EQ(le32(b, e + 8), 4 + n * (8 + image));
        EXPECT_EQ(le32(b, e + 12), image);
    }
}

TEST_F(AviTest, FirstSourceRowEndsUpLast)
{
    const int w = 16, h = 16;
    // Only the top source row gets a colour, so a picture written the wrong way up cannot pass.
    std::vector<uint32_t> px((size_t)w * h, 0);
    for (int x = 0; x < w; x++)
        px[x] = 0x00112233;
    ASSERT_EQ(avi_open(path.c_str(), w, h, 50), 0);
    ASSERT_EQ(avi_write_frame(px.data(), w * 4), w * h * 3);
    avi_close();
    auto b = test_read_file(path);
    ASSERT_EQ(b.size(), 2048 + 8 + (size_t)w * h * 3 + 8 + 16);
    // The pixels begin at 2056 and 15 rows of 48 bytes come before the last one, which puts it at
    // 2776.
    size_t last_row = 2048 + 8 + (size_t)(h - 1) * w * 3;
    for (size_t i = 2048 + 8; i < 2048 + 8 + (size_t)w * h * 3; i++) {
        // Blue comes first in the file, so 0x112233 must read 0x33, 0x22, 0x11, over and over.
        uint8_t want = i < last_row ? 0 : (uint8_t)(0x112233 >> (((i - last_row) % 3) * 8));
        ASSERT_EQ(b[i], want) << i;
    }
    expect_header(b, w, h, 1, 50);
}

TEST_F(AviTest, ClosedWithoutFrames)
{
    ASSERT_EQ(avi_open(path.c_str(), 64, 48, 30), 0);
    avi_close();
    auto b = test_read_file(path);
    // Even without frames the index head is written: 2048 + 8 bytes, with a size of 0 in it.
    ASSERT_EQ(b.size(), 2048u + 8);
    expect_header(b, 64, 48, 0, 30);
    EXPECT_EQ(le32(b, 4), 2048u);
    EXPECT_EQ(le32(b, 32), 33333u);
    EXPECT_EQ(le32(b, 2040), 4u);
    EXPECT_EQ(word(b, 2048), "idx1");
    EXPECT_EQ(le32(b, 2052), 0u);
}

TEST_F(AviTest, RefusedSizesAndCalls)
{
    struct Case {
        int32_t w, h, fps;
    };
    // Each case breaks one rule. Widths 12 and 8196 are multiples of 4, so it is their size that
    // is refused, not their alignment.
    static const Case refused[] = {
        {322, 200, 25},   // rows of 966 bytes would lose their alignment
        {318, 200, 25}, {12, 200, 25}, {8196, 16, 25}, {320, 15, 25},
        {320, 8193, 25}, {320, 200, 0}, {320, 200, -5}, {320, 200, 1001},
    };
    for (const Case& c : refused) {
        EXPECT_EQ(avi_open(path.c_str(), c.w, c.h, c.fps), -1) << c.w << "x" << c.h << "@" << c.fps;
        EXPECT_EQ(avi_file, nullptr);
    }
    // The refusals must come before the file is opened, or an empty one would be left behind.
    EXPECT_EQ(access(path.c_str(), F_OK), -1) << "a refused recording creates no file";
    EXPECT_EQ(avi_open(nullptr, 320, 200, 25), -1);
    EXPECT_EQ(avi_open("/nonexistent-dir/x.avi", 320, 200, 25), -1);

    uint32_t px[16 * 16] = {};
    EXPECT_EQ(avi_write_frame(px, 64), 0) << "no recording runs";
    avi_close();

    // This recording stays open to the end; the second open must fail without disturbing it, and
    // TearDown closes it.
    ASSERT_EQ(avi_open(path.c_str(), 16, 16, 25), 0);
    std::string other = temp_name("other.avi");
    EXPECT_EQ(avi_open(other.c_str(), 16, 16, 25), -1) << "one recording at a time";
    EXPECT_EQ(access(other.c_str(), F_OK), -1);
    EXPECT_EQ(avi_write_frame(nullptr, 64), 0);
    EXPECT_EQ(avi_frames, 0);
}

TEST_F(AviTest, FailedWriteIsNotCounted)
{
    // The header fits the stream's buffer; the first frame's write fails.
    ASSERT_EQ(avi_open("/dev/full", 320, 200, 25), 0);
    // On /dev/full each write that reaches the device fails for lack of space. A frame of 192000
    // bytes is too much to wait in the buffer as the header does.
    std::vector<uint32_t> px((size_t)320 * 200, 0);
    EXPECT_LT(avi_write_frame(px.data(), 320 * 4), 320 * 200 * 3);
    EXPECT_EQ(avi_frames, 0);
    avi_close();
    EXPECT_EQ(avi_file, nullptr);
}

TEST_F(AviTest, FrameBeyondTheHeaderSizesIsRefused)
{
    const int w = 16, h = 16;  // chunk + index entry: 768 + 24 bytes a frame
    ASSERT_EQ(avi_open(path.c_str(), w, h, 25), 0);
    std::vector<uint32_t> px((size_t)w * h, 0x01020304);
    // The count is set by hand to spare writing 2 GB. After one more frame the RIFF size is 792 x
    // 2711466 + 2048 = 2147483120, still below 2^31; another 792 would pass it.
    avi_frames = 2711465;  // the largest count whose next frame still fits
    EXPECT_EQ(avi_write_frame(px.data(), w * 4), w * h * 3);
    EXPECT_EQ(avi_frames, 2711466);
    EXPECT_EQ(avi_write_frame(px.data(), w * 4), 0);
    EXPECT_EQ(avi_frames, 2711466);
    // The false count has to go before TearDown closes the file, as closing works from the number
    // of frames.
    avi_frames = 0;
}

// Reads a recording back through libavformat and decodes every frame.
std::vector<std::vector<uint8_t>> decode_bgr24(const std::string& path, int* w, int* h)
{
    std::vector<std::vector<uint8_t>> frames;
    AVFormatContext* fmt = nullptr;
    if (avformat_open_input(&fmt, path.c_str(), nullptr, nullptr) < 0)
        return frames;
    const AVCodec* codec = nullptr;
    // Stays negative when no video stream is found; then no decoder is made and the result is
    // empty, as it is when the file cannot be opened.
    int s = -1;
    if (avformat_find_stream_info(fmt, nullptr) >= 0)
        s = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    AVCodecContext* ctx = s >= 0 ? avcodec_alloc_context3(codec) : nullptr;
    if (ctx && avcodec_parameters_to_context(ctx, fmt->streams[s]->codecpar) >= 0 &&
        avcodec_open2(ctx, codec, nullptr) >= 0) {
        AVPacket* pkt = av_packet_alloc();
        AVFrame* frame = av_frame_alloc();
        // Takes all the frames the decoder has ready, since one packet need not give exactly one
        // frame.
        auto take = [&]() {
            while (avcodec_receive_frame(ctx, frame) >= 0) {
                *w = frame->width;
                *h = frame->height;
                // The copy below counts on 3 bytes a pixel in this order.
                EXPECT_EQ(frame->format, AV_PIX_FMT_BGR24);
                std::vector<uint8_t> px((size_t)frame->width * frame->height * 3);
                // Rows are copied one at a time because linesize may be larger than the row, or
                // negative.
                for (int y = 0; y < frame->height; y++)
                    memcpy(&px[(size_t)y * frame->width * 3], frame->data[0] + (ptrdiff_t)y * frame->linesize[0],
                           (size_t)frame->width * 3);
                frames.push_back(std::move(px));
            }
        };
        while (av_read_frame(fmt, pkt) >= 0) {
            if (pkt->stream_index == s && avcodec_send_packet(ctx, pkt) >= 0)
                take();
            av_packet_unref(pkt);
        }
        // A null packet tells the decoder that the input has ended, so that it gives up frames it
        // still holds.
        avcodec_send_packet(ctx, nullptr);
        take();
        av_frame_free(&frame);
        av_packet_free(&pkt);
    }
    avcodec_free_context(&ctx);
    avformat_close_input(&fmt);
    return frames;
}

TEST_F(AviTest, MediaLibraryDecodesTheWrittenPixels)
{
    const int w = 320, h = 200;
    ASSERT_EQ(avi_open(path.c_str(), w, h, 25), 0);
    auto f0 = test_frame(w, h, w, 2);
    auto f1 = test_frame(w, h, w, 3);
    ASSERT_EQ(avi_write_frame(f0.data(), w * 4), w * h * 3);
    ASSERT_EQ(avi_write_frame(f1.data(), w * 4), w * h * 3);
    avi_close();

    av_log_set_level(AV_LOG_ERROR);
    int dw = 0, dh = 0;
    auto frames = decode_bgr24(path, &dw, &dh);
    // Must hold before frames[n] is read below.
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(dw, w);
    EXPECT_EQ(dh, h);
    const std::vector<uint32_t>* src[2] = {&f0, &f1};
    for (int n = 0; n < 2; n++) {
        size_t bad = 0;
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                // Source and decoded picture share the same y here: the decoder undoes the
                // bottom-up order of the file.
                uint32_t p = (*src[n])[(size_t)y * w + x];
                const uint8_t* d = &frames[n][((size_t)y * w + x) * 3];
                if (d[0] != (p & 0xFF) || d[1] != ((p >> 8) & 0xFF) || d[2] != ((p >> 16) & 0xFF))
                    bad++;
            }
        EXPECT_EQ(bad, 0u) << "frame " << n << " decodes top row first with the written pixels";
    }
}

}  // namespace
