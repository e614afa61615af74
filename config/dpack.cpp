#include "config/dpack.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include "app/engine_state.h"
#include "app/log.h"
#include "app/mem.h"
#include "config/dpack_mark.h"
#include "config/picture_load.h"
#include "config/tga.h"
#include "platform/plat_endian.h"
#include "platform/plat_file.h"

dpack_directory_rec dpack_directory;

namespace {

// The pack's file stays open from start-up on. Every entry is then read from
// the very file whose directory was loaded, even when the path is replaced on
// disk later (by a rename, or removed), and a read needs no open, checks or
// close. pread leaves the descriptor's position alone, so any thread may read
// through it.
struct kept_pack_file {
    int fd = -1;
    char path[PLAT_PATH_MAX] = "";
};

kept_pack_file kept_pack;

}  // namespace

// The kept descriptor when `path` names the pack's file, else -1.
static int kept_pack_fd(const char* path)
{
    return kept_pack.fd >= 0 && strcmp(path, kept_pack.path) == 0 ? kept_pack.fd : -1;
}

// Forgets the directory and closes the pack's file.
static void dpack_reset()
{
    if (kept_pack.fd >= 0)
        plat_file_close(kept_pack.fd);
    kept_pack = kept_pack_file{};
    memset(&dpack_directory, 0, sizeof dpack_directory);
}

// A deflate stream never grows its data more than about 1032 times, so an
// entry announcing more than this is damaged.
#define DPACK_MAX_RATIO 1032

int dpack_lower_name(const char* name, char out[DPACK_NAME_LEN])
{
    size_t n = name ? strlen(name) : DPACK_NAME_LEN;
    if (n >= DPACK_NAME_LEN)
        return 0;
    for (size_t i = 0; i <= n; i++) {
        char c = name[i];
        out[i] = c >= 'A' && c <= 'Z' ? (char)(c - 'A' + 'a') : c;
    }
    return 1;
}

int dpack_find_entry(const char* name)
{
    if (!name)
        return -1;
    for (int32_t i = 0; i < dpack_directory.count; i++)
        if (strcmp(dpack_directory.names[i], name) == 0)
            return i;
    return -1;
}

int32_t dpack_list_folder(const char* folder, const char* ext, void* context,
                          void (*fn)(void* context, const char* name))
{
    const size_t folder_len = folder ? strlen(folder) : 0;
    const size_t ext_len = ext ? strlen(ext) : 0;
    int32_t listed = 0;
    for (int32_t i = 0; folder && ext && i < dpack_directory.count; i++) {
        const char* name = dpack_directory.names[i];
        const size_t n = strnlen(name, DPACK_NAME_LEN);
        // A name of its own before the extension, and no folder below.
        if (n <= folder_len + ext_len || memcmp(name, folder, folder_len) != 0 ||
            memcmp(name + n - ext_len, ext, ext_len) != 0 || memchr(name + folder_len, '\\', n - folder_len) ||
            dpack_directory.distances[i] == 0)
            continue;
        fn(context, name + folder_len);
        listed++;
    }
    return listed;
}

int32_t dpack_find_offset(const char* name)
{
    int i = dpack_find_entry(name);
    return i < 0 ? 0 : dpack_directory.distances[i];
}

int32_t dpack_find_size(const char* name)
{
    int i = dpack_find_entry(name);
    return i < 0 ? -1 : dpack_directory.sizes[i];
}

// ---- start-up --------------------------------------------------------------

enum { CANDIDATE_OK = 0, CANDIDATE_NOT_A_PACK = 1, CANDIDATE_FAILED = -1 };

// Checks one candidate file and loads its directory. A file that does not
// carry the banners is "not a pack"; one that does but fails a check is
// "failed". `separate` selects the messages of the separate pack file.
static int dpack_try(const char* path, bool separate)
{
    dpack_directory_rec& d = dpack_directory;
    int fd = plat_file_open_read(path);
    if (fd < 0)
        return CANDIDATE_NOT_A_PACK;
    int result = CANDIDATE_FAILED;
    const char* message = "datapack crc";
    uint8_t trailer[DPACK_TRAILER_LEN];
    uint8_t head[DPACK_BANNER_LEN];
    uint8_t* dir = nullptr;
    int64_t length = plat_file_length(fd);
    int64_t span = 0, pos = 0, entries = 0;
    int32_t count = 0;
    uint32_t check = DPACK_CHECK_SEED;
    int64_t total = 0;

    if (length < DPACK_TRAILER_LEN || plat_file_read_at(fd, length - DPACK_TRAILER_LEN, trailer, sizeof trailer) != 0 ||
        trailer[12] < DPACK_VERSION || memcmp(trailer + 13, DPACK_BANNER, DPACK_BANNER_LEN) != 0) {
        result = CANDIDATE_NOT_A_PACK;
        message = "datapack version";
        goto done;
    }
    d.check = plat_get_le32(trailer);
    span = plat_get_le32(trailer + 8) ^ DPACK_SPAN_MASK;
    pos = length - span;
    if (span < DPACK_FIXED_LEN || span > length || plat_file_read_at(fd, pos, head, sizeof head) != 0 ||
        memcmp(head, DPACK_BANNER, DPACK_BANNER_LEN) != 0) {
        result = CANDIDATE_NOT_A_PACK;
        message = "datapack header";
        goto done;
    }
    // From here on the file is a pack: every failure is a failed check.
    if (length > INT32_MAX)
        goto done;
    d.file_length = (int32_t)length;
    count = (int32_t)(plat_get_le32(trailer + 4) ^ DPACK_COUNT_MASK);
    if (count < 0 || count > DPACK_MAX_ENTRIES || DPACK_FIXED_LEN + (int64_t)DPACK_DIR_ENTRY_LEN * count > span)
        goto done;
    entries = span - DPACK_FIXED_LEN - (int64_t)DPACK_DIR_ENTRY_LEN * count;
    // Bring the entries into the system's file cache for the first reads.
    posix_fadvise(fd, (off_t)(pos + DPACK_BANNER_LEN), (off_t)entries, POSIX_FADV_WILLNEED);

    dir = (uint8_t*)malloc((size_t)DPACK_RESERVED_LEN + (size_t)DPACK_DIR_ENTRY_LEN * count);
    if (!dir ||
        plat_file_read_at(fd, pos + DPACK_BANNER_LEN + entries, dir,
                          (size_t)DPACK_RESERVED_LEN + (size_t)DPACK_DIR_ENTRY_LEN * count) != 0)
        goto done;
    for (int32_t i = 0; i < count; i++) {
        const uint8_t* rec = dir + DPACK_RESERVED_LEN + (size_t)DPACK_DIR_ENTRY_LEN * i;
        char* name = d.names[i];
        for (int k = 0; k < DPACK_NAME_LEN; k++) {
            char c = (char)(rec[k] ^ dpack_name_mask(k));
            name[k] = c >= 'A' && c <= 'Z' ? (char)(c - 'A' + 'a') : c;
        }
        name[DPACK_NAME_LEN - 1] = 0;
        uint32_t size = plat_get_le32(rec + DPACK_NAME_LEN) ^ dpack_size_mask(i);
        uint8_t flag = (uint8_t)(rec[DPACK_NAME_LEN + 4] ^ DPACK_FLAG_MASK);
        check = dpack_check_step(check, size, flag);
        // Every entry holds at least its header, and the entries fill their
        // area exactly.
        if (size < DPACK_ENTRY_HEADER_LEN || size > INT32_MAX)
            goto done;
        total += size;
        d.sizes[i] = (int32_t)size;
        d.flags[i] = flag;
    }
    if (check != d.check || total != entries)
        goto done;
    {
        int64_t r = DPACK_TAIL_LEN + (int64_t)DPACK_DIR_ENTRY_LEN * count;
        for (int32_t i = count - 1; i >= 0; i--) {
            r += d.sizes[i];
            d.distances[i] = (int32_t)r;
        }
    }
    d.count = count;
    result = CANDIDATE_OK;
    kept_pack.fd = fd;
    snprintf(kept_pack.path, sizeof kept_pack.path, "%s", path);
    fd = -1;

done:
    free(dir);
    plat_file_close(fd);
    if (result != CANDIDATE_OK) {
        memset(d.names, 0, sizeof d.names);
        d.count = 0;
        d.check = 0;
        d.file_length = 0;
    }
    if (result == CANDIDATE_FAILED || (result == CANDIDATE_NOT_A_PACK && separate)) {
        log_msg("%s", message);
        return CANDIDATE_FAILED;
    }
    return result;
}

static void dpack_set_path(const char* path)
{
    snprintf(dpack_directory.path, sizeof dpack_directory.path, "%s", path);
}

int32_t dpack_init_file(const char* program_file)
{
    dpack_reset();
    if (program_file && strlen(program_file) < sizeof dpack_directory.path) {
        dpack_set_path(program_file);
        int r = dpack_try(program_file, false);
        if (r != CANDIDATE_NOT_A_PACK)
            return r;
    }

    // The separate pack next to the program.
    char separate[PLAT_PATH_MAX];
    const char* slash = program_file ? strrchr(program_file, '/') : nullptr;
    int dir_len = slash ? (int)(slash - program_file + 1) : 0;
    if (snprintf(separate, sizeof separate, "%.*s%s", dir_len, program_file, "zelvane.dat") >= (int)sizeof separate)
        separate[0] = 0;
    int fd = separate[0] ? plat_file_open_read(separate) : -1;
    if (fd < 0) {
        // Loose files under "dat/"; without them the show has no data at all.
        dpack_directory.path[0] = 0;
        struct stat st;
        if (stat("dat", &st) != 0 || !S_ISDIR(st.st_mode))
            log_msg("no data pack found");
        return 0;
    }
    plat_file_close(fd);
    dpack_set_path(separate);
    return dpack_try(separate, true) == CANDIDATE_OK ? 0 : -1;
}

int32_t dpack_init(char* program_path)
{
    // The text as the command line gives it: "C:\x y\z.exe" -> C:\x y\z.exe.
    if (program_path) {
        char* p = program_path[0] == '"' ? program_path + 1 : program_path;
        size_t n = strcspn(p, "\"");
        memmove(program_path, p, n);
        program_path[n] = 0;
    }
    // The program file itself is found through the system, not through the
    // text, which may name anything.
    char self[PLAT_PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    const char* file = program_path;
    if (n > 0) {
        self[n] = 0;
        file = self;
    }
    // A program built with its pack must still end with exactly that pack:
    // anything else is a damaged program, never a show without its data.
    dpack_damage[0] = 0;
    const dpack_mark_rec mark = dpack_mark_read();
    if (mark.carries) {
        dpack_reset();
        if (dpack_mark_check(file, mark, dpack_damage, sizeof dpack_damage) != 0)
            return -1;
        if (dpack_init_file(file) != 0 || strcmp(dpack_directory.path, file) != 0) {
            snprintf(dpack_damage, sizeof dpack_damage, "%s", "its data pack fails its checks");
            return -1;
        }
        return 0;
    }
    return dpack_init_file(file);
}

// ---- reading entries -------------------------------------------------------

// The entry at a distance from the end of the pack file, by name for the
// messages.
static const char* entry_name(const char* path, int32_t distance)
{
    if (strcmp(path, dpack_directory.path) == 0)
        for (int32_t i = 0; i < dpack_directory.count; i++)
            if (dpack_directory.distances[i] == distance)
                return dpack_directory.names[i];
    return "?";
}

namespace {

// One inflate stream a thread, made at its first entry and reset for each
// later one: zlib's state and its 32 KB window are allocated once, not for
// every entry read.
struct thread_inflater {
    z_stream stream{};
    bool ready = false;
    ~thread_inflater()
    {
        if (ready)
            inflateEnd(&stream);
    }
};

thread_local thread_inflater inflater;

}  // namespace

// zlib's uncompress() over the thread's stream: the same results, the same
// length in *dest_len.
static int inflate_entry(Bytef* dest, uLongf* dest_len, const Bytef* source, uLong source_len)
{
    z_stream& s = inflater.stream;
    int err = inflater.ready ? inflateReset(&s) : inflateInit(&s);
    if (err != Z_OK)
        return err;
    inflater.ready = true;
    const uInt max = (uInt)-1;
    uLong len = source_len, left;
    Byte buf[1];
    if (*dest_len) {
        left = *dest_len;
        *dest_len = 0;
    } else {
        left = 1;
        dest = buf;
    }
    s.next_in = (z_const Bytef*)source;
    s.avail_in = 0;
    s.next_out = dest;
    s.avail_out = 0;
    do {
        if (s.avail_out == 0) {
            s.avail_out = left > (uLong)max ? max : (uInt)left;
            left -= s.avail_out;
        }
        if (s.avail_in == 0) {
            s.avail_in = len > (uLong)max ? max : (uInt)len;
            len -= s.avail_in;
        }
        err = inflate(&s, Z_NO_FLUSH);
    } while (err == Z_OK);
    if (dest != buf)
        *dest_len = s.total_out;
    else if (s.total_out && err == Z_BUF_ERROR)
        left = 1;
    return err == Z_STREAM_END                            ? Z_OK
           : err == Z_NEED_DICT                           ? Z_DATA_ERROR
           : err == Z_BUF_ERROR && left + s.avail_out != 0 ? Z_DATA_ERROR
                                                          : err;
}

// The first bytes of an entry, read in one call: an entry that fits (most
// scripts and lists do) takes a single read for its header and its data.
struct entry_start {
    uint8_t bytes[4096];
    size_t have;
};

static void entry_start_read(int fd, int64_t pos, size_t stored_size, entry_start* start)
{
    const size_t want = stored_size < sizeof start->bytes ? stored_size : sizeof start->bytes;
    ssize_t got;
    do
        got = pread(fd, start->bytes, want, (off_t)pos);
    while (got < 0 && errno == EINTR);
    start->have = got > 0 ? (size_t)got : 0;
}

// `len` bytes from `at` on in the entry at `pos`: from its first bytes when
// they hold them, else from the file. 0, or -1 when the file ends before.
static int entry_read(int fd, int64_t pos, const entry_start& start, size_t at, void* out, size_t len)
{
    if (at + len <= start.have) {
        memcpy(out, start.bytes + at, len);
        return 0;
    }
    return plat_file_read_at(fd, pos + (int64_t)at, out, len);
}

// Reads and unpacks the entry at `distance` from the end of the file at
// `path`. With `counted` the buffers come from mem_alloc (zero-filled,
// counted), else from the plain heap. Returns the content followed by one 0
// byte, or null; *out_len gets its length. A damaged entry is reported with
// its name and what is wrong with it.
static uint8_t* dpack_unpack(const char* path, int32_t distance, int32_t stored_size, int32_t* out_len, bool counted)
{
    *out_len = 0;
    const int kept = kept_pack_fd(path);
    int fd = kept >= 0 ? kept : plat_file_open_read(path);
    if (fd < 0)
        return nullptr;
    uint8_t* packed = nullptr;
    uint8_t* out = nullptr;
    uint8_t header[DPACK_ENTRY_HEADER_LEN];
    // Offsets count from the file's end as it is now (a file changed in
    // place reads as before, and never outside).
    int64_t length = plat_file_length(fd);
    int64_t pos = length - distance;
    size_t packed_len = stored_size >= DPACK_ENTRY_HEADER_LEN ? (size_t)stored_size - DPACK_ENTRY_HEADER_LEN : 0;
    uint32_t n = 0;
    uLongf got = 0;
    int z = Z_OK;
    bool ok = false;
    const bool placed = stored_size >= DPACK_ENTRY_HEADER_LEN && distance >= stored_size && pos >= 0;
    entry_start start;
    start.have = 0;

    if (placed)
        entry_start_read(fd, pos, (size_t)stored_size, &start);
    if (!placed || entry_read(fd, pos, start, 0, header, sizeof header) != 0) {
        log_msg("datapack entry %s: cut short", entry_name(path, distance));
        goto done;
    }
    n = plat_get_le32(header) ^ DPACK_UNPACKED_MASK;
    if (n >= (uint32_t)INT32_MAX || (uint64_t)n > (uint64_t)packed_len * DPACK_MAX_RATIO) {
        log_msg("datapack entry %s: bad length %u", entry_name(path, distance), n);
        goto done;
    }
    if (counted ? !mem_alloc(&packed, packed_len, 1) : !(packed = (uint8_t*)malloc(packed_len ? packed_len : 1)))
        goto done;
    if (entry_read(fd, pos, start, DPACK_ENTRY_HEADER_LEN, packed, packed_len) != 0) {
        log_msg("datapack entry %s: cut short", entry_name(path, distance));
        goto done;
    }
    if (fd != kept)
        plat_file_close(fd);
    fd = -1;
    dpack_descramble(packed, (int32_t)packed_len);
    if (counted ? !mem_alloc(&out, (size_t)n + 1, 1) : !(out = (uint8_t*)malloc((size_t)n + 1)))
        goto done;
    got = n;
    // The content must fill exactly the length the entry announces.
    z = inflate_entry(out, &got, packed, (uLong)packed_len);
    if (z != Z_OK && z != Z_BUF_ERROR) {
        log_msg("datapack entry %s: inflate error (%s)", entry_name(path, distance), zError(z));
        goto done;
    }
    if (z == Z_BUF_ERROR || got != n) {
        log_msg("datapack entry %s: bad length %u", entry_name(path, distance), n);
        goto done;
    }
    out[n] = 0;
    ok = true;

done:
    if (fd != kept)
        plat_file_close(fd);
    free(packed);
    if (!ok) {
        free(out);
        return nullptr;
    }
    *out_len = (int32_t)n;
    return out;
}

uint8_t* pack_entry_read(const char* path, int32_t distance, int32_t stored_size, int32_t* out_size)
{
    return dpack_unpack(path, distance, stored_size, out_size, false);
}

// Unpacks an entry and decodes it as a picture: 0, or -1.
static int32_t pack_entry_decode(const char* path, int32_t distance, int32_t stored_size, picture* pic,
                                 int32_t (*decode)(const uint8_t*, size_t, picture*))
{
    int32_t len = 0;
    uint8_t* data = dpack_unpack(path, distance, stored_size, &len, false);
    if (!data)
        return -1;
    int32_t r = decode(data, (size_t)len, pic);
    free(data);
    return r;
}

int32_t pack_entry_read_tga(const char* path, int32_t distance, int32_t stored_size, picture* pic)
{
    int32_t r = pack_entry_decode(path, distance, stored_size, pic, tga_decode);
    if (r == 0)
        pic->format = 0;
    return r;
}

int32_t pack_entry_read_picture(const char* path, int32_t distance, int32_t stored_size, picture* pic)
{
    return pack_entry_decode(path, distance, stored_size, pic, stb_picture_decode);
}

// The end of a whole-file read: a failure frees the block and is reported,
// a success is counted. The length, or -1.
static int32_t read_done(const char* name, uint8_t** out, int32_t length, bool failed)
{
    if (failed) {
        free(*out);
        *out = nullptr;
        log_printf("FILEREAD ERROR: %s", name);
        error_flag.store(0);
        return -1;
    }
    loaded_bytes.fetch_add(length);
    return length;
}

int32_t dpack_log_refusal(const char* path, int32_t reason)
{
    if (reason == PLAT_FILE_NOT_REGULAR || reason == PLAT_FILE_TOO_LARGE)
        log_msg("File \"%s\" refused: it %s.", path ? path : "", plat_file_reason_text(reason));
    return reason;
}

int32_t dpack_read_within(int fd, const char* path, int64_t max_bytes, size_t spare, int count, uint8_t** out,
                          int64_t* length)
{
    *out = nullptr;
    *length = 0;
    int64_t seen = 0;
    const int32_t reason = fd >= 0 ? plat_file_check(fd, max_bytes, &seen) : PLAT_FILE_MISSING;
    if (reason != PLAT_FILE_TAKEN)
        return dpack_log_refusal(path, reason);
    if ((uint64_t)seen > SIZE_MAX - spare || !mem_alloc(out, (size_t)seen + spare, count))
        return PLAT_FILE_MISSING;
    const int64_t n = plat_file_read_upto(fd, *out, (size_t)seen);
    if (n < 0) {
        free(*out);
        *out = nullptr;
        return PLAT_FILE_MISSING;
    }
    // A file cut short leaves zeros after its content, as the spare bytes.
    *length = n;
    return PLAT_FILE_TAKEN;
}

// A whole loose file for dpack_read_file's callers: path names it in a
// refusal line, name in the failure line.
static int32_t read_open_within(int fd, const char* path, const char* name, int64_t max_bytes, uint8_t** out)
{
    error_flag.store(0);
    int64_t length = 0;
    const int64_t bound = max_bytes < INT32_MAX ? max_bytes : INT32_MAX - 1;
    const bool failed = dpack_read_within(fd, path, bound, 1, 1, out, &length) != PLAT_FILE_TAKEN;
    return read_done(name, out, failed ? 0 : (int32_t)length, failed);
}

int32_t dpack_read_loose(const char* name, uint8_t** out, int64_t max_bytes)
{
    error_flag.store(0);
    *out = nullptr;
    // The name as given: a full path keeps its case, a name under "dat/"
    // matches whatever its case.
    char path[PLAT_PATH_MAX] = "";
    int32_t reason = PLAT_FILE_MISSING;
    int fd = name && plat_path_resolve(name, path, sizeof path) == 0
                 ? plat_file_open_limited(path, max_bytes, nullptr, &reason)
                 : -1;
    dpack_log_refusal(path, reason);
    const int32_t n = read_open_within(fd, path, name, max_bytes, out);
    plat_file_close(fd);
    return n;
}

int32_t dpack_read_open_file(int fd, const char* name, uint8_t** out, int64_t max_bytes)
{
    return read_open_within(fd, name, name, max_bytes, out);
}

int32_t dpack_read_file(const char* name, uint8_t** out, uint8_t loose)
{
    error_flag.store(0);
    *out = nullptr;
    if (loose)
        return dpack_read_loose(name, out, DPACK_LOOSE_MAX_BYTES);
    char lower[DPACK_NAME_LEN];
    bool fits = dpack_lower_name(name, lower);
    int i = fits ? dpack_find_entry(lower) : -1;
    if (i < 0 || dpack_directory.distances[i] == 0) {
        log_printf("Datapack file not found: %s", fits ? lower : name);
        return -1;
    }
    int32_t length = 0;
    *out = dpack_unpack(dpack_directory.path, dpack_directory.distances[i], dpack_directory.sizes[i], &length, true);
    return read_done(name, out, length, !*out);
}

// ---- handles ---------------------------------------------------------------

enum { SOURCE_NONE, SOURCE_PATH, SOURCE_ENTRY };

// Where a name is served from: a path of its own (a name with ':'), a pack
// entry (its index), or "dat/" + the lower-case name (*missing set when its
// look-up showed nothing can be there).
static int dpack_source(const char* name, char* path, size_t path_size, int* entry, int* missing = nullptr)
{
    char lower[DPACK_NAME_LEN];
    if (!name || !dpack_lower_name(name, lower))
        return SOURCE_NONE;
    if (strchr(name, ':')) {
        // A full path in the notation of the show's data: kept as it is
        // written, but never climbing with "..".
        size_t n = strlen(name);
        if (n >= path_size)
            return SOURCE_NONE;
        for (size_t k = 0; k <= n; k++)
            path[k] = name[k] == '\\' ? '/' : name[k];
        for (const char* p = path; (p = strstr(p, "..")) != nullptr; p += 2)
            if ((p == path || p[-1] == '/') && (p[2] == '/' || p[2] == 0))
                return SOURCE_NONE;
        return SOURCE_PATH;
    }
    int i = dpack_find_entry(lower);
    if (i >= 0 && dpack_directory.distances[i] != 0) {
        *entry = i;
        return SOURCE_ENTRY;
    }
    int unused = 0;
    return plat_path_lookup_dat(lower, path, path_size, missing ? missing : &unused) == 0 ? SOURCE_PATH : SOURCE_NONE;
}

int32_t dpack_open_file(const char* name)
{
    return dpack_open_file_within(name, INT64_MAX);
}

int32_t dpack_open_file_within(const char* name, int64_t max_bytes, char* opened, size_t opened_size)
{
    error_flag.store(0);
    char path[PLAT_PATH_MAX];
    int entry = -1;
    if (opened && opened_size)
        opened[0] = 0;
    switch (dpack_source(name, path, sizeof path, &entry)) {
    case SOURCE_PATH: {
        int32_t reason = PLAT_FILE_MISSING;
        int fd = plat_file_open_limited(path, max_bytes, nullptr, &reason);
        dpack_log_refusal(path, reason);
        if (opened && opened_size)
            snprintf(opened, opened_size, "%s", path);
        return fd;
    }
    case SOURCE_ENTRY: {
        // Readers of the handle get the plain content, not the stored bytes.
        int32_t len = 0;
        uint8_t* data = pack_entry_read(dpack_directory.path, dpack_directory.distances[entry],
                                        dpack_directory.sizes[entry], &len);
        int fd = data ? plat_file_from_memory(data, (size_t)len) : -1;
        free(data);
        if (fd < 0)
            error_flag.store(1);
        return fd;
    }
    default:
        return -1;
    }
}

int32_t dpack_open_saved_file(const char* name)
{
    error_flag.store(0);
    char lower[DPACK_NAME_LEN];
    char path[PLAT_PATH_MAX];
    int missing = 0;
    if (!name || strchr(name, ':') || !dpack_lower_name(name, lower) ||
        plat_path_lookup_dat(lower, path, sizeof path, &missing) != 0 || missing)
        return -1;
    int32_t reason = PLAT_FILE_MISSING;
    int fd = plat_file_open_limited(path, INT64_MAX, nullptr, &reason);
    dpack_log_refusal(path, reason);
    return fd;
}

int32_t dpack_file_exists(const char* name)
{
    error_flag.store(0);
    char path[PLAT_PATH_MAX];
    int entry = -1;
    int missing = 0;
    int source = dpack_source(name, path, sizeof path, &entry, &missing);
    // A loose file the look-up saw missing is not opened to fail again.
    if (source == SOURCE_NONE || (source == SOURCE_PATH && missing))
        return 0;
    if (source == SOURCE_ENTRY && kept_pack_fd(dpack_directory.path) >= 0)
        return 1;
    int fd = plat_file_open_read(source == SOURCE_ENTRY ? dpack_directory.path : path);
    if (fd < 0) {
        if (source == SOURCE_ENTRY)
            error_flag.store(1);
        return 0;
    }
    plat_file_close(fd);
    return 1;
}

int32_t dpack_file_size(const char* name)
{
    char lower[DPACK_NAME_LEN];
    if (!name || !dpack_lower_name(name, lower))
        return -1;
    int i = dpack_find_entry(lower);
    if (i >= 0)
        return dpack_directory.sizes[i];
    char path[PLAT_PATH_MAX];
    int fd = plat_path_resolve_dat(lower, path, sizeof path) == 0 ? plat_file_open_read(path) : -1;
    int64_t size = fd >= 0 ? plat_file_length(fd) : -1;
    plat_file_close(fd);
    return size > INT32_MAX ? -1 : (int32_t)size;
}
