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
// sizes, duration, metadata): once the open's scan knows where the
// stream's packets begin, the bytes before are left out of the check, and
// the block where they begin is sampled in their stead. A file written
// over from its start shows it there at once. The check is made after
// every read, so bytes read while the file was changing are never given.
#include "platform/clip/clip_internal.h"
#include "platform/plat_file.h"

#include <algorithm>
#include <cerrno>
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

// Reads the block at `at` (up to the open's size) into `block`: how many
// bytes it has, -1 when it cannot be read whole.
static int64_t block_read(const clip_file& f, int64_t at, uint8_t* block)
{
    const int64_t n = std::min<int64_t>(CLIP_SAMPLE_BYTES, f.size - at);
    int64_t got = 0;
    while (got < n) {
        const ssize_t r = read_at(f.fd, block + got, n - got, at + got);
        if (r <= 0)
            return -1;
        got += r;
    }
    return n;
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

void clip_file_opened(plat_clip* c, int64_t begin)
{
    clip_file& f = c->file;
    f.opened = 1;
    // A header is left out where it is small and packets follow it.
    if (begin <= 0 || begin > CLIP_HEADER_MAX || begin >= f.size || c->refused == PLAT_CLIP_CHANGED)
        return;
    // The block where the packets begin is taken first, then every block
    // sampled is found to be the open's (read once: its hash whole, and of
    // its bytes past the header). A file changed before the first is hashed
    // shows in the others.
    clip_sample kept[CLIP_SAMPLES_MAX];
    int32_t count = 0;
    kept[count].at = begin;
    f.header_end = begin;
    bool same = block_hash(f, begin, &kept[count++].hash);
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
        if (skip < n && s.at != begin && count < CLIP_SAMPLES_MAX)
            kept[count++] = clip_sample{s.at, hash_of(block + skip, n - skip)};
    }
    if (!same) {
        clip_refuse(c, PLAT_CLIP_CHANGED);
        return;
    }
    std::copy(kept, kept + count, f.samples);
    f.sample_count = count;
    f.header_end = begin;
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
    if (!file_holds(c))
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
