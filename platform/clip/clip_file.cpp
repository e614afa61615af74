// The file behind a clip handle, read for FFmpeg through our own reader:
// a regular file, read no further than the size the open found, and read
// no more once its bytes are no longer the ones the open read.
//
// A file may change while it plays. One that only grows (a recording in
// progress, a copy still arriving) or is only touched, or has its own bytes
// written over it in place (a sync tool), still holds the stream the open
// read: it plays on, up to the length the open found. One cut shorter, or
// written over by another clip, does not: its index, its key frames' places
// and its pictures are another stream's, and the handle gives no more
// frames. They are told apart by the bytes: when the file's size or time
// of change is not the one checked last, a few blocks the open read (the
// file's start, its end, the places the open sought to, such as an index,
// and some spread between) are read again and compared with what they were
// at the open. A recorder that finishes rewrites its file's header (its
// sizes, duration, metadata) in the containers it records to (Matroska and
// WebM, AVI, FLV): once the open's scan knows where the stream's packets
// begin, the header, where it ends before them, is left out of the check,
// and the block where it ends is sampled in its stead. Nothing else is
// left out: a transport or program stream is read again from its first
// byte, and whatever lies before its first packet is read as the stream;
// the block where that packet begins is sampled too (another clip of the
// same coding is alike up to within it).
// A header read again (a demuxer made anew) must end where it ended at the
// open, so another clip's packets never lie in it. A file written over from
// its start shows it there at once. The check is made after every read, so
// bytes read while the file was changing are never given.
#include "platform/clip/clip_internal.h"
#include "platform/plat_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

// A file's size and the time of its last change, in nanoseconds.
static void file_state(const struct stat& st, int64_t* size, int64_t* changed_ns)
{
    *size = (int64_t)st.st_size;
    *changed_ns = (int64_t)st.st_mtim.tv_sec * 1000000000 + st.st_mtim.tv_nsec;
}

// Reads up to n bytes at `at`, through interruptions; what pread gives.
static ssize_t read_at(int fd, uint8_t* buf, int64_t n, int64_t at)
{
    for (;;) {
        const ssize_t r = pread(fd, buf, (size_t)n, (off_t)at);
        if (r >= 0 || errno != EINTR)
            return r;
    }
}

// Reads n bytes at `at` into `to`, all of them before the open's size;
// false when they cannot be.
static bool bytes_at(const clip_file& f, int64_t at, uint8_t* to, int64_t n)
{
    if (at < 0 || n > f.size - at)
        return false;
    int64_t got = 0;
    while (got < n) {
        const ssize_t r = read_at(f.fd, to + got, n - got, at + got);
        if (r <= 0)
            return false;
        got += r;
    }
    return true;
}

// Reads the block at `at` (up to the open's size) into `block`: how many
// bytes it has, -1 when it cannot be read whole.
static int64_t block_read(const clip_file& f, int64_t at, uint8_t* block)
{
    const int64_t n = std::min<int64_t>(CLIP_SAMPLE_BYTES, f.size - at);
    return bytes_at(f, at, block, n) ? n : -1;
}

// The headers a recorder rewrites, each read as far as where it ends: the
// place, 0 where the file's start is not such a header or it does not end
// within CLIP_HEADER_MAX.

// A Matroska number at `at` (an element's ID, with its length marker, or
// its size, without: UINT64_MAX a size left unknown, as a live stream's
// segment's): its value and length; false when it cannot be read.
static bool ebml_number(const clip_file& f, int64_t at, bool id, uint64_t* value, int* length)
{
    uint8_t b[8];
    if (!bytes_at(f, at, b, 1) || !b[0])
        return false;
    int n = 1;
    while (!(b[0] & (0x80 >> (n - 1))))
        n++;
    if ((id && n > 4) || !bytes_at(f, at, b, n))
        return false;
    uint64_t v = id ? b[0] : b[0] & (0xFF >> n);
    bool ones = v == (0xFFu >> n);
    for (int i = 1; i < n; i++) {
        v = v << 8 | b[i];
        ones = ones && b[i] == 0xFF;
    }
    *value = !id && ones ? UINT64_MAX : v;
    *length = n;
    return true;
}

// Matroska and WebM: the EBML header, then the segment's elements up to
// its first cluster (the seek head, the segment's information, tracks,
// tags, room left for the cues).
static int64_t matroska_header_end(const clip_file& f)
{
    const uint64_t ebml = 0x1A45DFA3, segment = 0x18538067, cluster = 0x1F43B675;
    bool in_segment = false;
    for (int64_t at = 0; at < CLIP_HEADER_MAX;) {
        uint64_t id = 0, size = 0;
        int id_length = 0, size_length = 0;
        if (!ebml_number(f, at, true, &id, &id_length) || !ebml_number(f, at + id_length, false, &size, &size_length))
            return 0;
        if (id == cluster && in_segment)
            return at;
        if ((at == 0) != (id == ebml))
            return 0;
        at += id_length + size_length;
        if (id == segment && !in_segment)
            in_segment = true;   // its elements follow
        else if (size <= (uint64_t)CLIP_HEADER_MAX)
            at += (int64_t)size;
        else
            return 0;
    }
    return 0;
}

static uint32_t le32(const uint8_t* b)
{
    return (uint32_t)b[0] | (uint32_t)b[1] << 8 | (uint32_t)b[2] << 16 | (uint32_t)b[3] << 24;
}

// AVI: the RIFF list's header, its header list and whatever lies before
// its list of data (`movi`), and that list's own header.
static int64_t avi_header_end(const clip_file& f)
{
    uint8_t b[12];
    if (!bytes_at(f, 0, b, 12) || memcmp(b, "RIFF", 4) || memcmp(b + 8, "AVI ", 4))
        return 0;
    for (int64_t at = 12; at < CLIP_HEADER_MAX;) {
        if (!bytes_at(f, at, b, 12))
            return 0;
        if (!memcmp(b, "LIST", 4) && !memcmp(b + 8, "movi", 4))
            return at + 12;
        const uint32_t size = le32(b + 4);
        at += 8 + (int64_t)size + (size & 1);
    }
    return 0;
}

// FLV: its header and its first tag, where that is the metadata (the
// duration and size a recorder writes when it finishes).
static int64_t flv_header_end(const clip_file& f)
{
    uint8_t b[16];
    if (!bytes_at(f, 0, b, 9) || memcmp(b, "FLV", 3))
        return 0;
    const int64_t at = (int64_t)b[5] << 24 | b[6] << 16 | b[7] << 8 | b[8];
    if (at < 9 || at > CLIP_HEADER_MAX || !bytes_at(f, at + 4, b, 11) || (b[0] & 0x1F) != 18)
        return 0;
    const int64_t end = at + 4 + 11 + (b[1] << 16 | b[2] << 8 | b[3]) + 4;
    return end <= CLIP_HEADER_MAX ? end : 0;
}

static int64_t header_end_of(const clip_file& f, int kind)
{
    const int64_t end = kind == CLIP_HEADER_MATROSKA ? matroska_header_end(f)
                        : kind == CLIP_HEADER_AVI    ? avi_header_end(f)
                        : kind == CLIP_HEADER_FLV    ? flv_header_end(f)
                                                     : 0;
    return end > 0 && end <= CLIP_HEADER_MAX && end < f.size ? end : 0;
}

// FNV-1a over n bytes.
static uint64_t hash_of(const uint8_t* b, int64_t n)
{
    uint64_t h = 0xCBF29CE484222325ull;
    for (int64_t i = 0; i < n; i++)
        h = (h ^ b[i]) * 0x100000001B3ull;
    return h;
}

// The hash of the block at `at`, of its bytes from the header's end on;
// false when it cannot be read whole.
static bool block_hash(const clip_file& f, int64_t at, uint64_t* hash)
{
    uint8_t block[CLIP_SAMPLE_BYTES];
    const int64_t n = block_read(f, at, block);
    if (n < 0)
        return false;
    const int64_t skip = std::clamp<int64_t>(f.header_end - at, 0, n);
    *hash = hash_of(block + skip, n - skip);
    return true;
}

// The block at `at` sampled, unless it is already or no room is left.
static void sample(clip_file& f, int64_t at)
{
    if (at < 0 || at >= f.size || f.sample_count >= CLIP_SAMPLES_MAX)
        return;
    for (int32_t i = 0; i < f.sample_count; i++)
        if (f.samples[i].at == at)
            return;
    clip_sample& s = f.samples[f.sample_count];
    if (block_hash(f, at, &s.hash)) {
        s.at = at;
        f.sample_count++;
    }
}

// Whether the file still holds the bytes the open read, checked again only
// when its size or time of change is not the one checked last. The file
// stat'ed before its blocks are read: a change while they are read shows
// as another time at the next check.
static bool holds(clip_file& f)
{
    struct stat st;
    int64_t size = -1, changed_ns = -1;
    if (fstat(f.fd, &st) != 0)
        return false;
    file_state(st, &size, &changed_ns);
    if (size == f.seen_size && changed_ns == f.seen_ns)
        return true;
    if (size < f.size)
        return false;   // cut: bytes the open read are gone
    for (int32_t i = 0; i < f.sample_count; i++) {
        uint64_t h = 0;
        if (!block_hash(f, f.samples[i].at, &h) || h != f.samples[i].hash)
            return false;
    }
    f.seen_size = size;
    f.seen_ns = changed_ns;
    return true;
}

// Whether the clip's file still holds the open's bytes; the handle refused
// (PLAT_CLIP_CHANGED) when not.
static bool file_holds(plat_clip* c)
{
    if (c->refused == PLAT_CLIP_CHANGED)
        return false;
    if (holds(c->file))
        return true;
    clip_refuse(c, PLAT_CLIP_CHANGED);
    return false;
}

int clip_file_open(clip_file* f, const char* path)
{
    *f = clip_file{};
    f->fd = path ? plat_file_open_read(path) : -1;
    struct stat st;
    if (f->fd < 0 || fstat(f->fd, &st) != 0) {
        clip_file_close(f);
        return -1;
    }
    file_state(st, &f->size, &f->changed_ns);
    f->seen_size = f->size;
    f->seen_ns = f->changed_ns;
    // Its start and end, and blocks spread between; the places the open
    // seeks to are added as it seeks (clip_file_seek).
    const int64_t last = f->size > CLIP_SAMPLE_BYTES ? f->size - CLIP_SAMPLE_BYTES : 0;
    sample(*f, 0);
    sample(*f, last);
    for (int32_t i = 1; i <= CLIP_SAMPLES_SPREAD; i++)
        sample(*f, f->size / (CLIP_SAMPLES_SPREAD + 1) * i / CLIP_SAMPLE_BYTES * CLIP_SAMPLE_BYTES);
    return 0;
}

void clip_file_close(clip_file* f)
{
    if (f->fd >= 0)
        close(f->fd);
    f->fd = -1;
}

void clip_file_opened(plat_clip* c, int kind, int64_t first)
{
    clip_file& f = c->file;
    f.opened = 1;
    if (c->refused == PLAT_CLIP_CHANGED)
        return;
    // A header is left out where a recorder rewrites it, it is small, and
    // the stream's packets follow it: the block where it ends is sampled.
    // Elsewhere nothing is left out, and the block where the stream's
    // packets begin is sampled: a stream of the same coding shares its
    // first bytes with the clip up to within its first picture (a transport
    // stream's other packets before it, its tables), none of the blocks
    // sampled may lie where they differ, and a stream read again from its
    // start shows another clip's pictures written there.
    int64_t begin = header_end_of(f, kind);
    if (first < begin)
        begin = 0;
    const int64_t at = begin > 0 ? begin : first;
    if (at <= 0 || at >= f.size)
        return;
    // That block is taken first, then every block sampled is found to be
    // the open's (read once: its hash whole, and of its bytes past the
    // header). A file changed before the first is hashed shows in the
    // others.
    clip_sample kept[CLIP_SAMPLES_MAX];
    int32_t count = 0;
    kept[count].at = at;
    f.header_end = begin;
    bool same = block_hash(f, at, &kept[count++].hash);
    f.header_end = 0;
    for (int32_t i = 0; same && i < f.sample_count; i++) {
        const clip_sample& s = f.samples[i];
        uint8_t block[CLIP_SAMPLE_BYTES];
        const int64_t n = block_read(f, s.at, block);
        same = n >= 0 && hash_of(block, n) == s.hash;
        if (!same)
            break;
        // Blocks wholly within the header are dropped; one the header's end
        // cuts is hashed from there.
        const int64_t skip = std::clamp<int64_t>(begin - s.at, 0, n);
        if (skip < n && s.at != at && count < CLIP_SAMPLES_MAX)
            kept[count++] = clip_sample{s.at, hash_of(block + skip, n - skip)};
    }
    if (!same) {
        clip_refuse(c, PLAT_CLIP_CHANGED);
        return;
    }
    std::copy(kept, kept + count, f.samples);
    f.sample_count = count;
    f.header_end = begin;
    f.header_kind = begin > 0 ? kind : CLIP_HEADER_NONE;
}

// Whether a header read again still ends where it ended at the open; the
// handle refused (PLAT_CLIP_CHANGED) when not. A recorder rewrites its
// header in place, the same size: one that ends elsewhere is another
// clip's, whose packets may lie where the open's header was.
static bool header_holds(plat_clip* c)
{
    if (header_end_of(c->file, c->file.header_kind) == c->file.header_end)
        return true;
    clip_refuse(c, PLAT_CLIP_CHANGED);
    return false;
}

int clip_file_read(void* opaque, uint8_t* buf, int size)
{
    plat_clip* c = (plat_clip*)opaque;
    clip_file& f = c->file;
    if (c->refused == PLAT_CLIP_CHANGED)
        return AVERROR(EIO);
    const int64_t n = std::min<int64_t>(size, f.size - f.pos);
    if (n <= 0)
        return AVERROR_EOF;
    const ssize_t r = read_at(f.fd, buf, n, f.pos);
    if (r < 0)
        return AVERROR(errno);
    if (r == 0) {
        // The file ends before the size the open found: it was cut.
        clip_refuse(c, PLAT_CLIP_CHANGED);
        return AVERROR(EIO);
    }
    // A read of the header after the open is the demuxer made anew (or a
    // seek to the file's start): it must be the open's header still.
    if (!file_holds(c) || (f.pos < f.header_end && !header_holds(c)))
        return AVERROR(EIO);
    f.pos += r;
    return (int)r;
}

int64_t clip_file_seek(void* opaque, int64_t offset, int whence)
{
    plat_clip* c = (plat_clip*)opaque;
    clip_file& f = c->file;
    if (c->refused == PLAT_CLIP_CHANGED)
        return AVERROR(EIO);
    if (whence & AVSEEK_SIZE)
        return f.size;
    int64_t to = offset;
    switch (whence & ~AVSEEK_FORCE) {
    case SEEK_SET:
        break;
    case SEEK_CUR:
        to = f.pos + offset;
        break;
    case SEEK_END:
        to = f.size + offset;
        break;
    default:
        return AVERROR(EINVAL);
    }
    if (to < 0)
        return AVERROR(EINVAL);
    // A place the open seeks to (a container's index, its key frames'
    // table) is read by it: a few of them are sampled too.
    if (!f.opened && to > 0 && f.seek_samples < CLIP_SAMPLE_SEEKS && to < f.size) {
        const int32_t had = f.sample_count;
        sample(f, to);
        f.seek_samples += f.sample_count > had;
    }
    f.pos = to;
    return to;
}
