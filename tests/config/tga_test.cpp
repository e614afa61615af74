/*
 * Checks reading and writing of TGA pictures by building files byte by byte, loading them and
 * comparing pixels, palette and result codes. Most inputs come from an 18-byte header helper
 * joined to hand-made maps and rows, so a test changes single header bytes to reach one case.
 * Loads are checked against known values, the in-memory decoder, ImageMagick and FFmpeg, and saves
 * are read back by the same loader. The fixture's picture is reused within a test, so its pixels
 * are freed before the next successful load, and what remains is released at teardown.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/engine_state.h"
#include "config/picture_load.h"
#include "config/tga.h"
#include "platform/plat_path.h"
#include "tests/magick.h"
#include "tests/temp_dir.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace {

struct TgaTest : TempDirTest {
    picture pic{};
    // The palette buffers are released apart from the pixels; a grey or true-colour load leaves
    // them null, which free accepts. The override hides the base class's TearDown, so that one has
    // to be called by name.
    void TearDown() override
    {
        dpack_picture_free(&pic);
        free(pic.palette_planes);
        free(pic.palette_rgb);
        TempDirTest::TearDown();
    }
};

// Multi-byte fields are little-endian: a width of 300 is stored as 0x2C in byte 12 and 0x01 in
// byte 13. Byte 17, the descriptor, stays 0, which means the bottom row is stored first and each
// row runs from the left. No ID, map or rows are added, so callers append those in file order.
std::vector<uint8_t> tga_header(uint8_t type, int w, int h, uint8_t bits)
{
    std::vector<uint8_t> v(18, 0);
    v[2] = type;
    v[12] = (uint8_t)w;
    v[13] = (uint8_t)(w >> 8);
    v[14] = (uint8_t)h;
    v[15] = (uint8_t)(h >> 8);
    v[16] = bits;
    // The map length is the 16-bit value in bytes 5 and 6, so 1 in the high byte alone gives 256.
    // A caller that wants another length has to clear byte 6 as well as set byte 5.
    if (type == 1) {   // the writer's map: 256 entries of 24 bits
        v[1] = 1;
        v[6] = 1;
        v[7] = 24;
    }
    return v;
}

// Joins the parts of a file in the order written. The left side is taken by value, so a chain of
// header + map + rows leaves the vectors it names unchanged and they can be used again.
std::vector<uint8_t> operator+(std::vector<uint8_t> a, const std::vector<uint8_t>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Two loads' results alike: description, pixels and palette (when loaded),
// or no pixels (when not).
void expect_same_picture(const picture& got, const picture& want, bool loaded, const std::string& what)
{
    // The description is compared for failed loads too. Both pictures start zeroed, so a refused
    // load that filled in a field on one side alone would show up here.
    EXPECT_EQ(got.kind, want.kind) << what;
    EXPECT_EQ(got.width, want.width) << what;
    EXPECT_EQ(got.height, want.height) << what;
    EXPECT_EQ(got.format, want.format) << what;
    if (!loaded) {
        EXPECT_EQ(got.pixels, nullptr) << what;
        return;
    }
    // A fatal assertion leaves this helper alone, not the test that called it; it stops the memcmp
    // below from reading a null buffer.
    ASSERT_NE(got.pixels, nullptr) << what;
    EXPECT_EQ(memcmp(got.pixels, want.pixels, pic_buffer_bytes(want.kind, want.width, want.height)), 0) << what;
    EXPECT_EQ(got.palette_rgb != nullptr, want.palette_rgb != nullptr) << what;
    if (got.palette_rgb && want.palette_rgb) {
        EXPECT_EQ(memcmp(got.palette_rgb, want.palette_rgb, TGA_MAP_LEN), 0) << what;
    }
}

// For pictures a test holds in local variables, which the fixture's TearDown does not reach. It is
// also called after refused loads, when the pointers are still null from picture{}.
void release_picture(picture* p)
{
    dpack_picture_free(p);
    free(p->palette_planes);
    free(p->palette_rgb);
}

TEST_F(TgaTest, TrueColourRowsAreTurnedOver)
{
    // Stored rows: P0 P1, then P2 P3 (B, G, R each).
    const std::vector<uint8_t> rows = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    // The second stored row, bytes 7 to 12, becomes picture row 0. Its first pixel 7, 8, 9 is B,
    // G, R and reads as 0xFF090807: blue lowest, with alpha filled in as 0xFF because the file has
    // none.
    std::vector<uint8_t> file = tga_header(2, 2, 2, 24) + rows;
    put_file("a.tga", file);
    ASSERT_EQ(tga_load("a.tga", 0, &pic), 0);
    EXPECT_EQ(pic.kind, PIC_32BIT);
    EXPECT_EQ(pic.format, 0);
    const uint32_t* p = pic_px32(&pic);
    EXPECT_EQ(p[0], 0xFF090807u) << "picture row 0 is the second stored row";
    EXPECT_EQ(p[1], 0xFF0C0B0Au);
    EXPECT_EQ(p[2], 0xFF030201u);
    EXPECT_EQ(p[3], 0xFF060504u);

    // An image ID is skipped.
    dpack_picture_free(&pic);
    std::vector<uint8_t> with_id = tga_header(2, 2, 2, 24) + std::vector<uint8_t>{'i', 'd', '!', 0, 9} + rows;
    // Byte 0 holds the ID's length and must match the five bytes put between header and rows. If
    // they were not skipped, the first stored pixel would be made of 'i', 'd' and '!'.
    with_id[0] = 5;
    put_file("b.tga", with_id);
    ASSERT_EQ(tga_load("b.tga", 0, &pic), 0);
    EXPECT_EQ((std::vector<uint32_t>(pic_px32(&pic), pic_px32(&pic) + 4)),
              (std::vector<uint32_t>{0xFF090807u, 0xFF0C0B0Au, 0xFF030201u, 0xFF060504u}));

    // Descriptor bit 5: stored top row first; bit 4: each row from the right.
    dpack_picture_free(&pic);
    // With bit 5 set the rows are not turned over, so the first stored pixel 1, 2, 3 is now
    // picture pixel 0.
    file[17] = 0x20;
    put_file("c.tga", file);
    ASSERT_EQ(tga_load("c.tga", 0, &pic), 0);
    EXPECT_EQ((std::vector<uint32_t>(pic_px32(&pic), pic_px32(&pic) + 4)),
              (std::vector<uint32_t>{0xFF030201u, 0xFF060504u, 0xFF090807u, 0xFF0C0B0Au}));
    dpack_picture_free(&pic);
    // Both bits together: rows stay in stored order but each is mirrored, so stored P0 P1 P2 P3
    // comes out as P1 P0 P3 P2.
    file[17] = 0x30;
    put_file("d.tga", file);
    ASSERT_EQ(tga_load("d.tga", 0, &pic), 0);
    EXPECT_EQ((std::vector<uint32_t>(pic_px32(&pic), pic_px32(&pic) + 4)),
              (std::vector<uint32_t>{0xFF060504u, 0xFF030201u, 0xFF0C0B0Au, 0xFF090807u}));
}

TEST_F(TgaTest, ThirtyTwoBitsKeepAlphaAndFormat)
{
    // One column and two rows, so the turn-over shows as well: the second stored pixel 5, 6, 7, 8
    // becomes pixel 0, with 8 as its alpha. Format 2 sets this apart from the 24-bit load, which
    // gives 0.
    put_file("a.tga", tga_header(2, 1, 2, 32) + std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8});
    ASSERT_EQ(tga_load("a.tga", 0, &pic), 0);
    EXPECT_EQ(pic.format, 2);
    EXPECT_EQ(pic_px32(&pic)[0], 0x08070605u);
    EXPECT_EQ(pic_px32(&pic)[1], 0x04030201u);
}

// Grey bytes are loaded unchanged, while colour-mapped indices are loaded as 255 minus the stored
// index, with the palette reversed to match. Code that uses both must not expect a mapped pixel to
// equal the file's byte.
TEST_F(TgaTest, GreyAndColourMapped)
{
    put_file("g.tga", tga_header(3, 3, 1, 8) + std::vector<uint8_t>{0, 128, 255});
    ASSERT_EQ(tga_load("g.tga", 0, &pic), 0);
    EXPECT_EQ(pic.kind, PIC_8BIT);
    EXPECT_EQ(std::vector<uint8_t>(pic_px8(&pic), pic_px8(&pic) + 3), (std::vector<uint8_t>{0, 128, 255}));
    dpack_picture_free(&pic);

    // Map entry d is (B, G, R) = (d, d + 1, d + 2); pixels use indices 0 and 3.
    std::vector<uint8_t> map(768);
    // The casts wrap at the end of the map: entry 255 is (255, 0, 1). The three components of an
    // entry differ, so a mix-up of the colour order cannot pass unnoticed.
    for (int d = 0; d < 256; d++) {
        map[d * 3] = (uint8_t)d;
        map[d * 3 + 1] = (uint8_t)(d + 1);
        map[d * 3 + 2] = (uint8_t)(d + 2);
    }
    put_file("p.tga", tga_header(1, 2, 1, 8) + map + std::vector<uint8_t>{0, 3});
    ASSERT_EQ(tga_load("p.tga", 0, &pic), 0);
    EXPECT_EQ(pic.kind, PIC_8BIT);
    EXPECT_EQ(pic_px8(&pic)[0], 255);
    EXPECT_EQ(pic_px8(&pic)[1], 252);
    ASSERT_NE(pic.palette_rgb, nullptr);
    ASSERT_NE(pic.palette_planes, nullptr);
    // Entry 255 shows the file's entry 0, entry 252 the file's entry 3.
    EXPECT_EQ((std::vector<uint8_t>(pic.palette_rgb + 255 * 3, pic.palette_rgb + 256 * 3)),
              (std::vector<uint8_t>{2, 1, 0}));
    EXPECT_EQ((std::vector<uint8_t>(pic.palette_rgb + 252 * 3, pic.palette_rgb + 253 * 3)),
              (std::vector<uint8_t>{5, 4, 3}));
    // The planes hold the same colours as palette_rgb laid out differently: 256 blue bytes, then
    // 256 green, then 256 red, where palette_rgb keeps R, G, B together for each entry. File entry
    // 3 is (B, G, R) = (3, 4, 5) and lands at index 252 in each plane.
    EXPECT_EQ(pic.palette_planes[252], 3);         // blue plane
    EXPECT_EQ(pic.palette_planes[256 + 252], 4);   // green plane
    EXPECT_EQ(pic.palette_planes[512 + 252], 5);   // red plane
}

TEST_F(TgaTest, InfoReadsTheHeaderOnly)
{
    struct {
        uint8_t type, bits;
        uint8_t kind;
    } cases[] = {{1, 8, 1}, {3, 8, 1}, {2, 24, 2}, {2, 32, 2}};
    for (auto& c : cases) {
        // A width of 300 needs both bytes of its field. With no rows behind the header, a reader
        // that tried to load pixels would fail here.
        put_file("i.tga", tga_header(c.type, 300, 200, c.bits));   // no rows at all
        picture info{};
        // A marker, not a buffer: it shows that tga_info leaves pixels as it found it. This
        // picture must not be handed to dpack_picture_free, since the pointer is to a local
        // variable.
        info.pixels = (void*)&info;
        ASSERT_EQ(tga_info("i.tga", 0, &info), 0);
        EXPECT_EQ(info.kind, c.kind);
        EXPECT_EQ(info.width, 300);
        EXPECT_EQ(info.height, 200);
        // Format stays 0 even for the 32-bit case, unlike a full load of such a file, which gives
        // 2.
        EXPECT_EQ(info.format, 0);
        EXPECT_EQ(info.pixels, (void*)&info);
    }
    EXPECT_EQ(tga_info("missing.tga", 0, &pic), -1);
    // Three bytes are fewer than the 18 of a header, so there is no size to report.
    put_file("short.tga", {0, 0, 2});
    EXPECT_EQ(tga_info("short.tga", 0, &pic), -1);
}

TEST_F(TgaTest, BadFilesAreRefused)
{
    // A complete 4 x 4 picture of 24 bits: 18 header bytes and 4 * 4 * 3 = 48 of rows. The cases
    // below cut it to 17 bytes, inside the header, and to 65, one byte short of the last pixel.
    const std::vector<uint8_t> full = tga_header(2, 4, 4, 24) + std::vector<uint8_t>(48, 7);
    // Where a case is about one header field, enough bytes follow that it is not refused merely
    // for being short: the 16385-wide picture has its full row and the 12-bit map has 1000 bytes.
    // The cut map has 700 of its 768 bytes.
    struct {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"shorter than the header", std::vector<uint8_t>(full.begin(), full.begin() + 17)},
        {"truncated rows", std::vector<uint8_t>(full.begin(), full.end() - 1)},
        {"colour map cut", tga_header(1, 1, 1, 8) + std::vector<uint8_t>(700)},
        {"0 x 0", tga_header(2, 0, 0, 24)},
        {"no rows", tga_header(3, 5, 0, 8) + std::vector<uint8_t>(5)},
        {"no columns", tga_header(3, 0, 5, 8) + std::vector<uint8_t>(5)},
        {"empty colour map", [] {
             auto h = tga_header(1, 1, 1, 8);
             // Byte 5 is already 0, so this makes the map length 0 while byte 1 still announces a
             // map and the pixel still needs one.
             h[6] = 0;
             return h + std::vector<uint8_t>(1);
         }()},
        {"colour map of 12-bit entries", [] {
             auto h = tga_header(1, 1, 1, 8);
             h[7] = 12;
             return h + std::vector<uint8_t>(1000);
         }()},
        {"image ID beyond the end", [] {
             auto h = tga_header(3, 1, 1, 8);
             // The ID claims 200 bytes but 100 follow the header, so skipping it would put the row
             // start past the end of the data.
             h[0] = 200;
             return h + std::vector<uint8_t>(100);
         }()},
        {"run-length type 10", tga_header(10, 1, 1, 24) + std::vector<uint8_t>(3)},
        {"type 9", tga_header(9, 1, 1, 8) + std::vector<uint8_t>(800)},
        {"16-bit true colour", tga_header(2, 1, 1, 16) + std::vector<uint8_t>(2)},
        {"type 0", tga_header(0, 1, 1, 8) + std::vector<uint8_t>(1)},
        {"wider than the limit", tga_header(3, 16385, 1, 8) + std::vector<uint8_t>(16385)},
    };
    for (auto& c : cases) {
        put_file("bad.tga", c.bytes);
        picture p{};
        // A value no case contains, to show that a refusal leaves the description as it was
        // instead of storing the size first and failing afterwards.
        p.width = 77;
        EXPECT_EQ(tga_load("bad.tga", 0, &p), -1) << c.what;
        EXPECT_EQ(p.pixels, nullptr) << c.what;
        EXPECT_EQ(p.width, 77) << c.what;
        // The same bytes go straight to the decoder, so the refusal does not depend on the file
        // reading around it. For the empty case data() may be null, with a size of 0.
        EXPECT_EQ(tga_decode(c.bytes.data(), c.bytes.size(), &p), -1) << c.what;
    }
    EXPECT_EQ(tga_load("missing.tga", 0, &pic), -1);
    // Written for its side effect: it makes the folder "dir", which the next line tries to load.
    put_file("dir/x", {1});
    EXPECT_EQ(tga_load("dir", 0, &pic), -1) << "a folder is no file";
}

// A path the resolver gave loads as the name it came from: the same result,
// pixels, palette and all, for good and bad files, whole or at an offset
// before the end. A name not yet resolved is opened as written.
TEST_F(TgaTest, AResolvedPathLoadsAsTheNameDoes)
{
    const std::vector<uint8_t> grey = tga_header(3, 3, 2, 8) + std::vector<uint8_t>{1, 2, 3, 4, 5, 6};
    std::vector<uint8_t> map(768);
    for (int i = 0; i < 768; i++)
        map[i] = (uint8_t)(i * 7);
    const std::vector<uint8_t> mapped = tga_header(1, 2, 2, 8) + map + std::vector<uint8_t>{0, 9, 200, 255};
    std::vector<uint8_t> colour = tga_header(2, 2, 3, 32);
    for (int i = 0; i < 24; i++)
        colour.push_back((uint8_t)(i * 11));
    // The offset counts back from the end of the file, and 0 means the file is read from its
    // start. End.Bin is 50 filler bytes and the 24-byte grey picture, so offset 24 starts at byte
    // 50; Far.Bin asks for 1000 bytes back in a 24-byte file and is refused.
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        int32_t offset;
        int32_t want;
    } cases[] = {
        {"dat/Pics/Grey.Tga", grey, 0, 0},
        {"dat/Pics/Mapped.TGA", mapped, 0, 0},
        {"dat/Pics/Sub/Colour.tga", colour, 0, 0},
        {"dat/Pics/End.Bin", std::vector<uint8_t>(50, 0xEE) + grey, (int32_t)grey.size(), 0},
        {"dat/Pics/Cut.tga", std::vector<uint8_t>(colour.begin(), colour.end() - 1), 0, -1},
        {"dat/Pics/Empty.tga", {}, 0, -1},
        {"dat/Pics/Far.Bin", grey, 1000, -1},
    };
    for (const auto& c : cases) {
        put_file(c.name, c.bytes);
        std::string lower = c.name;
        for (char& ch : lower)
            ch = (char)tolower((unsigned char)ch);
        char resolved[PLAT_PATH_MAX];
        // The lower-case name has to come back with the case used on disk, such as
        // dat/pics/grey.tga as dat/Pics/Grey.Tga. The resolved path is needed by the second load
        // below, so a failure here ends the test.
        ASSERT_EQ(plat_path_resolve(lower.c_str(), resolved, sizeof resolved), 0) << c.name;
        EXPECT_STREQ(resolved, c.name);
        picture by_name{}, by_path{};
        EXPECT_EQ(tga_load(lower.c_str(), c.offset, &by_name), c.want) << c.name;
        EXPECT_EQ(tga_load_resolved(resolved, c.offset, &by_path), c.want) << c.name;
        expect_same_picture(by_path, by_name, c.want == 0, c.name);
        if (lower != c.name) {
            // The resolved loader does no case matching of its own: on a case-sensitive file
            // system the lower-case spelling names no file, so the load fails and there is nothing
            // to release.
            picture as_written{};
            EXPECT_EQ(tga_load_resolved(lower.c_str(), c.offset, &as_written), -1) << lower;
            EXPECT_EQ(as_written.pixels, nullptr) << lower;
        }
        release_picture(&by_name);
        release_picture(&by_path);
    }
}

// A file read in one go and one read header first give the same result as
// the decoder over the picture's own bytes: pictures with bytes after them
// that make the file just shorter than, as long as, and just longer than the
// one-read limit, whole and at an offset before the end, good and bad.
TEST_F(TgaTest, ShortAndLongFilesLoadAlike)
{
    std::vector<uint8_t> map(768);
    for (int i = 0; i < 768; i++)
        map[i] = (uint8_t)(i * 5 + 1);
    std::vector<uint8_t> colour = tga_header(2, 3, 2, 24);
    for (int i = 0; i < 18; i++)
        colour.push_back((uint8_t)(i * 13));
    // 300 * 200 pixels and the header make 60,018 bytes. Adding i / 300, the row number, shifts
    // the pattern from row to row, so rows taken from the wrong place do not compare equal.
    std::vector<uint8_t> wide = tga_header(3, 300, 200, 8);
    for (int i = 0; i < 300 * 200; i++)
        wide.push_back((uint8_t)(i * 7 + i / 300));
    const struct {
        const char* what;
        std::vector<uint8_t> picture;
        int32_t want;
    } pictures[] = {
        {"grey", tga_header(3, 3, 2, 8) + std::vector<uint8_t>{1, 2, 3, 4, 5, 6}, 0},
        {"mapped", tga_header(1, 2, 1, 8) + map + std::vector<uint8_t>{0, 77}, 0},
        {"colour", colour, 0},
        {"60,000 pixels", wide, 0},
        {"more rows than the file holds", tga_header(3, 400, 400, 8) + std::vector<uint8_t>(10), -1},
        {"type 9", tga_header(9, 1, 1, 8) + std::vector<uint8_t>(800), -1},
    };
    // These are the lengths of picture and tail together. The 400 x 400 case expects a refusal,
    // which holds while the largest length stays below 160,018 bytes; from there on the tail would
    // supply the missing rows and the load would succeed.
    const int64_t sizes[] = {TGA_ONE_READ_MAX - 1, TGA_ONE_READ_MAX, TGA_ONE_READ_MAX + 1, TGA_ONE_READ_MAX + 5000};
    for (const auto& p : pictures) {
        picture want{};
        // The reference: the decoder is given the picture's bytes without any tail, and each file
        // made from them below has to match it.
        EXPECT_EQ(tga_decode(p.picture.data(), p.picture.size(), &want), p.want) << p.what;
        for (int64_t size : sizes) {
            // A picture longer than the wanted length cannot be padded to it; without this skip
            // the tail's unsigned length would wrap to a huge number.
            if ((int64_t)p.picture.size() > size)
                continue;
            std::vector<uint8_t> tail((size_t)size - p.picture.size(), 0x5A);
            for (int32_t front : {0, 9}) {
                // front bytes before the picture: read at an offset before the end.
                std::vector<uint8_t> file = std::vector<uint8_t>((size_t)front, 0xEE) + p.picture + tail;
                put_file("pic.tga", file);
                picture got{};
                // With 9 bytes in front the file is size + 9 long, so the offset comes to size and
                // the read starts at byte 9, the picture's header. Without them, offset 0 reads
                // the whole file.
                const int32_t offset = front ? (int32_t)(file.size() - front) : 0;
                const std::string what = std::string(p.what) + " " + std::to_string(size) + " " + std::to_string(front);
                EXPECT_EQ(tga_load("pic.tga", offset, &got), p.want) << what;
                expect_same_picture(got, want, p.want == 0, what);
                release_picture(&got);
            }
        }
        release_picture(&want);
    }
}

TEST_F(TgaTest, PictureAtTheEndOfALargerFile)
{
    std::vector<uint8_t> tga = tga_header(3, 2, 1, 8) + std::vector<uint8_t>{9, 8};
    put_file("big.bin", std::vector<uint8_t>(100, 0xEE) + tga);
    // The picture is 18 + 2 = 20 bytes at the end of a 120-byte file, so an offset of 20 starts at
    // byte 100.
    ASSERT_EQ(tga_load("big.bin", (int32_t)tga.size(), &pic), 0);
    EXPECT_EQ(pic_px8(&pic)[0], 9);
    EXPECT_EQ(pic_px8(&pic)[1], 8);
    EXPECT_EQ(tga_load("big.bin", 1000, &pic), -1) << "an offset beyond the start";
}

// The two 24-bit writers: the program's own files store the bottom row
// first under descriptor 0, pictures to be looked at the top row first under
// the top-left origin. Our reader and a reader that honours the origin see
// both upright, a reader that shows the rows as stored the second.
TEST_F(TgaTest, SaveWritesTheHeadersAndRoundTrips)
{
    // Pixels are 0xAARRGGBB with alphas that differ, though a 24-bit file has no room for them;
    // they come back as 0xFF.
    const std::vector<uint32_t> px = {0x11223344, 0x55667788, 0x99AABBCC, 0xDDEEFF00, 0x01020304, 0x05060708};
    // The first stored pixel tells the row orders apart. Bottom first starts with px[3],
    // 0xDDEEFF00, stored as 00, FF, EE; top first starts with px[0], 0x11223344, stored as 44, 33,
    // 22.
    const struct {
        const char* writer;
        int32_t (*save)(const uint32_t* px);
        uint8_t descriptor;
        std::vector<uint8_t> first;   // the first stored pixel, B, G, R
        bool upright_as_stored;
    } cases[] = {
        {"tga_save", [](const uint32_t* p) { return tga_save("c.tga", p, 3, 2, 2, 0); }, 0, {0x00, 0xFF, 0xEE}, false},
        {"tga_save_top_first", [](const uint32_t* p) { return tga_save_top_first("c.tga", p, 3, 2); }, 0x20,
         {0x44, 0x33, 0x22}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.writer);
        ASSERT_EQ(c.save(px.data()), 0);
        const std::vector<uint8_t> file = get_file("c.tga");
        ASSERT_EQ(file.size(), 18u + 18u);
        EXPECT_EQ(std::vector<uint8_t>(file.begin(), file.begin() + 18),
                  (std::vector<uint8_t>{0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 2, 0, 24, c.descriptor}));
        EXPECT_EQ(std::vector<uint8_t>(file.begin() + 18, file.begin() + 21), c.first);
        ASSERT_EQ(tga_load("c.tga", 0, &pic), 0);
        for (int i = 0; i < 6; i++)
            EXPECT_EQ(pic_px32(&pic)[i], px[i] | 0xFF000000u) << i;
        dpack_picture_free(&pic);
        // A reading without options is checked only against the writer whose rows are stored
        // upright, while one with options is checked against both. Where ImageMagick is absent
        // these checks are skipped and the round trip above still stands.
        for (const magick_reading& how : magick_readings)
            if (magick_present() && (how.options[0] || c.upright_as_stored)) {
                EXPECT_EQ(magick_rows_differ("c.tga", how, px.data(), 3, 2, 2), 0) << how.name;
            }
    }

    std::vector<uint8_t> grey = {1, 2, 3, 4, 5, 6};
    mkdir("dat", 0777);
    // The last argument 1 saves under dat/ with the name in lower case, so "G.tga" is found as
    // dat/g.tga. The fifth argument 1 takes one byte a pixel and writes type 3, grey, where 2
    // above takes 32-bit pixels and writes 24-bit ones.
    ASSERT_EQ(tga_save("G.tga", grey.data(), 2, 3, 1, 1), 0);
    const std::vector<uint8_t> file = get_file("dat/g.tga");
    ASSERT_EQ(file.size(), 18u + 6u);
    EXPECT_EQ(file[2], 3);
    EXPECT_EQ(file[16], 8);
    ASSERT_EQ(tga_load("dat/g.tga", 0, &pic), 0);
    EXPECT_EQ(std::vector<uint8_t>(pic_px8(&pic), pic_px8(&pic) + 6), grey);
}

TEST_F(TgaTest, SaveReplacesALongerFileWhole)
{
    put_file("s.tga", std::vector<uint8_t>(5000, 0xAA));
    std::vector<uint32_t> px(640 * 480, 0x00102030);
    ASSERT_EQ(tga_save("s.tga", px.data(), 640, 480, 2, 0), 0);
    // 640 * 480 * 3 = 921,600 bytes of rows after the header. The saves go from 5000 bytes to a
    // longer file and then to one of 19, so both growing and shrinking are covered.
    EXPECT_EQ(get_file("s.tga").size(), 18u + 921600u);
    std::vector<uint8_t> one = {1};
    ASSERT_EQ(tga_save("s.tga", one.data(), 1, 1, 1, 0), 0);
    EXPECT_EQ(get_file("s.tga").size(), 19u) << "no stale tail after a smaller save";
}

// The two failure codes differ: 1 when the file cannot be written under the given name, -1 when
// the arguments describe no picture that can be saved, such as kind 3, a negative width or null
// pixels.
TEST_F(TgaTest, SaveFailures)
{
    std::vector<uint8_t> one = {1};
    EXPECT_EQ(tga_save("no/such/folder/x.tga", one.data(), 1, 1, 1, 0), 1);
    EXPECT_EQ(tga_save("..\\escape.tga", one.data(), 1, 1, 1, 1), 1) << "names under dat/ stay below it";
    EXPECT_EQ(tga_save("x.tga", one.data(), 1, 1, 3, 0), -1);
    EXPECT_EQ(tga_save("x.tga", one.data(), -1, 1, 1, 0), -1);
    const uint32_t px = 0;
    EXPECT_EQ(tga_save_top_first("no/such/folder/x.tga", &px, 1, 1), 1);
    // 0x10000 is one more than the 16-bit width field can hold; cut to 16 bits it would be stored
    // as 0.
    EXPECT_EQ(tga_save_top_first("x.tga", &px, 0x10000, 1), -1);
    EXPECT_EQ(tga_save_top_first("x.tga", nullptr, 1, 1), -1);
}

TEST_F(TgaTest, PaletteSaveReadsBackWithTheSameColours)
{
    std::vector<uint8_t> palette(768);
    // Components are kept to 0..63, and the saved file gives them back times four, so 63 returns
    // as 252.
    for (int e = 0; e < 256; e++) {
        palette[e * 3] = (uint8_t)(e & 63);             // R
        palette[e * 3 + 1] = (uint8_t)((e >> 1) & 63);  // G
        palette[e * 3 + 2] = (uint8_t)((e >> 2) & 63);  // B
    }
    std::vector<uint8_t> px = {0, 1, 200, 255};
    ASSERT_EQ(tga_save_palette("p.tga", px.data(), 2, 2, palette.data()), 0);
    std::vector<uint8_t> file = get_file("p.tga");
    ASSERT_EQ(file.size(), 18u + 768u + 4u);
    EXPECT_EQ(std::vector<uint8_t>(file.begin(), file.begin() + 18),
              (std::vector<uint8_t>{0, 1, 1, 0, 0, 0, 1, 24, 0, 0, 0, 0, 2, 0, 2, 0, 8, 8}));
    ASSERT_EQ(tga_load("p.tga", 0, &pic), 0);
    for (int i = 0; i < 4; i++) {
        // The file holds the caller's index and the loader turns it round. Index 200 has palette
        // (8, 36, 50) and comes back as index 55 with (32, 144, 200), so the colour shown is
        // unchanged up to the scale of four.
        int k = pic_px8(&pic)[i];
        EXPECT_EQ(k, 255 - px[i]);
        for (int c = 0; c < 3; c++)
            EXPECT_EQ(pic.palette_rgb[k * 3 + c], palette[px[i] * 3 + c] * 4) << i << "," << c;
    }
}

TEST_F(TgaTest, FilesWrittenByImageMagickLoadWithTheSamePixels)
{
    // A 3 x 2 source with known pixels; -flip stores it bottom row first, as
    // a TGA without the top-first flag is read.
    const uint8_t rgb[6][3] = {{1, 2, 3}, {16, 32, 48}, {255, 0, 128}, {0, 0, 0}, {127, 127, 127}, {254, 253, 252}};
    // A binary PPM is a short text header, here 3 by 2 with a maximum of 255, followed by R, G, B
    // bytes with the top row first. The loader's B, G, R order is thus checked against a source in
    // the opposite order.
    std::vector<uint8_t> ppm = {'P', '6', '\n', '3', ' ', '2', '\n', '2', '5', '5', '\n'};
    for (auto& p : rgb)
        ppm.insert(ppm.end(), p, p + 3);
    put_file("src.ppm", ppm);
    ASSERT_TRUE(run_convert("src.ppm -flip -compress none c24.tga"));
    ASSERT_EQ(tga_load("c24.tga", 0, &pic), 0);
    ASSERT_EQ(pic.kind, PIC_32BIT);
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(pic_px32(&pic)[i], 0xFF000000u | rgb[i][0] << 16 | rgb[i][1] << 8 | rgb[i][2]) << i;
    dpack_picture_free(&pic);

    // With alpha: 32 bits, alpha kept.
    ASSERT_TRUE(run_convert("src.ppm -alpha set -channel A -evaluate set 50% +channel -flip -compress none c32.tga"));
    ASSERT_EQ(tga_load("c32.tga", 0, &pic), 0);
    EXPECT_EQ(pic.format, 2);
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(pic_px32(&pic)[i], 0x80000000u | rgb[i][0] << 16 | rgb[i][1] << 8 | rgb[i][2]) << i;
    dpack_picture_free(&pic);

    // Grey: one byte a pixel.
    const uint8_t grey[6] = {0, 10, 100, 128, 200, 255};
    std::vector<uint8_t> pgm = {'P', '5', '\n', '3', ' ', '2', '\n', '2', '5', '5', '\n'};
    pgm.insert(pgm.end(), grey, grey + 6);
    put_file("src.pgm", pgm);
    ASSERT_TRUE(run_convert("src.pgm -flip -compress none -type Grayscale c8.tga"));
    ASSERT_EQ(tga_load("c8.tga", 0, &pic), 0);
    ASSERT_EQ(pic.kind, PIC_8BIT);
    EXPECT_EQ(std::vector<uint8_t>(pic_px8(&pic), pic_px8(&pic) + 6), std::vector<uint8_t>(grey, grey + 6));
}

// FFmpeg's own decoding of a TGA file: B, G, R of every pixel, rows top
// first; empty when it refuses the file.
std::vector<uint8_t> ffmpeg_tga_bgr(const std::vector<uint8_t>& file)
{
    std::vector<uint8_t> out;
    // If the decoder is not found, ctx stays null, the block below is skipped and the result is
    // empty, which the caller takes as a refusal.
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_TARGA);
    AVCodecContext* ctx = codec ? avcodec_alloc_context3(codec) : nullptr;
    AVPacket* pkt = av_packet_alloc();
    AVFrame* f = av_frame_alloc();
    // The order matters: the context must be open before a packet is sent. av_new_packet also
    // allocates the zeroed padding that FFmpeg's decoders may read past the end of the data, so
    // the vector's own buffer is not passed in its place.
    if (ctx && pkt && f && avcodec_open2(ctx, codec, nullptr) == 0 && av_new_packet(pkt, (int)file.size()) == 0) {
        memcpy(pkt->data, file.data(), file.size());
        if (avcodec_send_packet(ctx, pkt) == 0 && avcodec_receive_frame(ctx, f) == 0) {
            for (int y = 0; y < f->height; y++) {
                // A row may be followed by alignment padding, so rows are stepped by linesize and
                // not by the width times the pixel size.
                const uint8_t* row = f->data[0] + (size_t)y * f->linesize[0];
                for (int x = 0; x < f->width; x++) {
                    uint8_t bgr[3] = {0, 0, 0};
                    switch (f->format) {
                    case AV_PIX_FMT_BGR24:
                    case AV_PIX_FMT_BGRA:
                        memcpy(bgr, row + x * (f->format == AV_PIX_FMT_BGRA ? 4 : 3), 3);
                        break;
                    case AV_PIX_FMT_GRAY8:
                        bgr[0] = bgr[1] = bgr[2] = row[x];
                        break;
                    case AV_PIX_FMT_PAL8: {
                        // For PAL8 the second plane is a table of 32-bit 0xAARRGGBB colours, so
                        // the low byte is blue and no byte order has to be assumed.
                        uint32_t c = ((const uint32_t*)f->data[1])[row[x]];
                        bgr[0] = (uint8_t)c;
                        bgr[1] = (uint8_t)(c >> 8);
                        bgr[2] = (uint8_t)(c >> 16);
                        break;
                    }
                    default:
                        ADD_FAILURE() << "pixel format " << f->format;
                    }
                    out.insert(out.end(), bgr, bgr + 3);
                }
            }
        }
    }
    // These run on both success and failure; each accepts a pointer that is still null.
    av_frame_free(&f);
    av_packet_free(&pkt);
    avcodec_free_context(&ctx);
    return out;
}

// Our loading of the same file, as B, G, R a pixel (colour-mapped pixels
// through their palette, grey repeated).
std::vector<uint8_t> our_bgr(const picture& p)
{
    std::vector<uint8_t> out;
    for (int i = 0; i < p.width * p.height; i++) {
        if (p.kind == PIC_32BIT) {
            // On a little-endian machine a 0xAARRGGBB pixel lies in memory as B, G, R, A, so its
            // first three bytes are already in the wanted order.
            const uint8_t* px = (const uint8_t*)p.pixels + (size_t)i * 4;
            out.insert(out.end(), px, px + 3);
        } else if (p.palette_planes) {
            // Going through the palette compares colours and not indices, which would differ from
            // the file's because the loader reverses them.
            int k = pic_px8(&p)[i];
            out.insert(out.end(), {p.palette_planes[k], p.palette_planes[256 + k], p.palette_planes[512 + k]});
        } else {
            uint8_t g = pic_px8(&p)[i];
            out.insert(out.end(), {g, g, g});
        }
    }
    return out;
}

// Files with an image ID, a top-left or right-hand origin, colour maps of
// other lengths, first entries and entry sizes, and a map in a true-colour
// file load with exactly the pixels FFmpeg decodes from them.
TEST_F(TgaTest, HeaderVariantsLoadAsFfmpegDecodesThem)
{
    auto ramp = [](size_t n, int step) {
        std::vector<uint8_t> v(n);
        for (size_t i = 0; i < n; i++)
            v[i] = (uint8_t)(i * step + 7);
        return v;
    };
    // Works on a copy of the header and sets (position, value) pairs, so each case below shows
    // just the bytes in which it departs from tga_header.
    auto with = [](std::vector<uint8_t> h, std::initializer_list<std::pair<int, int>> bytes) {
        for (auto& b : bytes)
            h[(size_t)b.first] = (uint8_t)b.second;
        return h;
    };
    const std::vector<uint8_t> id = {'z', 'e', 'l', 'v', 'a'};
    std::vector<uint8_t> indices(5 * 3);
    for (size_t i = 0; i < indices.size(); i++)
        indices[i] = (uint8_t)(i % 16);
    // The map in that case covers entries 3 to 18, so the indices 0 to 14 are moved up to 3 to 17
    // to fall inside it.
    std::vector<uint8_t> late_indices = indices;
    for (auto& v : late_indices)
        v = (uint8_t)(v + 3);
    late_indices[4] = 0;   // below the map's first entry: black

    // Map bytes have to match length times entry size: 16 entries take 48 bytes at 24 bits, 32 at
    // 16 bits and 64 at 32 bits. Setting byte 6 to 0 drops the helper's 256, as the length would
    // otherwise read as 272. The true-colour file's 4 entries take 12 bytes that must be passed
    // over before its rows.
    struct {
        const char* what;
        std::vector<uint8_t> file;
    } cases[] = {
        {"24-bit with an image ID", with(tga_header(2, 4, 3, 24), {{0, 5}}) + id + ramp(36, 5)},
        {"32-bit stored top row first", with(tga_header(2, 4, 3, 32), {{17, 0x28}}) + ramp(48, 3)},
        {"24-bit stored from the right", with(tga_header(2, 4, 3, 24), {{17, 0x10}}) + ramp(36, 7)},
        {"24-bit from the top right", with(tga_header(2, 4, 3, 24), {{17, 0x30}}) + ramp(36, 9)},
        {"grey with an ID, top first", with(tga_header(3, 5, 2, 8), {{0, 5}, {17, 0x20}}) + id + ramp(10, 21)},
        {"16 map entries of 24 bits", with(tga_header(1, 5, 3, 8), {{5, 16}, {6, 0}}) + ramp(48, 5) + indices},
        {"16 entries of 16 bits from entry 3",
         with(tga_header(1, 5, 3, 8), {{3, 3}, {5, 16}, {6, 0}, {7, 16}}) + ramp(32, 11) + late_indices},
        {"16 entries of 32 bits, ID, top first",
         with(tga_header(1, 5, 3, 8), {{0, 5}, {5, 16}, {6, 0}, {7, 32}, {17, 0x20}}) + id + ramp(64, 3) + indices},
        {"true colour carrying a map", with(tga_header(2, 2, 2, 24), {{1, 1}, {5, 4}, {7, 24}}) + ramp(12, 1) + ramp(12, 13)},
    };
    for (auto& c : cases) {
        std::vector<uint8_t> want = ffmpeg_tga_bgr(c.file);
        // An empty result means FFmpeg refused the file, which would leave nothing to compare our
        // pixels with.
        ASSERT_FALSE(want.empty()) << c.what;
        put_file("v.tga", c.file);
        picture p{};
        ASSERT_EQ(tga_load("v.tga", 0, &p), 0) << c.what;
        EXPECT_EQ(our_bgr(p), want) << c.what;
        dpack_picture_free(&p);
        free(p.palette_planes);
        free(p.palette_rgb);
    }
}

}   // namespace
