// The clip reader's colours: a clip's Y, Cb, Cr become R, G, B through the
// matrix and range its stream declares (BT.601 or BT.709, limited or full
// range; a JPEG pixel format is full range), and a stream that declares no
// matrix is taken as BT.709 when its frames are HD (1280 wide or more, or
// more than 576 rows), else as BT.601, as is one that declares a matrix no
// enumerator names. Each clip here holds two solid
// frames whose planes are written from the colours by the formulas of
// their matrix and range, coded losslessly where the codec can.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/plat_clip.h"
#include "tests/clip_writer.h"
#include "tests/platform/clip_fixture.h"
#include "tests/temp_dir.h"

namespace {

struct rgb {
    double r, g, b;
};

// A matrix's red and blue weights.
struct matrix {
    double kr, kb;
};
const matrix kBt601{0.299, 0.114}, kBt709{0.2126, 0.0722};

// The two frames' colours: the green and blue (which BT.601 and
// BT.709 turn apart by 11 to 17 levels), and a mixed colour that every
// weight of the matrices moves.
const rgb kColours[2] = {{0, 254, 0}, {200, 60, 120}};

// Y, Cb, Cr of a colour (rounded as a coder writes them).
struct yuv {
    int y, cb, cr;
};

yuv yuv_of(const rgb& c, const matrix& m, bool full)
{
    const double kg = 1 - m.kr - m.kb;
    const double y = (m.kr * c.r + kg * c.g + m.kb * c.b) / 255;
    const double pb = (c.b / 255 - y) / (2 * (1 - m.kb)), pr = (c.r / 255 - y) / (2 * (1 - m.kr));
    auto q = [](double v) { return (int)std::clamp(std::lround(v), 0L, 255L); };
    if (full)
        return {q(255 * y), q(128 + 255 * pb), q(128 + 255 * pr)};
    return {q(16 + 219 * y), q(128 + 224 * pb), q(128 + 224 * pr)};
}

// The colour Y, Cb, Cr stand for (as bytes B, G, R, 0).
uint32_t rgb_of(const yuv& v, const matrix& m, bool full)
{
    const double y = full ? v.y / 255.0 : (v.y - 16) / 219.0;
    const double pb = (v.cb - 128) / (full ? 255.0 : 224.0), pr = (v.cr - 128) / (full ? 255.0 : 224.0);
    const double kg = 1 - m.kr - m.kb;
    const double r = y + 2 * (1 - m.kr) * pr, b = y + 2 * (1 - m.kb) * pb;
    const double g = (y - m.kr * r - m.kb * b) / kg;
    auto q = [](double v) { return (uint32_t)std::clamp(std::lround(255 * v), 0L, 255L); };
    return q(b) | q(g) << 8 | q(r) << 16;
}

struct colour_case {
    const char* name;
    const char* file;
    const char* container;
    const char* codec;
    int32_t w, h;
    AVColorSpace space;
    AVColorRange range;
    matrix shown;   // the matrix the reader must take
    bool full;      // the range it must take
    bool (*patch)(const char* file) = nullptr;   // changes the written clip's bytes
};

// Sets the matrix an MPEG-2 clip's sequence display extensions declare to
// 59, a number no matrix has (the decoder passes it on as it reads it).
bool mpeg2_matrix_59(const char* file)
{
    std::vector<uint8_t> b = TempDirTest::get_file(file);
    const uint8_t start[] = {0, 0, 1, 0xB5};
    int32_t set = 0;
    for (auto at = b.begin(); (at = std::search(at, b.end(), start, start + 4)) != b.end(); at += 4)
        if (b.end() - at > 8 && (at[4] >> 4) == 2 && (at[4] & 1)) {
            at[7] = 59;   // after the primaries and the transfer
            set++;
        }
    TempDirTest::put_file(file, b);
    return set > 0;
}

// In this order, each clip after one of its size and pixel format whose
// colours differ (or after one of another size), so a converter kept from
// the clip before for its size and format alone shows wrong colours.
const colour_case kCases[] = {
    // Untagged standard definition: BT.601, limited range (as always).
    {"untagged 64x48", "u.mp4", "mp4", "libx264", 64, 48, AVCOL_SPC_UNSPECIFIED, AVCOL_RANGE_UNSPECIFIED, kBt601,
     false},
    // Tagged: the tag, whatever the size.
    {"BT.709 64x48 h264", "s709.mp4", "mp4", "libx264", 64, 48, AVCOL_SPC_BT709, AVCOL_RANGE_UNSPECIFIED, kBt709,
     false},
    {"BT.601 full range 64x48 ffv1", "f601.mkv", "matroska", "ffv1", 64, 48, AVCOL_SPC_BT470BG, AVCOL_RANGE_JPEG,
     kBt601, true},
    // A JPEG pixel format: full range, BT.601 when untagged (MJPEG, lossy:
    // flat frames keep their colour within a level or two).
    {"mjpeg 64x48", "j.avi", "avi", "mjpeg", 64, 48, AVCOL_SPC_UNSPECIFIED, AVCOL_RANGE_UNSPECIFIED, kBt601, true},
    // (H.264's decoder gives full range in a JPEG pixel format too.)
    {"BT.709 full range 64x48 h264", "f709.mp4", "mp4", "libx264", 64, 48, AVCOL_SPC_BT709, AVCOL_RANGE_JPEG,
     kBt709, true},
    {"BT.709 full range 72x48 ffv1", "f709.mkv", "matroska", "ffv1", 72, 48, AVCOL_SPC_BT709, AVCOL_RANGE_JPEG,
     kBt709, true},
    {"untagged 48x576", "u576.mkv", "matroska", "ffv1", 48, 576, AVCOL_SPC_UNSPECIFIED, AVCOL_RANGE_UNSPECIFIED,
     kBt601, false},
    // Untagged HD, by its width or its height: BT.709.
    {"untagged 1290x18", "uw.mkv", "matroska", "ffv1", 1290, 18, AVCOL_SPC_UNSPECIFIED, AVCOL_RANGE_UNSPECIFIED,
     kBt709, false},
    {"untagged full range 1290x18", "uwf.mkv", "matroska", "ffv1", 1290, 18, AVCOL_SPC_UNSPECIFIED,
     AVCOL_RANGE_JPEG, kBt709, true},
    {"untagged 40x578", "uh.mkv", "matroska", "ffv1", 40, 578, AVCOL_SPC_UNSPECIFIED, AVCOL_RANGE_UNSPECIFIED,
     kBt709, false},
    // HD frames convert on several threads.
    {"BT.709 1920x1080 h264", "hd.mp4", "mp4", "libx264", 1920, 1080, AVCOL_SPC_BT709, AVCOL_RANGE_MPEG, kBt709,
     false},
    {"BT.601 1280x720 h264", "hd601.mp4", "mp4", "libx264", 1280, 720, AVCOL_SPC_SMPTE170M, AVCOL_RANGE_MPEG,
     kBt601, false},
    // A matrix no enumerator names: as untagged.
    {"matrix 59 64x48 mpeg2", "m59.mpg", "mpeg", "mpeg2video", 64, 48, AVCOL_SPC_BT709, AVCOL_RANGE_UNSPECIFIED,
     kBt601, false, mpeg2_matrix_59},
};

// Levels a pixel may lie from the colour: libswscale's rounding (and
// MJPEG's). A wrong matrix or range moves these colours 10 or more.
const int kLevels = 3;

// Frame n's planes: its colour by the matrix and range the reader must take.
bool fill_planes(const colour_case& k, int32_t n, AVFrame* f)
{
    const bool full = k.full;
    const yuv v = yuv_of(kColours[n & 1], k.shown, full);
    const AVPixFmtDescriptor* d = av_pix_fmt_desc_get((AVPixelFormat)f->format);
    if (!d || d->nb_components != 3 || (d->flags & AV_PIX_FMT_FLAG_RGB) || d->comp[0].depth != 8)
        return false;
    const int values[3] = {v.y, v.cb, v.cr};
    for (int p = 0; p < 3; p++) {
        const int32_t rows = p ? AV_CEIL_RSHIFT(f->height, d->log2_chroma_h) : f->height;
        const int32_t cols = p ? AV_CEIL_RSHIFT(f->width, d->log2_chroma_w) : f->width;
        for (int32_t y = 0; y < rows; y++)
            memset(f->data[p] + (ptrdiff_t)y * f->linesize[p], values[p], (size_t)cols);
    }
    return true;
}

struct ClipColours : ClipFixture {};

// Every pixel of both frames of every clip lies within a few levels of the
// colour its planes stand for by the matrix and range its stream declares
// (or the guess); the clips are opened one after another on one thread, so
// a converter kept from a clip of the same size and pixel format but other
// colours would show here too.
TEST_F(ClipColours, EveryClipShowsTheColoursOfItsMatrixAndRange)
{
    for (const colour_case& k : kCases) {
        SCOPED_TRACE(k.name);
        clip_coding coding{k.container, k.codec, std::string(k.codec) == "ffv1" ? 12 : 1, 0};
        coding.bit_rate = 0;
        coding.qmax = std::string(k.codec) == "mjpeg" || std::string(k.codec) == "mpeg2video" ? 2 : 0;
        coding.codec_options = std::string(k.codec) == "libx264" ? "qp=0" : nullptr;
        coding.colorspace = k.space;
        coding.color_range = k.range;
        ASSERT_TRUE(clip_write_planes(k.file, coding, k.w, k.h, 2, kClipFps,
                                      [&](int32_t n, AVFrame* f) { return fill_planes(k, n, f); }));
        if (k.patch) {
            ASSERT_TRUE(k.patch(k.file));
        }
        plat_clip* c = nullptr;
        plat_clip_info info{};
        ASSERT_EQ(plat_clip_open(k.file, &c, &info), PLAT_CLIP_OK);
        plat_clip_set_time(c, 0);
        ASSERT_EQ(info.width, k.w);
        ASSERT_EQ(info.height, k.h);
        for (int32_t n = 0; n < 2; n++) {
            const uint32_t want = rgb_of(yuv_of(kColours[n], k.shown, k.full), k.shown, k.full);
            // The second colour is the clip's last frame (a Matroska
            // clip of two frames is read at a rate of its time base's).
            const uint32_t* px = plat_clip_frame(c, n ? info.length - 1 : 0);
            ASSERT_NE(px, nullptr) << "frame " << n;
            int32_t off = 0, worst = 0;
            uint32_t worst_px = 0;
            for (size_t i = 0; i < (size_t)k.w * k.h; i++) {
                int32_t d = 0;
                for (int s = 0; s < 24; s += 8)
                    d = std::max(d, std::abs((int32_t)(px[i] >> s & 0xFF) - (int32_t)(want >> s & 0xFF)));
                off += d > kLevels;
                if (d > worst) {
                    worst = d;
                    worst_px = px[i] & 0xFFFFFF;
                }
            }
            EXPECT_EQ(off, 0) << "frame " << n << ": want B,G,R " << std::hex << want << ", worst " << worst_px
                              << std::dec << " (" << worst << " levels off)";
        }
        plat_clip_close(c);
    }
}

}  // namespace
