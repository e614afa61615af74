/*
 * Checks the zip reader by building archives byte by byte in memory, opening them and comparing
 * data, result codes and listed fields with what was put in. An archive description goes through
 * build_zip, which also reports where its headers landed, so that a test can overwrite a single
 * field before opening. The fixture turns the bytes into a memory-backed descriptor and opens it
 * while the working directory is a scratch folder, which fixes where extraction by name puts its
 * files. Archives and descriptors opened through the fixture are recorded there and released after
 * the test. Two further groups use archives kept as test data and handles on things that are not
 * usable archives.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include <zlib.h>

#include "config/zip.h"
#include "tests/log_capture.h"
#include "tests/test_files.h"
#include "tests/test_paths.h"

namespace {

typedef std::vector<uint8_t> Bytes;

// ---- an archive writer for the tests ----

void put16(Bytes& b, uint32_t v)
{
    // Low byte first, as the zip format stores its numbers: 0x5455 is appended as 55 54. Bits
    // above the sixteenth are dropped, so 65536 is written as 0.
    b.push_back((uint8_t)v);
    b.push_back((uint8_t)(v >> 8));
}

// Low half first, so the signature 0x04034b50 comes out as 50 4B 03 04, which begins with the
// letters PK.
void put32(Bytes& b, uint32_t v)
{
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

// Overwrites four bytes already in the buffer, low byte first, and moves nothing. The caller must
// keep at + 3 inside the buffer, since operator[] does not check.
void set32(Bytes& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        b[at + i] = (uint8_t)(v >> (8 * i));
}

// The two-byte counterpart of set32, with the same need for a position inside the buffer.
void set16(Bytes& b, size_t at, uint32_t v)
{
    b[at] = (uint8_t)v;
    b[at + 1] = (uint8_t)(v >> 8);
}

// Compresses the whole input in one call. Negative window bits make zlib leave out its own header
// and trailer, since a zip entry holds the bare deflate stream.
Bytes raw_deflate(const Bytes& in)
{
    z_stream z = {};
    deflateInit2(&z, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    // deflateBound needs the initialised stream to give the worst-case size. With that much room a
    // single Z_FINISH call completes the stream, so no output loop is needed.
    Bytes out(deflateBound(&z, in.size()) + 16);
    // The cast drops const because zlib declares next_in as a pointer to non-const by default;
    // deflate only reads through it.
    z.next_in = (Bytes::value_type*)in.data();
    z.avail_in = (uInt)in.size();
    z.next_out = out.data();
    z.avail_out = (uInt)out.size();
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// The format's traditional encryption, written independently of the reader.
struct Crypt {
    // Starting keys fixed by the format. The password's bytes must go through update before the
    // first call to encrypt, and each entry needs a new object because the keys change with every
    // byte.
    uint32_t k0 = 0x12345678, k1 = 0x23456789, k2 = 0x34567890;
    // One byte's step of the reflected CRC-32, without the inversion before and after that zlib's
    // crc32 adds. The mask 0 - (c & 1) is all ones when the low bit is set, so the polynomial is
    // applied just then.
    static uint32_t crc(uint32_t c, uint8_t b)
    {
        c ^= b;
        for (int i = 0; i < 8; i++)
            c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
        return c;
    }
    // Takes the plain byte, not the encrypted one. The order matters: k1 uses the new k0, and k2
    // uses the top byte of the new k1.
    void update(uint8_t p)
    {
        k0 = crc(k0, p);
        k1 = (k1 + (k0 & 0xFF)) * 134775813u + 1;
        k2 = crc(k2, (uint8_t)(k1 >> 24));
    }
    uint8_t encrypt(uint8_t p)
    {
        // The key byte depends on k2 alone, before p is mixed in. With the starting k2 of
        // 0x34567890, t is 0x7892 and the key byte is 0xAB. Two 16-bit factors keep the product
        // within 32 bits.
        uint32_t t = (k2 | 2) & 0xFFFF;
        uint8_t c = p ^ (uint8_t)((t * (t ^ 1)) >> 8);
        update(p);
        return c;
    }
};

// The date is in the upper half as years since 1980, month and day; the time is in the lower half
// as hour, minute and seconds divided by two, so 4 stands for 8 seconds. The value is 0x526428C4.
const uint32_t kDosTime = (uint32_t)((41 << 9 | 3 << 5 | 4) << 16 | (5 << 11 | 6 << 5 | 4));  // 2021-03-04 05:06:08
// Unix hosts keep the file mode in the upper 16 bits of the external attributes: here a regular
// file with rw-r--r--.
const uint32_t kUnixFile = 0100644u << 16;

// Describes one entry for build_zip. The defaults give a stored, unencrypted regular file from a
// Unix host, so a test sets just the fields it is about.
struct Item {
    std::string name;
    Bytes data;
    bool deflate = false;
    // The string is borrowed and must outlive build_zip. Null means no encryption, while an empty
    // string still encrypts, with the starting keys.
    const char* password = nullptr;   // encrypt with it
    bool descriptor = false;          // sizes and CRC after the data
    // The upper byte is the host system that decides how ext_attr is read; the lower byte is the
    // format version, 20 for 2.0.
    uint16_t made_by = 3 << 8 | 20;   // Unix host
    uint32_t ext_attr = kUnixFile;
    uint32_t dos_time = kDosTime;
    // Complete extra fields, each with its id and size, written to the local header only; the
    // central entry gets an extra length of 0.
    Bytes local_extra;
};

struct Built {
    Bytes bytes;
    // Counted without the prefix, because these values go into the central directory as they are.
    // They index into bytes directly only when the prefix is empty.
    std::vector<size_t> local;     // offset of each local header
    // Unlike local, counted from the start of bytes with the prefix included, as is end_record.
    std::vector<size_t> central;   // offset of each central entry
    size_t end_record = 0;
};

// Writes the entries with their local headers first, then the central directory, then the end
// record. The second pass reuses the sizes and checksums of the first, so both headers of an entry
// agree unless a test changes one later.
Built build_zip(const std::vector<Item>& items, const std::string& comment = "", const Bytes& prefix = {})
{
    Built out;
    Bytes& b = out.bytes;
    b = prefix;
    struct Meta {
        uint32_t crc, comp, unc;
        uint16_t flags, method;
    };
    std::vector<Meta> meta;
    for (const Item& it : items) {
        Meta m;
        // Taken over the plain data, before compression and encryption, because a reader checks it
        // against what it finally delivers.
        m.crc = (uint32_t)crc32(0, it.data.data(), (uInt)it.data.size());
        m.unc = (uint32_t)it.data.size();
        m.method = it.deflate ? 8 : 0;
        // Bit 0 marks encryption, and bit 3 says that the checksum and sizes follow the data.
        m.flags = (it.password ? 1 : 0) | (it.descriptor ? 8 : 0);
        // Compression comes before encryption, as the format demands. Empty input still deflates
        // to a short stream, so such an entry has a compressed size above 0.
        Bytes body = it.deflate ? raw_deflate(it.data) : it.data;
        if (it.password) {
            Crypt c;
            for (const char* p = it.password; *p; p++)
                c.update((uint8_t)*p);
            Bytes enc;
            // The last byte of the 12-byte encryption header lets a reader test the password. It
            // is the top byte of the CRC, or of the DOS time when the CRC comes after the data;
            // for kDosTime that is 0x28.
            uint8_t check = it.descriptor ? (uint8_t)((it.dos_time & 0xFFFF) >> 8) : (uint8_t)(m.crc >> 24);
            // Eleven fixed filler bytes, 11, 48, 85 and so on cut to 8 bits, so the same items
            // give the same archive in each run.
            for (int i = 0; i < 11; i++)
                enc.push_back(c.encrypt((uint8_t)(i * 37 + 11)));
            enc.push_back(c.encrypt(check));
            // The key state runs on from the header into the data, so the header has to be
            // encrypted first.
            for (uint8_t v : body)
                enc.push_back(c.encrypt(v));
            body = enc;
        }
        // Includes the 12-byte encryption header: 3000 stored bytes under a password count as
        // 3012.
        m.comp = (uint32_t)body.size();
        out.local.push_back(b.size() - prefix.size());
        put32(b, 0x04034b50);
        put16(b, 20);
        put16(b, m.flags);
        put16(b, m.method);
        put32(b, it.dos_time);
        // With a descriptor the local checksum and sizes are 0, and a reader has to take them from
        // the central entry.
        put32(b, it.descriptor ? 0 : m.crc);
        put32(b, it.descriptor ? 0 : m.comp);
        put32(b, it.descriptor ? 0 : m.unc);
        put16(b, (uint32_t)it.name.size());
        put16(b, (uint32_t)it.local_extra.size());
        b.insert(b.end(), it.name.begin(), it.name.end());
        b.insert(b.end(), it.local_extra.begin(), it.local_extra.end());
        b.insert(b.end(), body.begin(), body.end());
        // The descriptor follows the data directly and repeats the real values, here with the
        // optional signature in front.
        if (it.descriptor) {
            put32(b, 0x08074b50);
            put32(b, m.crc);
            put32(b, m.comp);
            put32(b, m.unc);
        }
        meta.push_back(m);
    }
    size_t cd = b.size();
    for (size_t i = 0; i < items.size(); i++) {
        const Item& it = items[i];
        out.central.push_back(b.size());
        put32(b, 0x02014b50);
        put16(b, it.made_by);
        put16(b, 20);
        put16(b, meta[i].flags);
        put16(b, meta[i].method);
        put32(b, it.dos_time);
        put32(b, meta[i].crc);
        put32(b, meta[i].comp);
        put32(b, meta[i].unc);
        put16(b, (uint32_t)it.name.size());
        // These four zeros are the extra length, the comment length, the starting disk and the
        // internal attributes.
        put16(b, 0);
        put16(b, 0);
        put16(b, 0);
        put16(b, 0);
        put32(b, it.ext_attr);
        put32(b, (uint32_t)out.local[i]);
        b.insert(b.end(), it.name.begin(), it.name.end());
    }
    size_t cd_size = b.size() - cd;
    out.end_record = b.size();
    put32(b, 0x06054b50);
    put16(b, 0);
    put16(b, 0);
    // The number of entries on this disk and the number in total; in an archive of one part the
    // two are equal.
    put16(b, (uint32_t)items.size());
    put16(b, (uint32_t)items.size());
    put32(b, (uint32_t)cd_size);
    // Counted without the prefix, so a reader must work out the shift. With a 3000-byte prefix,
    // the end record's position less the directory's size and this offset gives 3000.
    put32(b, (uint32_t)(cd - prefix.size()));
    // Only 16 bits are written: a comment of 65536 bytes is stated as length 0 although all its
    // bytes follow.
    put16(b, (uint32_t)comment.size());
    b.insert(b.end(), comment.begin(), comment.end());
    return out;
}

Bytes text(const std::string& s)
{
    return Bytes(s.begin(), s.end());
}

// byte i = (i * 7 + i / 251) & 255
Bytes pattern(size_t n)
{
    // The i / 251 term shifts the repeating cycle, so a block delivered at the wrong place shows
    // up: byte 0 is 0, but byte 256 is 1792 + 1 = 1793, cut to 1.
    Bytes b(n);
    for (size_t i = 0; i < n; i++)
        b[i] = (uint8_t)((i * 7 + i / 251) & 255);
    return b;
}

// 32-bit generator s = s * 1103515245 + 12345 from 1, byte (s >> 16) & 255
Bytes noise(size_t n)
{
    // Gives deflate little to shorten, so the compressed stream stays about as long as the data.
    // The fixed seed makes a shorter result the beginning of a longer one; the first byte is 198.
    Bytes b(n);
    uint32_t s = 1;
    for (size_t i = 0; i < n; i++) {
        s = s * 1103515245u + 12345u;
        b[i] = (uint8_t)((s >> 16) & 255);
    }
    return b;
}

// Reads from the beginning whatever the current position is, and leaves the descriptor at the end.
// A read error ends the loop just as the end of the file does.
Bytes read_fd(int fd)
{
    Bytes out;
    lseek(fd, 0, SEEK_SET);
    uint8_t buf[4096];
    ssize_t n;
    while ((n = read(fd, buf, sizeof buf)) > 0)
        out.insert(out.end(), buf, buf + n);
    return out;
}

// Gives the time in steps of 100 ns since 1601, the added constant being the distance from 1601 to
// 1970. timegm reads the fields as UTC. For 2021-03-04 05:06:08 that is 1614834368 seconds, giving
// 132593079680000000.
uint64_t filetime(int year, int mon, int day, int h, int m, int s)
{
    struct tm t = {};
    t.tm_year = year - 1900;
    t.tm_mon = mon - 1;
    t.tm_mday = day;
    t.tm_hour = h;
    t.tm_min = m;
    t.tm_sec = s;
    return (uint64_t)timegm(&t) * 10000000ull + 116444736000000000ull;
}

// Owns the scratch folder and the descriptors and archives registered with it, so tests that use
// open and memory_fd need not clean up after a failed assertion.
struct ZipTest : ::testing::Test {
    // Ends in a slash, so names can be appended directly. open reads it at the moment of opening;
    // changing it later does not move an archive's base folder.
    std::string dir;       // base folder of the archives opened, lower case
    std::vector<int> fds;
    std::vector<zip_archive*> archives;

    void SetUp() override
    {
        // DOS times carry no zone and are taken as local time. Fixing the zone to UTC makes the
        // expected values the same on any machine.
        setenv("TZ", "UTC", 1);
        tzset();
        // The process id keeps test processes running side by side apart; removing the folder
        // first clears what an earlier run under the same id may have left.
        dir = "/tmp/zelvane_zip_" + std::to_string(getpid()) + "/";
        std::filesystem::remove_all(dir);
        mkdir(dir.c_str(), 0777);
    }
    void TearDown() override
    {
        // Archives are closed first, while the descriptors they were opened on are still valid.
        for (zip_archive* a : archives)
            zip_close(a);
        for (int fd : fds)
            close(fd);
        std::filesystem::remove_all(dir);
    }

    // The position left at start is where the archive begins for zip_open_handle. The descriptor
    // belongs to the fixture and counts as a regular, seekable file.
    int memory_fd(const Bytes& b, size_t start = 0)
    {
        int fd = memfd_create("zip", 0);
        EXPECT_GE(fd, 0);
        EXPECT_EQ(write(fd, b.data(), b.size()), (ssize_t)b.size());
        lseek(fd, (off_t)start, SEEK_SET);
        fds.push_back(fd);
        return fd;
    }

    // Opens an archive with the test folder as its base folder.
    zip_archive* open(const Bytes& b, const char* password = nullptr, size_t start = 0)
    {
        // This method hides the system's open inside the fixture's tests, so they have to write
        // ::open for a real file.
        int fd = memory_fd(b, start);
        char cwd[4096];
        EXPECT_NE(getcwd(cwd, sizeof cwd), nullptr);
        // The working directory at opening becomes the base folder for extraction by name. It is
        // put back right away, so later extractions also show that the archive kept its base.
        EXPECT_EQ(chdir(dir.c_str()), 0);
        zip_archive* a = zip_open_handle(fd, password);
        EXPECT_EQ(chdir(cwd), 0);
        // A null result is handed back rather than failing here, because some tests expect the
        // refusal.
        if (a)
            archives.push_back(a);
        return a;
    }

    zip_archive* open_file(const char* name, const char* password)
    {
        return open(test_read_file(std::string(test_data_dir()) + "/zip/" + name), password);
    }

    // Extracts an entry into memory (one call with room to spare).
    uint32_t to_memory(zip_archive* a, int32_t index, Bytes* out)
    {
        zip_entry e;
        uint32_t code = zip_get_entry(a, index, &e);
        if (code != ZIPR_OK)
            return code;
        // The extra byte keeps the buffer length above 0 for an empty entry, since a length of 0
        // is refused with ZIPR_ARGS, and it lets the call finish without returning ZIPR_MORE.
        out->assign((size_t)e.unc_size + 1, 0xEE);
        code = zip_unzip(a, index, out->data(), (int32_t)out->size(), ZIP_TARGET_MEMORY);
        // Cuts the spare byte off, so a caller can compare the whole vector. After a failed
        // extraction the rest may still hold the 0xEE filler, so the code must be checked first.
        out->resize((size_t)e.unc_size);
        return code;
    }

    uint32_t to_handle(zip_archive* a, int32_t index, Bytes* out)
    {
        int fd = memfd_create("out", 0);
        fds.push_back(fd);
        uint32_t code = zip_unzip_to_handle(a, index, fd);
        // Compared straight after the call, before another zip call can change it. The output is
        // read back on failure too, which lets tests check that nothing was written.
        EXPECT_EQ(zip_last_error, code);
        *out = read_fd(fd);
        return code;
    }
};

// ---- tests ----

TEST_F(ZipTest, EntriesExtractByteExact)
{
    // The nine entries cover stored and deflated data, each with and without a password, the
    // trailing descriptor and empty content. The password is given for the whole archive and must
    // not disturb the unencrypted entries.
    std::vector<Item> items(9);
    items[0].name = "stored.txt";
    items[0].data = text("plain stored text\r\n");
    items[1].name = "pattern.bin";
    items[1].data = pattern(70000);
    items[1].deflate = true;
    items[2].name = "noise.bin";   // several input buffers of deflated data
    items[2].data = noise(50000);
    items[2].deflate = true;
    items[3].name = "crypt_stored.txt";
    items[3].data = pattern(3000);
    items[3].password = "pw!";
    items[4].name = "crypt_deflated.bin";
    items[4].data = noise(40000);
    items[4].deflate = true;
    items[4].password = "pw!";
    items[5].name = "crypt_descriptor.bin";
    items[5].data = pattern(20000);
    items[5].deflate = true;
    items[5].password = "pw!";
    items[5].descriptor = true;
    items[6].name = "descriptor.bin";
    items[6].data = pattern(100);
    items[6].deflate = true;
    items[6].descriptor = true;
    items[7].name = "empty.txt";
    items[8].name = "empty_deflated.txt";
    items[8].deflate = true;
    zip_archive* a = open(build_zip(items).bytes, "pw!");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(zip_last_error, (uint32_t)ZIPR_OK);
    for (size_t i = 0; i < items.size(); i++) {
        SCOPED_TRACE(items[i].name);
        zip_entry e;
        ASSERT_EQ(zip_get_entry(a, (int32_t)i, &e), (uint32_t)ZIPR_OK);
        EXPECT_STREQ(e.name, items[i].name.c_str());
        EXPECT_EQ(e.index, (int32_t)i);
        EXPECT_EQ(e.unc_size, (int32_t)items[i].data.size());
        Bytes got;
        EXPECT_EQ(to_memory(a, (int32_t)i, &got), (uint32_t)ZIPR_OK);
        EXPECT_TRUE(got == items[i].data);
        EXPECT_EQ(to_handle(a, (int32_t)i, &got), (uint32_t)ZIPR_OK);
        EXPECT_TRUE(got == items[i].data);
        // The third way out, after memory and handle: a file below dir, with the length argument
        // unused at 0.
        EXPECT_EQ(zip_unzip(a, (int32_t)i, (void*)items[i].name.c_str(), 0, ZIP_TARGET_NAME), (uint32_t)ZIPR_OK);
        EXPECT_TRUE(test_read_file(dir + items[i].name) == items[i].data);
    }
}

TEST_F(ZipTest, WrongPasswordFailsOnTheFirstRead)
{
    // Entry 0 takes its password check byte from the CRC and entry 2 from the DOS time, so both
    // forms are refused. Entry 1 is plain and must stay readable.
    std::vector<Item> items(3);
    items[0].name = "secret.bin";
    items[0].data = noise(30000);
    items[0].deflate = true;
    items[0].password = "right";
    items[1].name = "open.txt";
    items[1].data = text("not encrypted");
    items[2].name = "secret2.txt";
    items[2].data = pattern(500);
    items[2].password = "right";
    items[2].descriptor = true;
    Bytes zip = build_zip(items).bytes;
    // A one-byte check lets a wrong password through about once in 256 tries. Fixed passwords,
    // filler and data keep the outcome the same in each run; after changing any of them, a chance
    // match is possible.
    const char* wrong[] = {"wrong", "Right", "", nullptr};
    for (const char* pw : wrong) {
        SCOPED_TRACE(pw ? pw : "(none)");
        zip_archive* a = open(zip, pw);
        ASSERT_NE(a, nullptr);
        for (int32_t i : {0, 2}) {
            Bytes buf(16384, 0xEE);
            EXPECT_EQ(zip_unzip(a, i, buf.data(), (int32_t)buf.size(), ZIP_TARGET_MEMORY), (uint32_t)ZIPR_PASSWORD);
            // The filler shows that the refusal comes before any byte reaches the caller's buffer.
            EXPECT_EQ(buf, Bytes(16384, 0xEE)) << "nothing delivered";
            Bytes got;
            EXPECT_EQ(to_handle(a, i, &got), (uint32_t)ZIPR_PASSWORD);
            EXPECT_TRUE(got.empty());
        }
        // The archive stays usable.
        Bytes got;
        EXPECT_EQ(to_memory(a, 1, &got), (uint32_t)ZIPR_OK);
        EXPECT_TRUE(got == items[1].data);
    }
    zip_archive* a = open(zip, "right");
    Bytes got;
    EXPECT_EQ(to_memory(a, 0, &got), (uint32_t)ZIPR_OK);
    EXPECT_TRUE(got == items[0].data);
}

TEST_F(ZipTest, MemoryExtractionInPieces)
{
    // A buffer smaller than the entry gives ZIPR_MORE, and the next call with the same index goes
    // on where the last one stopped. Both storage methods must behave alike.
    for (bool deflate : {false, true}) {
        SCOPED_TRACE(deflate ? "deflated" : "stored");
        std::vector<Item> items(2);
        items[0].name = "big.bin";
        items[0].data = noise(40000);
        items[0].deflate = deflate;
        items[1].name = "other.txt";
        items[1].data = text("x");
        zip_archive* a = open(build_zip(items).bytes);
        ASSERT_NE(a, nullptr);
        const Bytes& want = items[0].data;
        const uint32_t results[] = {ZIPR_MORE, ZIPR_MORE, ZIPR_OK};
        // 40000 bytes through a 16384-byte buffer: two full pieces make 32768 and 7232 remain. The
        // last call returns ZIPR_OK and leaves the rest of the buffer as it was.
        const size_t delivered[] = {16384, 16384, 7232};
        size_t at = 0;
        for (int call = 0; call < 3; call++) {
            Bytes buf(16384, 0xEE);
            EXPECT_EQ(zip_unzip(a, 0, buf.data(), 16384, ZIP_TARGET_MEMORY), results[call]) << call;
            EXPECT_TRUE(std::equal(buf.begin(), buf.begin() + delivered[call], want.begin() + at)) << call;
            EXPECT_TRUE(std::all_of(buf.begin() + delivered[call], buf.end(), [](uint8_t v) { return v == 0xEE; }));
            at += delivered[call];
        }
        // After the end a new call starts again from the first byte.
        Bytes buf(16384);
        EXPECT_EQ(zip_unzip(a, 0, buf.data(), 16384, ZIP_TARGET_MEMORY), (uint32_t)ZIPR_MORE);
        EXPECT_TRUE(std::equal(buf.begin(), buf.end(), want.begin()));
        // Another entry's request closes the open extraction: the next call
        // begins again.
        zip_entry e;
        EXPECT_EQ(zip_get_entry(a, 1, &e), (uint32_t)ZIPR_OK);
        EXPECT_EQ(zip_unzip(a, 0, buf.data(), 16384, ZIP_TARGET_MEMORY), (uint32_t)ZIPR_MORE);
        EXPECT_TRUE(std::equal(buf.begin(), buf.end(), want.begin()));
        // A buffer of exactly the entry's size ends in one call.
        Bytes exact(40000);
        Bytes one(1);
        // Also ends the extraction left open at byte 16384 by the call above. Without a request
        // for another entry, the full-size call below would go on from there instead of starting
        // at byte 0.
        EXPECT_EQ(zip_unzip(a, 1, one.data(), 1, ZIP_TARGET_MEMORY), (uint32_t)ZIPR_OK);
        EXPECT_EQ(zip_unzip(a, 0, exact.data(), 40000, ZIP_TARGET_MEMORY), (uint32_t)ZIPR_OK);
        EXPECT_TRUE(exact == want);
    }
}

TEST_F(ZipTest, EntryCountAndRange)
{
    std::vector<Item> items(3);
    for (int i = 0; i < 3; i++) {
        items[i].name = "f" + std::to_string(i);
        items[i].data = pattern(10 + i);
    }
    zip_archive* a = open(build_zip(items).bytes);
    ASSERT_NE(a, nullptr);
    zip_entry e;
    // The filler makes sure that the zeros checked below were written by the call and were not
    // there before.
    memset(&e, 0x55, sizeof e);
    // Index -1 asks for the number of entries, returned in e.index with the other fields cleared.
    EXPECT_EQ(zip_get_entry(a, -1, &e), (uint32_t)ZIPR_OK);
    EXPECT_EQ(e.index, 3);
    EXPECT_STREQ(e.name, "");
    EXPECT_EQ(e.attr, 0u);
    EXPECT_EQ(e.mtime, 0u);
    EXPECT_EQ(e.atime, 0u);
    EXPECT_EQ(e.ctime, 0u);
    EXPECT_EQ(e.comp_size, 0);
    EXPECT_EQ(e.unc_size, 0);
    Bytes buf(64);
    // Valid indexes run from 0 to 2, so 3, the count itself, is the first one refused; -2 shows
    // that only -1 has a special meaning.
    for (int32_t bad : {3, 4, -2, 70000}) {
        EXPECT_EQ(zip_get_entry(a, bad, &e), (uint32_t)ZIPR_ARGS) << bad;
        EXPECT_EQ(zip_unzip(a, bad, buf.data(), 64, ZIP_TARGET_MEMORY), (uint32_t)ZIPR_ARGS) << bad;
        EXPECT_EQ(zip_unzip_to_handle(a, bad, 1), (uint32_t)ZIPR_ARGS) << bad;
    }
    // Entries in any order, each with its own data.
    for (int32_t i : {2, 0, 1, 1, 2}) {
        ASSERT_EQ(zip_get_entry(a, i, &e), (uint32_t)ZIPR_OK);
        EXPECT_EQ(e.index, i);
        EXPECT_STREQ(e.name, items[i].name.c_str());
        Bytes got;
        EXPECT_EQ(to_memory(a, i, &got), (uint32_t)ZIPR_OK);
        EXPECT_TRUE(got == items[i].data) << i;
    }
    // An archive without entries is just the 22-byte end record, and it opens normally.
    zip_archive* empty = open(build_zip({}).bytes);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(zip_get_entry(empty, -1, &e), (uint32_t)ZIPR_OK);
    EXPECT_EQ(e.index, 0);
    EXPECT_EQ(zip_get_entry(empty, 0, &e), (uint32_t)ZIPR_ARGS);
    // Starts at a value the call cannot leave behind, to show that a failed search sets the index
    // to -1.
    int32_t index = 5;
    EXPECT_EQ(zip_find_entry(empty, "x", 0, &index, &e), (uint32_t)ZIPR_NOT_FOUND);
    EXPECT_EQ(index, -1);
}

TEST_F(ZipTest, StoredNamesAreTrimmedAndExtractedBelowTheBase)
{
    struct Case {
        const char* stored;
        const char* listed;
        const char* on_disk;   // below the base folder; null: refused
    };
    // In these rows a drive, leading separators and anything up to a parent step with separators
    // on both sides are cut. So "a/../../escape.txt" is listed as "../escape.txt", which has
    // nothing before its dots and is refused on extraction. Listed names keep their separators; on
    // disk a backslash becomes a folder boundary.
    static const Case cases[] = {
        {"..\\..\\windows\\x.txt", "windows\\x.txt", "windows/x.txt"},
        {"c:\\temp\\a.txt", "temp\\a.txt", "temp/a.txt"},
        {"/etc/zelvane_passwd", "etc/zelvane_passwd", "etc/zelvane_passwd"},
        {"\\\\server\\share\\f.txt", "server\\share\\f.txt", "server/share/f.txt"},
        {"d:/x/../y/..\\z.txt", "z.txt", "z.txt"},
        {"Sub/Mixed.TXT", "Sub/Mixed.TXT", "Sub/Mixed.TXT"},   // the caller's name, case kept
        {"a/../../escape.txt", "../escape.txt", nullptr},
        {"../up.txt", "../up.txt", nullptr},
        {"ok/..", "ok/..", nullptr},
        {"k/x:y.txt", "k/x:y.txt", nullptr},
    };
    std::vector<Item> items;
    for (const Case& c : cases) {
        Item it;
        it.name = c.stored;
        it.data = text(std::string("content of ") + c.stored);
        items.push_back(it);
    }
    std::string inner = dir + "in/";
    mkdir(inner.c_str(), 0777);
    dir = inner;   // the base folder: one level below the test folder
    zip_archive* a = open(build_zip(items).bytes);
    ASSERT_NE(a, nullptr);
    // Drops the three characters "in/", so dir is the test folder again. TearDown then removes
    // everything, and the checks below look one level above the archive's base, where an escaping
    // name would land.
    dir = dir.substr(0, dir.size() - 3);
    for (size_t i = 0; i < items.size(); i++) {
        SCOPED_TRACE(cases[i].stored);
        zip_entry e;
        ASSERT_EQ(zip_get_entry(a, (int32_t)i, &e), (uint32_t)ZIPR_OK);
        EXPECT_STREQ(e.name, cases[i].listed);
        // Passes the listed name back, as a caller would that extracts whatever the archive lists.
        uint32_t code = zip_unzip(a, (int32_t)i, e.name, 0, ZIP_TARGET_NAME);
        if (cases[i].on_disk) {
            EXPECT_EQ(code, (uint32_t)ZIPR_OK);
            EXPECT_TRUE(test_read_file(inner + cases[i].on_disk) == items[i].data);
        } else {
            EXPECT_EQ(code, (uint32_t)ZIPR_NO_FILE);
        }
    }
    EXPECT_FALSE(std::filesystem::exists(dir + "escape.txt"));
    EXPECT_FALSE(std::filesystem::exists(dir + "up.txt"));
    // Names given by the caller are held to the same rule.
    std::string outside = dir + "abs.txt";
    // An absolute path, a drive, a climb above the base from inside the name and a leading
    // backslash; entry 0 itself is fine, so the name alone causes the refusal.
    const char* refused[] = {outside.c_str(), "c:\\x.txt", "x/../../y.txt", "\\abs.txt"};
    for (const char* name : refused)
        EXPECT_EQ(zip_unzip(a, 0, (void*)name, 0, ZIP_TARGET_NAME), (uint32_t)ZIPR_NO_FILE) << name;
    EXPECT_FALSE(std::filesystem::exists(outside));
    EXPECT_EQ(zip_unzip(a, 0, nullptr, 0, ZIP_TARGET_NAME), (uint32_t)ZIPR_NO_FILE);
    // Longer than the 4096 bytes Linux allows for a path.
    std::string too_long(5000, 'a');
    EXPECT_EQ(zip_unzip(a, 0, (void*)too_long.c_str(), 0, ZIP_TARGET_NAME), (uint32_t)ZIPR_NO_FILE);
}

TEST_F(ZipTest, ExtractionMakesFoldersAttributesAndTimes)
{
    Bytes ut;  // extended timestamp: modification and access time
    const uint32_t mtime = 1600000000, atime = 1600000100;
    put16(ut, 0x5455);
    // The size counts one flag byte and two 4-byte times, 1 + 4 + 4 = 9. Flag bits 0 and 1
    // announce the modification and access time.
    put16(ut, 9);
    ut.push_back(3);
    put32(ut, mtime);
    put32(ut, atime);
    std::vector<Item> items(4);
    items[0].name = "deep/er/";
    items[0].ext_attr = 040755u << 16 | 0x10;
    // No entry exists for the folder "still", so extracting the file has to create it.
    items[1].name = "deep/er/still/file.bin";
    items[1].data = pattern(5000);
    items[1].deflate = true;
    items[1].local_extra = ut;
    items[2].name = "ro.txt";
    items[2].data = text("read only");
    items[2].ext_attr = 0100444u << 16;
    items[3].name = "dosdir\\";
    // Host 0 carries no Unix mode, so the folder is recognised by the DOS bit 0x10 set below.
    items[3].made_by = 0 << 8 | 20;
    items[3].ext_attr = 0x10;
    zip_archive* a = open(build_zip(items).bytes);
    ASSERT_NE(a, nullptr);
    for (size_t i = 0; i < items.size(); i++) {
        zip_entry e;
        ASSERT_EQ(zip_get_entry(a, (int32_t)i, &e), (uint32_t)ZIPR_OK);
        EXPECT_EQ(zip_unzip(a, (int32_t)i, e.name, 0, ZIP_TARGET_NAME), (uint32_t)ZIPR_OK) << e.name;
    }
    struct stat st;
    ASSERT_EQ(stat((dir + "deep/er").c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    ASSERT_EQ(stat((dir + "dosdir").c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    std::string file = dir + "deep/er/still/file.bin";
    // The times are taken before the contents are read below, because reading a file can move its
    // access time.
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mtim.tv_sec, (time_t)mtime);
    EXPECT_EQ(st.st_atim.tv_sec, (time_t)atime);
    EXPECT_TRUE(test_read_file(file) == items[1].data);
    ASSERT_EQ(stat((dir + "ro.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0222, 0u) << "read-only entry, read-only file";
    // This is kDosTime in seconds since 1970; the entry has no timestamp field to override it.
    EXPECT_EQ(st.st_mtim.tv_sec, (time_t)1614834368) << "the DOS time, taken as local time (UTC here)";
    // A folder entry into a handle writes nothing.
    Bytes got;
    // The folder entry succeeds although it has no data, so a caller can run through a whole
    // archive without singling out folders.
    EXPECT_EQ(to_handle(a, 0, &got), (uint32_t)ZIPR_OK);
    EXPECT_TRUE(got.empty());
    // Extracting again replaces the file.
    EXPECT_EQ(zip_unzip(a, 1, (void*)"deep/er/still/file.bin", 0, ZIP_TARGET_NAME), (uint32_t)ZIPR_OK);
    EXPECT_TRUE(test_read_file(file) == items[1].data);
}

TEST_F(ZipTest, AttributesFromHostSystems)
{
    struct Case {
        uint8_t host;
        uint32_t ext_attr;
        uint32_t attr;
    };
    // In the rows for hosts 3 and 19 the mode in the upper half decides: no write bit means
    // read-only, and the archive bit is set regardless. The low byte is ignored there, as 0x27
    // shows. In the other rows the low byte counts and the upper half is ignored: 0x16 is 0x10 +
    // 0x04 + 0x02, a hidden system folder.
    static const Case cases[] = {
        {3, 0100644u << 16, ZIP_ATTR_ARCHIVE},
        {3, 0100444u << 16, ZIP_ATTR_ARCHIVE | ZIP_ATTR_READONLY},
        {3, 040755u << 16 | 0x10, ZIP_ATTR_ARCHIVE | ZIP_ATTR_FOLDER},
        {3, 0, ZIP_ATTR_ARCHIVE | ZIP_ATTR_READONLY},
        {3, 0x27, ZIP_ATTR_ARCHIVE | ZIP_ATTR_READONLY},
        {0, 0x21, ZIP_ATTR_ARCHIVE | ZIP_ATTR_READONLY},
        {0, 0x16, ZIP_ATTR_FOLDER | ZIP_ATTR_HIDDEN | ZIP_ATTR_SYSTEM},
        {7, 0x20, ZIP_ATTR_ARCHIVE},
        {11, 0x0100644u << 16 | 0x03, ZIP_ATTR_READONLY | ZIP_ATTR_HIDDEN},
        {14, 0x10, ZIP_ATTR_FOLDER},
        {19, 040755u << 16, ZIP_ATTR_ARCHIVE | ZIP_ATTR_FOLDER},
    };
    std::vector<Item> items;
    for (const Case& c : cases) {
        Item it;
        it.name = "e" + std::to_string(items.size());
        // The host goes into the upper byte; 20 is the same format version as in the default.
        it.made_by = (uint16_t)(c.host << 8 | 20);
        it.ext_attr = c.ext_attr;
        items.push_back(it);
    }
    zip_archive* a = open(build_zip(items).bytes);
    ASSERT_NE(a, nullptr);
    for (size_t i = 0; i < items.size(); i++) {
        zip_entry e;
        ASSERT_EQ(zip_get_entry(a, (int32_t)i, &e), (uint32_t)ZIPR_OK);
        EXPECT_EQ(e.attr, cases[i].attr) << "case " << i;
    }
}

TEST_F(ZipTest, TimesFromDosFieldsAndTimestampField)
{
    const uint64_t dos = filetime(2021, 3, 4, 5, 6, 8);
    struct Case {
        Bytes extra;
        uint64_t mtime, atime, ctime;
    };
    // The size is passed separately from the times, so a case can state one that does not match
    // the bytes really there.
    auto ut = [](uint8_t flags, std::vector<uint32_t> times, uint16_t size) {
        Bytes b;
        put16(b, 0x5455);
        put16(b, size);
        b.push_back(flags);
        for (uint32_t t : times)
            put32(b, t);
        return b;
    };
    auto secs = [](uint32_t s) { return (uint64_t)s * 10000000ull + 116444736000000000ull; };
    Bytes other;  // an unrelated field first ("ux", 11 bytes)
    put16(other, 0x7875);
    put16(other, 11);
    for (int i = 0; i < 11; i++)
        other.push_back(1);
    Bytes after_other = other;
    Bytes u = ut(1, {1000}, 5);
    after_other.insert(after_other.end(), u.begin(), u.end());
    // Flag bits 0, 1 and 2 announce modification, access and creation time, packed without gaps:
    // with flags 6 the first value, 200, is the access time. A time not announced, or announced
    // but not there, falls back to the DOS time. Values are unsigned, so 0xFFFFFFFF is a date in
    // 2106 and not one second before 1970.
    std::vector<Case> cases = {
        {{}, dos, dos, dos},
        {ut(7, {100, 200, 300}, 13), secs(100), secs(200), secs(300)},
        {ut(1, {1234567890}, 5), secs(1234567890), dos, dos},
        {ut(6, {200, 300}, 9), dos, secs(200), secs(300)},
        {ut(3, {100}, 5), secs(100), dos, dos},           // the access time is not there
        {ut(7, {100, 200, 300}, 40), secs(100), secs(200), secs(300)},   // size beyond the field
        {after_other, secs(1000), dos, dos},
        {other, dos, dos, dos},
        {ut(0xFF, {0xFFFFFFFFu, 5, 6}, 13), secs(0xFFFFFFFFu), secs(5), secs(6)},
    };
    std::vector<Item> items;
    for (const Case& c : cases) {
        Item it;
        it.name = "t" + std::to_string(items.size());
        it.local_extra = c.extra;
        items.push_back(it);
    }
    Item odd;   // month 0, day 0: taken as the days before
    odd.name = "odd";
    // The year field 1 means 1981. Month 0 steps back to December 1980 and day 0 to the day before
    // its first, which gives 30 November 1980.
    odd.dos_time = (uint32_t)((1 << 9 | 0 << 5 | 0) << 16);
    items.push_back(odd);
    zip_archive* a = open(build_zip(items).bytes);
    ASSERT_NE(a, nullptr);
    for (size_t i = 0; i < cases.size(); i++) {
        zip_entry e;
        ASSERT_EQ(zip_get_entry(a, (int32_t)i, &e), (uint32_t)ZIPR_OK);
        EXPECT_EQ(e.mtime, cases[i].mtime) << "case " << i;
        EXPECT_EQ(e.atime, cases[i].atime) << "case " << i;
        EXPECT_EQ(e.ctime, cases[i].ctime) << "case " << i;
    }
    zip_entry e;
    ASSERT_EQ(zip_get_entry(a, (int32_t)cases.size(), &e), (uint32_t)ZIPR_OK);
    EXPECT_EQ(e.mtime, filetime(1980, 11, 30, 0, 0, 0));
}

TEST_F(ZipTest, CommentsPrefixesAndStartPositions)
{
    std::vector<Item> items(1);
    items[0].name = "a.txt";
    items[0].data = text("inside");
    // The reader has to find the end record behind a comment of unknown length; 65535 is the
    // longest its 16-bit length field can state.
    for (size_t comment : {0, 1, 60000, 65535}) {
        SCOPED_TRACE(comment);
        zip_archive* a = open(build_zip(items, std::string(comment, 'c')).bytes);
        ASSERT_NE(a, nullptr);
        Bytes got;
        EXPECT_EQ(to_memory(a, 0, &got), (uint32_t)ZIPR_OK);
        EXPECT_TRUE(got == items[0].data);
    }
    // Bytes in front of the archive proper (offsets counted without them).
    Bytes stub(3000, 0x90);
    zip_archive* a = open(build_zip(items, "", stub).bytes);
    ASSERT_NE(a, nullptr);
    Bytes got;
    EXPECT_EQ(to_memory(a, 0, &got), (uint32_t)ZIPR_OK);
    EXPECT_TRUE(got == items[0].data);
    // An archive starting where the handle stands, inside a larger file.
    Bytes file(777, 'x');
    Bytes zip = build_zip(items).bytes;
    file.insert(file.end(), zip.begin(), zip.end());
    // The offsets inside the archive count from the handle's position at opening, not from the
    // start of the file.
    a = open(file, nullptr, 777);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(to_memory(a, 0, &got), (uint32_t)ZIPR_OK);
    EXPECT_TRUE(got == items[0].data);
}

TEST_F(ZipTest, UnreadableArchivesDoNotOpen)
{
    std::vector<Item> items(2);
    items[0].name = "a";
    items[0].data = text("aaa");
    items[1].name = "b";
    items[1].data = text("bbb");
    Built good = build_zip(items);
    size_t end = good.end_record;
    struct Case {
        const char* what;
        Bytes bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}});
    // One byte less than the 22 bytes of the smallest possible archive.
    cases.push_back({"short", Bytes(good.bytes.begin(), good.bytes.begin() + 21)});
    cases.push_back({"no end record", Bytes(good.bytes.begin(), good.bytes.begin() + (long)end)});
    cases.push_back({"cut end record", Bytes(good.bytes.begin(), good.bytes.end() - 1)});
    Bytes b = good.bytes;
    // Offsets within the end record: 4 disk number, 6 disk of the directory, 8 entries on this
    // disk, 12 directory size, 16 directory offset. Each case starts again from the good bytes, so
    // a single field is wrong.
    set16(b, end + 4, 1);
    cases.push_back({"disk number", b});
    b = good.bytes;
    set16(b, end + 6, 1);
    cases.push_back({"central directory disk", b});
    b = good.bytes;
    set16(b, end + 8, 1);
    cases.push_back({"entry counts differ", b});
    b = good.bytes;
    set32(b, end + 16, (uint32_t)end);
    cases.push_back({"directory beyond the end record", b});
    b = good.bytes;
    // The directory starts at offset 68. In 32 bits, 68 + 0xFFFFFFF0 wraps to 52, which would seem
    // to lie before the end record at 162, so the sum needs a wider type.
    set32(b, end + 12, 0xFFFFFFF0u);
    cases.push_back({"directory size overflowing", b});
    // The length field wraps to 0 here. The comment is then replaced by 65559 bytes, which puts
    // the end record 65581 bytes before the end of the file, 24 more than the 22 + 65535 that a
    // valid comment allows.
    Bytes far = build_zip(items, std::string(65536, 'c')).bytes;
    far.resize(far.size() - 65536);
    far.insert(far.end(), 65536 + 23, 'c');
    cases.push_back({"end record out of reach", far});
    for (const Case& c : cases) {
        // A value no call should leave behind, to show that the failed opening sets the error
        // itself.
        zip_last_error = 12345;
        EXPECT_EQ(open(c.bytes), nullptr) << c.what;
        EXPECT_EQ(zip_last_error, (uint32_t)ZIPR_NO_FILE) << c.what;
    }
    int pipe_fds[2];
    ASSERT_EQ(pipe(pipe_fds), 0);
    // The archive is only 184 bytes long and fits into the pipe's buffer, so the write does not
    // wait for a reader.
    ASSERT_EQ(write(pipe_fds[1], good.bytes.data(), good.bytes.size()), (ssize_t)good.bytes.size());
    EXPECT_EQ(zip_open_handle(pipe_fds[0], nullptr), nullptr) << "a handle that cannot seek";
    EXPECT_EQ(zip_last_error, (uint32_t)ZIPR_NO_FILE);
    close(pipe_fds[0]);
    close(pipe_fds[1]);
    EXPECT_EQ(zip_open_handle(-1, nullptr), nullptr);
}

TEST_F(ZipTest, DamagedEntriesGiveTheirResults)
{
    std::vector<Item> items(4);
    items[0].name = "first.bin";
    items[0].data = pattern(3000);
    items[0].deflate = true;
    items[1].name = "second.txt";
    items[1].data = text("second entry");
    items[2].name = "third.bin";
    items[2].data = noise(20000);
    items[2].deflate = true;
    items[3].name = "fourth.txt";
    items[3].data = text("fourth entry text");
    const Built good = build_zip(items);
    // Each case damages one entry; the others still read.
    struct Case {
        const char* what;
        int entry;
        // Changes a copy of the good archive; the second argument supplies the header offsets.
        std::function<void(Bytes&, const Built&)> damage;
        // When this is not ZIPR_OK, the extractions are expected to return the same code and the
        // extract value is not used.
        uint32_t get;        // zip_get_entry
        uint32_t extract;    // into memory and into a handle
    };
    auto local = [](const Built& g, int i) { return g.local[i]; };
    // Skips the 30 fixed bytes of the local header and the name, which has 9 characters in entries
    // 0 and 2 and 10 in the others; there are no extra fields.
    auto data = [](const Built& g, int i) { return g.local[i] + 30 + (i == 0 ? 9 : i == 2 ? 9 : 10); };
    // Local header offsets used below: 8 method, 14 CRC, 18 compressed size, 22 full size, 26 name
    // length, 28 extra length. In the central entry, 10, 20 and 24 are the method and both sizes,
    // and 42 is the local header's offset. A mismatch between the headers is reported by
    // zip_get_entry, while damage in the data shows only on extraction.
    std::vector<Case> cases = {
        {"local signature", 1, [&](Bytes& b, const Built& g) { b[local(g, 1)] = 'X'; }, ZIPR_CORRUPT, ZIPR_CORRUPT},
        {"method differs", 1, [&](Bytes& b, const Built& g) { set16(b, local(g, 1) + 8, 8); }, ZIPR_CORRUPT,
         ZIPR_CORRUPT},
        {"unknown method", 1,
         [&](Bytes& b, const Built& g) {
             // Both headers get the same value, so they agree and the method itself is what gets
             // refused.
             set16(b, local(g, 1) + 8, 12);
             set16(b, g.central[1] + 10, 12);
         },
         ZIPR_CORRUPT, ZIPR_CORRUPT},
        {"local CRC differs", 1, [&](Bytes& b, const Built& g) { b[local(g, 1) + 14] ^= 1; }, ZIPR_CORRUPT,
         ZIPR_CORRUPT},
        {"local size differs", 1, [&](Bytes& b, const Built& g) { b[local(g, 1) + 22] ^= 1; }, ZIPR_CORRUPT,
         ZIPR_CORRUPT},
        {"name length differs", 1, [&](Bytes& b, const Built& g) { set16(b, local(g, 1) + 26, 9); }, ZIPR_CORRUPT,
         ZIPR_CORRUPT},
        {"local extra beyond the file", 3, [&](Bytes& b, const Built& g) { set16(b, local(g, 3) + 28, 60000); },
         ZIPR_READ, ZIPR_INFLATE},
        {"local header offset beyond the file", 3, [&](Bytes& b, const Built& g) { set32(b, g.central[3] + 42, 1u << 30); },
         ZIPR_CORRUPT, ZIPR_CORRUPT},
        {"stored data changed", 1, [&](Bytes& b, const Built& g) { b[data(g, 1) + 3] ^= 0x20; }, ZIPR_OK,
         ZIPR_INFLATE},
        {"deflated data garbage", 0,
         [&](Bytes& b, const Built& g) {
             // The first byte 0xFF announces a block of the reserved type 3, which inflate rejects
             // at once.
             for (int k = 0; k < 40; k++)
                 b[data(g, 0) + k] = 0xFF;
         },
         ZIPR_OK, ZIPR_INFLATE},
        {"deflated data changed", 2, [&](Bytes& b, const Built& g) { b[data(g, 2) + 10000] ^= 0x01; }, ZIPR_OK,
         ZIPR_INFLATE},
        {"stored data shorter than its size", 1,
         [&](Bytes& b, const Built& g) {
             // Both headers now claim 5000 bytes, while the compressed size stays at the 12 bytes
             // really stored.
             set32(b, local(g, 1) + 22, 5000);
             set32(b, g.central[1] + 24, 5000);
         },
         ZIPR_OK, ZIPR_INFLATE},
        {"deflated stream shorter than its size", 0,
         [&](Bytes& b, const Built& g) {
             // The stream ends properly after 3000 bytes, one short of what both headers now
             // promise.
             set32(b, local(g, 0) + 22, 3001);
             set32(b, g.central[0] + 24, 3001);
         },
         ZIPR_OK, ZIPR_INFLATE},
        {"deflated data cut", 2,
         [&](Bytes& b, const Built& g) {
             // Only 100 bytes of the stream may be read, far too few to yield the 20000 of the
             // entry.
             set32(b, local(g, 2) + 18, 100);
             set32(b, g.central[2] + 20, 100);
         },
         ZIPR_OK, ZIPR_INFLATE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes b = good.bytes;
        c.damage(b, good);
        zip_archive* a = open(b);
        // Damage to a single entry must not keep the archive from opening; it comes to light when
        // that entry is asked for.
        ASSERT_NE(a, nullptr);
        zip_entry e;
        EXPECT_EQ(zip_get_entry(a, c.entry, &e), c.get);
        Bytes got;
        EXPECT_EQ(to_memory(a, c.entry, &got), c.get == ZIPR_OK ? c.extract : c.get);
        EXPECT_EQ(to_handle(a, c.entry, &got), c.get == ZIPR_OK ? c.extract : c.get);
        for (int i = 0; i < 4; i++) {
            if (i == c.entry)
                continue;
            EXPECT_EQ(to_memory(a, i, &got), (uint32_t)ZIPR_OK) << i;
            EXPECT_TRUE(got == items[i].data) << i;
        }
    }
}

TEST_F(ZipTest, BrokenCentralDirectoryStopsTheStepping)
{
    std::vector<Item> items(3);
    for (int i = 0; i < 3; i++) {
        items[i].name = "n" + std::to_string(i);
        items[i].data = pattern(100 * (i + 1));
    }
    Built g = build_zip(items);
    // Central entries vary in length, so entry 2 is reached by stepping over entry 1. Breaking the
    // signature of entry 1 therefore cuts off entry 2 as well, though its own bytes are intact.
    g.bytes[g.central[1]] = 'Z';
    zip_archive* a = open(g.bytes);
    ASSERT_NE(a, nullptr);
    zip_entry e;
    EXPECT_EQ(zip_get_entry(a, 0, &e), (uint32_t)ZIPR_OK);
    EXPECT_EQ(zip_get_entry(a, 1, &e), (uint32_t)ZIPR_CORRUPT);
    EXPECT_EQ(zip_get_entry(a, 2, &e), (uint32_t)ZIPR_CORRUPT);
    Bytes got;
    EXPECT_EQ(to_memory(a, 0, &got), (uint32_t)ZIPR_OK);
    EXPECT_TRUE(got == items[0].data);
    Bytes buf(64);
    EXPECT_EQ(zip_unzip(a, 2, buf.data(), 64, ZIP_TARGET_MEMORY), (uint32_t)ZIPR_CORRUPT);
    int32_t index = 7;
    // The search hits the broken entry before it can reach "n2", so it reports the damage rather
    // than ZIPR_NOT_FOUND. "n0" lies before the break and is still found.
    EXPECT_EQ(zip_find_entry(a, "n2", 0, &index, &e), (uint32_t)ZIPR_CORRUPT);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(zip_find_entry(a, "n0", 0, &index, &e), (uint32_t)ZIPR_OK);
    EXPECT_EQ(index, 0);

    // A first entry that cannot be read.
    Built h = build_zip(items);
    // Damages the very first central entry; the archive still opens, and the error appears on the
    // first request.
    h.bytes[h.central[0] + 1] = 'Z';
    a = open(h.bytes);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(zip_get_entry(a, 0, &e), (uint32_t)ZIPR_CORRUPT);
    EXPECT_EQ(zip_find_entry(a, "n0", 1, &index, &e), (uint32_t)ZIPR_CORRUPT);
}

TEST_F(ZipTest, FindEntries)
{
    std::vector<Item> items(4);
    items[0].name = "Readme.TXT";
    items[0].data = text("read me");
    items[1].name = "dir/Sub.bin";
    items[1].data = pattern(50);
    items[2].name = "../up.txt";
    items[2].data = text("up");
    items[3].name = "readme.txt";
    items[3].data = text("second");
    zip_archive* a = open(build_zip(items).bytes);
    ASSERT_NE(a, nullptr);
    struct Case {
        const char* name;
        uint8_t ignore_case;
        int32_t index;   // -1: not found
    };
    // The first match in archive order wins, so "README.TXT" without regard to case gives 0 and
    // not 3. The whole name must match, and slash and backslash count as different.
    static const Case cases[] = {
        {"Readme.TXT", 0, 0}, {"readme.txt", 0, 3}, {"README.TXT", 1, 0}, {"README.TXT", 0, -1},
        {"dir/sub.bin", 1, 1}, {"dir\\Sub.bin", 0, -1}, {"../up.txt", 0, 2}, {"up.txt", 0, -1},
        {"", 0, -1},           {"Readme.TX", 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int32_t index = 99;
        zip_entry e;
        memset(&e, 0x55, sizeof e);
        uint32_t code = zip_find_entry(a, c.name, c.ignore_case, &index, &e);
        EXPECT_EQ(zip_last_error, code);
        if (c.index >= 0) {
            EXPECT_EQ(code, (uint32_t)ZIPR_OK);
            EXPECT_EQ(index, c.index);
            EXPECT_EQ(e.index, c.index);
            EXPECT_EQ(e.unc_size, (int32_t)items[c.index].data.size());
        } else {
            EXPECT_EQ(code, (uint32_t)ZIPR_NOT_FOUND);
            EXPECT_EQ(index, -1);
            EXPECT_EQ(e.index, -1);
            EXPECT_STREQ(e.name, "");
            EXPECT_EQ(e.unc_size, 0);
        }
    }
    // Both results are optional, so a caller can merely ask whether a name exists.
    EXPECT_EQ(zip_find_entry(a, "readme.txt", 0, nullptr, nullptr), (uint32_t)ZIPR_OK);
    std::string long_name(256, 'a');
    EXPECT_EQ(zip_find_entry(a, long_name.c_str(), 0, nullptr, nullptr), (uint32_t)ZIPR_NOT_FOUND);
    EXPECT_EQ(zip_find_entry(a, nullptr, 0, nullptr, nullptr), (uint32_t)ZIPR_NOT_FOUND);

    // Stored names of 256 characters or more are never found; longer ones
    // are listed cut.
    std::vector<Item> named(2);
    // 255 characters is the longest stored name that a search can match.
    named[0].name = std::string(255, 'n');
    named[1].name = std::string(400, 'm');
    a = open(build_zip(named).bytes);
    ASSERT_NE(a, nullptr);
    int32_t index = -5;
    EXPECT_EQ(zip_find_entry(a, named[0].name.c_str(), 0, &index, nullptr), (uint32_t)ZIPR_OK);
    EXPECT_EQ(index, 0);
    zip_entry e;
    ASSERT_EQ(zip_get_entry(a, 1, &e), (uint32_t)ZIPR_OK);
    // The 400-character name is cut to fit the field, with one place kept for the terminating
    // zero.
    EXPECT_EQ(strlen(e.name), (size_t)ZIP_NAME_MAX - 1);
}

TEST_F(ZipTest, HandlesAndArguments)
{
    std::vector<Item> items(1);
    items[0].name = "a.txt";
    items[0].data = text("aaa");
    zip_archive* a = open(build_zip(items).bytes);
    ASSERT_NE(a, nullptr);
    zip_entry e;
    Bytes buf(16);
    EXPECT_EQ(zip_get_entry(nullptr, 0, &e), (uint32_t)ZIPR_ARGS);
    EXPECT_EQ(zip_unzip(nullptr, 0, buf.data(), 16, ZIP_TARGET_MEMORY), (uint32_t)ZIPR_ARGS);
    EXPECT_EQ(zip_unzip_to_handle(nullptr, 0, 1), (uint32_t)ZIPR_ARGS);
    EXPECT_EQ(zip_last_error, (uint32_t)ZIPR_ARGS);
    EXPECT_EQ(zip_find_entry(nullptr, "a.txt", 0, nullptr, nullptr), (uint32_t)ZIPR_ARGS);
    // An archive object of another kind that shares the reader of a. The calls must refuse it by
    // its first member.
    zip_archive other = {2, a->reader};
    EXPECT_EQ(zip_get_entry(&other, 0, &e), (uint32_t)ZIPR_WRONG_MODE);
    EXPECT_EQ(zip_unzip(&other, 0, buf.data(), 16, ZIP_TARGET_MEMORY), (uint32_t)ZIPR_WRONG_MODE);
    EXPECT_EQ(zip_unzip_to_handle(&other, 0, 1), (uint32_t)ZIPR_WRONG_MODE);
    EXPECT_EQ(zip_find_entry(&other, "a.txt", 0, nullptr, nullptr), (uint32_t)ZIPR_WRONG_MODE);
    // Had it released the shared reader, the calls on a below and the close in TearDown would be
    // using freed memory.
    zip_close(&other);  // refused: not an archive opened for reading
    EXPECT_EQ(zip_get_entry(a, 0, nullptr), (uint32_t)ZIPR_ARGS);
    for (int32_t kind : {0, 4, -1})
        EXPECT_EQ(zip_unzip(a, 0, buf.data(), 16, kind), (uint32_t)ZIPR_ARGS) << kind;
    // A null target gives ZIPR_ARGS for memory but ZIPR_NO_FILE for a handle below.
    EXPECT_EQ(zip_unzip(a, 0, nullptr, 16, ZIP_TARGET_MEMORY), (uint32_t)ZIPR_ARGS);
    EXPECT_EQ(zip_unzip(a, 0, buf.data(), 0, ZIP_TARGET_MEMORY), (uint32_t)ZIPR_ARGS);
    EXPECT_EQ(zip_unzip(a, 0, nullptr, 0, ZIP_TARGET_HANDLE), (uint32_t)ZIPR_NO_FILE);
    EXPECT_EQ(zip_unzip_to_handle(a, 0, -1), (uint32_t)ZIPR_NO_FILE);
    // A valid descriptor that cannot be written to, so the failure appears as a write error and
    // not as a bad handle.
    int ro = ::open("/dev/null", O_RDONLY);
    EXPECT_EQ(zip_unzip_to_handle(a, 0, ro), (uint32_t)ZIPR_WRITE);
    close(ro);
    // The caller's handle stays open and positioned after the data.
    int out = memfd_create("out", 0);
    EXPECT_EQ(write(out, "head:", 5), 5);
    EXPECT_EQ(zip_unzip_to_handle(a, 0, out), (uint32_t)ZIPR_OK);
    // Lands directly after the data only if the call neither closed nor moved the descriptor; the
    // earlier "head:" shows that writing began at the current position.
    EXPECT_EQ(write(out, ":tail", 5), 5);
    EXPECT_TRUE(read_fd(out) == text("head:aaa:tail"));
    close(out);
}

TEST_F(ZipTest, ArchivesMadeWithTheZipProgram)
{
    std::string lines;
    // Has to reproduce exactly what was packed into the stored archive, as do pattern and noise;
    // changing one of these generators breaks the comparison.
    for (int i = 0; i < 3000; i++)
        lines += "line " + std::to_string(i) + "\n";
    struct Want {
        const char* name;
        Bytes data;
        bool folder;
    };
    // Listed in archive order, since the loop below uses the same index for both.
    const std::vector<Want> all = {
        {"hello.txt", text("Hello from inside an archive.\n"), false},
        {"data/bytes.bin", pattern(70000), false},
        {"data/noise.bin", noise(50000), false},
        {"data/", {}, true},
        {"data/empty/", {}, true},
        {"store/plain.txt", text(lines), false},
    };
    const uint64_t made = filetime(2021, 3, 4, 5, 6, 8);

    zip_archive* a = open_file("made.zip", nullptr);
    ASSERT_NE(a, nullptr);
    zip_entry e;
    ASSERT_EQ(zip_get_entry(a, -1, &e), (uint32_t)ZIPR_OK);
    ASSERT_EQ(e.index, 6);
    for (int32_t i = 0; i < 6; i++) {
        SCOPED_TRACE(all[i].name);
        ASSERT_EQ(zip_get_entry(a, i, &e), (uint32_t)ZIPR_OK);
        EXPECT_STREQ(e.name, all[i].name);
        EXPECT_EQ((e.attr & ZIP_ATTR_FOLDER) != 0, all[i].folder);
        EXPECT_EQ(e.unc_size, (int32_t)all[i].data.size());
        EXPECT_EQ(e.mtime, made);
        EXPECT_EQ(e.ctime, made);
        Bytes got;
        EXPECT_EQ(to_memory(a, i, &got), (uint32_t)ZIPR_OK);
        EXPECT_TRUE(got == all[i].data);
        // The files in "data/" come before the entry of that folder, so extraction has to create
        // the folder itself and later accept that it already exists.
        EXPECT_EQ(zip_unzip(a, i, e.name, 0, ZIP_TARGET_NAME), (uint32_t)ZIPR_OK);
        if (!all[i].folder) {
            EXPECT_TRUE(test_read_file(dir + all[i].name) == all[i].data);
        }
    }
    EXPECT_TRUE(std::filesystem::is_directory(dir + "data/empty"));
    int32_t index = -1;
    EXPECT_EQ(zip_find_entry(a, "DATA/NOISE.BIN", 1, &index, &e), (uint32_t)ZIPR_OK);
    EXPECT_EQ(index, 2);

    zip_archive* c = open_file("made_crypt.zip", "zelvane pw");
    ASSERT_NE(c, nullptr);
    zip_archive* wrong = open_file("made_crypt.zip", "zelvane px");
    ASSERT_NE(wrong, nullptr);
    // The encrypted archive has no folder entries; this maps each of its indexes to the matching
    // row above, so index 3 is "store/plain.txt".
    const int in_crypt[] = {0, 1, 2, 5};
    for (int32_t i = 0; i < 4; i++) {
        const Want& w = all[in_crypt[i]];
        SCOPED_TRACE(w.name);
        Bytes got;
        EXPECT_EQ(to_memory(c, i, &got), (uint32_t)ZIPR_OK);
        EXPECT_TRUE(got == w.data);
        EXPECT_EQ(to_handle(c, i, &got), (uint32_t)ZIPR_OK);
        EXPECT_TRUE(got == w.data);
        Bytes buf(100);
        // The small buffer is enough, because the password is refused before any data would be
        // delivered.
        EXPECT_EQ(zip_unzip(wrong, i, buf.data(), 100, ZIP_TARGET_MEMORY), (uint32_t)ZIPR_PASSWORD);
    }
}

}  // namespace

// A handle on a folder, on a FIFO or on a file longer than an archive can be
// (sparse) is refused with a log line before anything is read.
TEST(ReadersRefuse, ZipArchiveHandles)
{
    // mkdtemp writes the chosen name over the six X characters, so this must be a writable array
    // and not a pointer to a literal.
    char folder[] = "/tmp/zelvane-zip-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string fifo = std::string(folder) + "/fifo", big = std::string(folder) + "/big";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    int fd = open(big.c_str(), O_CREAT | O_RDWR | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    // One byte above the limit. The file is extended without writing data, so it takes up almost
    // no disk space.
    ASSERT_EQ(ftruncate(fd, (off_t)ZIP_MAX_ARCHIVE + 1), 0);
    // The FIFO is opened without blocking, as a plain read-only open would wait for a writer that
    // never comes.
    struct {
        const char* what;
        int fd;
        const char* line;
    } cases[] = {
        {"folder", open(folder, O_RDONLY | O_DIRECTORY), "zip: archive handle refused: it is not a regular file"},
        {"fifo", open(fifo.c_str(), O_RDONLY | O_NONBLOCK), "zip: archive handle refused: it is not a regular file"},
        {"big", fd, "zip: archive handle refused: it is too large"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_GE(c.fd, 0);
        // Set up before the call, so that the refusal's log line is caught.
        LogCapture log;
        zip_last_error = 12345;
        EXPECT_EQ(zip_open_handle(c.fd, nullptr), nullptr);
        EXPECT_EQ(zip_last_error, (uint32_t)ZIPR_NO_FILE);
        const std::vector<std::string> lines = log.lines();
        // The line must appear exactly once, so a repeated message fails just as an absent one
        // does.
        EXPECT_EQ(std::count(lines.begin(), lines.end(), c.line), 1);
        close(c.fd);
    }
    std::filesystem::remove_all(folder);
}
