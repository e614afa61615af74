#include "config/file_ops.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fnmatch.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "app/log.h"
#include "app/parse.h"
#include "config/dpack.h"
#include "config/line_read.h"
#include "platform/plat_dir.h"
#include "platform/plat_file.h"
#include "platform/plat_path.h"


// ---- creating and deleting -----------------------------------------------

static int file_resolve(const char* name, uint8_t under_dat, char* path)
{
    return name && strlen(name) < FILE_PATH_MAX ? plat_path_resolve_under(name, under_dat, path, PLAT_PATH_MAX) : -1;
}

// Whether a name counts as taken: below "dat/" as the data pack sees it
// (an entry of the pack, or the loose file), elsewhere the path on disk.
static bool file_taken(const char* name, uint8_t under_dat, const char* path)
{
    return under_dat ? dpack_file_exists(name) != 0 : access(path, F_OK) == 0;
}

int32_t file_numbered_name(const char* name, int32_t n, char* out, size_t out_size)
{
    if (!name || !out || out_size == 0)
        return -1;
    if (n == 0)
        return snprintf(out, out_size, "%s", name) < (int)out_size ? 0 : -1;
    // Base, at least three digits, extension. A name without a dot is its
    // own base and its own extension.
    const char* dot = strrchr(name, '.');
    std::string base = dot ? std::string(name, (size_t)(dot - name)) : std::string(name);
    const char* ext = dot ? dot + 1 : name;
    int len = snprintf(out, out_size, "%s%03d.%s", base.c_str(), (int)n, ext);
    return len >= 0 && len < (int)out_size ? 0 : -1;
}

int32_t file_open_write(const char* name, uint8_t overwrite, uint8_t under_dat)
{
    char path[PLAT_PATH_MAX];
    if (file_resolve(name, under_dat, path) != 0)
        return -1;
    if (overwrite) {
        chmod(path, FILE_MODE_READ | FILE_MODE_WRITE);
        unlink(path);
        return plat_file_create(path);
    }
    if (!file_taken(name, under_dat, path)) {
        int fd = plat_file_create_new(path);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }

    // The first free numbered name.
    for (int n = 1; n <= FILE_NUMBER_MAX; n++) {
        char candidate[FILE_PATH_MAX];
        if (file_numbered_name(name, n, candidate, sizeof candidate) != 0 ||
            file_resolve(candidate, under_dat, path) != 0)
            return -1;
        if (file_taken(candidate, under_dat, path))
            continue;
        int fd = plat_file_create_new(path);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

int32_t file_make_folders(const char* path)
{
    char buf[PLAT_PATH_MAX];
    if (!path || strlen(path) >= sizeof buf)
        return -1;
    strcpy(buf, path);
    char* last = strrchr(buf, '/');
    if (!last)
        return 0;
    for (char* p = buf + 1; p <= last; p++) {
        if (*p != '/')
            continue;
        *p = 0;
        mkdir(buf, 0777);
        *p = '/';
    }
    if (last == buf)
        return 0;
    *last = 0;
    struct stat st;
    return stat(buf, &st) == 0 && S_ISDIR(st.st_mode) ? 0 : -1;
}

int32_t file_delete(const char* name, uint8_t under_dat)
{
    char path[PLAT_PATH_MAX];
    if (file_resolve(name, under_dat, path) != 0)
        return -1;
    chmod(path, FILE_MODE_READ | FILE_MODE_WRITE);
    return unlink(path) == 0 ? 0 : -1;
}

int32_t file_chmod_dat(const char* name, int32_t mode)
{
    char path[PLAT_PATH_MAX];
    if (file_resolve(name, 1, path) != 0)
        return -1;
    return chmod(path, (mode_t)(mode & 07777)) == 0 ? 0 : -1;
}

// ---- searches ------------------------------------------------------------

struct find_entry {
    std::string name;
    uint8_t folder;
};

static bool find_sort(const find_entry& a, const find_entry& b)
{
    return a.name < b.name;
}

// Whether a folder entry is a folder itself (symbolic links are not followed).
static uint8_t entry_is_folder(const char* dir, const char* name, uint8_t type)
{
    if (type != DT_UNKNOWN)
        return type == DT_DIR;
    std::string full = std::string(dir) + "/" + name;
    struct stat st;
    return lstat(full.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

struct find_search {
    const char* dir;
    const char* pattern;
    std::vector<find_entry>* out;
};

static void find_match(void* context, const char* name, uint8_t type)
{
    const find_search* s = (const find_search*)context;
    if (fnmatch(s->pattern, name, FNM_CASEFOLD | FNM_NOESCAPE) == 0)
        s->out->push_back({name, entry_is_folder(s->dir, name, type)});
}

// The entries of a folder whose names match a pattern, in name order.
static std::vector<find_entry> find_in(const char* dir, const char* pattern)
{
    std::vector<find_entry> out;
    find_search s = {dir, pattern, &out};
    if (plat_dir_each(dir, &s, find_match) != 0)
        return out;
    std::sort(out.begin(), out.end(), find_sort);
    return out;
}

// The entries a search for a resolved path finds: the folder part is taken
// as it is, the last part may hold wildcards.
static std::vector<find_entry> find_path(const char* path)
{
    const char* slash = strrchr(path, '/');
    const std::string dir = slash == path ? std::string("/")
                            : slash       ? std::string(path, (size_t)(slash - path))
                                          : std::string(".");
    std::string pattern = slash ? slash + 1 : path;
    if (pattern.empty())
        return {};
    if (pattern == "*.*")
        pattern = "*";
    return find_in(dir.c_str(), pattern.c_str());
}

static std::vector<find_entry> find_name(const char* name, uint8_t under_dat)
{
    char path[PLAT_PATH_MAX];
    if (file_resolve(name, under_dat, path) != 0)
        return {};
    return find_path(path);
}

int32_t file_exists_on_disk(const char* name, uint8_t under_dat)
{
    return find_name(name, under_dat).empty() ? 0 : 1;
}

int32_t file_count(const char* pattern, uint8_t full_path)
{
    return (int32_t)find_name(pattern, !full_path).size();
}

const char* file_find_nth(const char* pattern, int32_t n, uint8_t full_path, uint8_t* is_folder)
{
    static thread_local char found[FILE_FIND_NAME_MAX];
    std::vector<find_entry> entries = find_name(pattern, !full_path);
    if (n < 0 || (size_t)n >= entries.size())
        return nullptr;
    snprintf(found, sizeof found, "%s", entries[(size_t)n].name.c_str());
    if (is_folder)
        *is_folder = entries[(size_t)n].folder;
    return found;
}

int32_t file_find_each(const char* pattern, uint8_t full_path, void* context, file_list_fn fn)
{
    std::vector<find_entry> entries = find_name(pattern, !full_path);
    for (const find_entry& e : entries)
        fn(context, e.name.c_str(), e.folder);
    return (int32_t)entries.size();
}

int32_t file_list_folder(const char* folder, void* context, file_list_fn fn)
{
    std::vector<find_entry> entries;
    find_search s = {folder, nullptr, &entries};
    // Links to folders count as folders here.
    const plat_dir_fn take = [](void* context, const char* name, uint8_t type) {
        const find_search* f = (const find_search*)context;
        std::string full = std::string(f->dir) + "/" + name;
        struct stat st;
        uint8_t folder_bit =
            type == DT_DIR || ((type == DT_LNK || type == DT_UNKNOWN) && stat(full.c_str(), &st) == 0 && S_ISDIR(st.st_mode));
        f->out->push_back({name, folder_bit});
    };
    if (plat_dir_each(folder, &s, take) != 0)
        return -1;
    std::sort(entries.begin(), entries.end(), find_sort);
    for (const find_entry& e : entries)
        fn(context, e.name.c_str(), e.folder);
    return (int32_t)entries.size();
}

int32_t file_scan_dir(const char* folder, void* context, file_scan_fn callback, uint8_t full_path)
{
    char path[PLAT_PATH_MAX];
    if (file_resolve(folder, !full_path, path) != 0)
        return 0;
    // Every level adds to the path, so the path limit also bounds the depth.
    const std::string shown = std::string(full_path ? "" : "dat\\") + folder;
    int32_t files = 0;
    for (const find_entry& e : find_in(path, "*")) {
        if (e.name == "." || e.name == "..")
            continue;
        char lower[FILE_FIND_NAME_MAX];
        snprintf(lower, sizeof lower, "%s", e.name.c_str());
        for (char* p = lower; *p; p++)
            *p = (char)parse_lower_char((unsigned char)*p);
        if (e.folder) {
            files += file_scan_dir((shown + "\\" + e.name).c_str(), context, callback, 1);
            log_printf("dir: %s", lower);
        } else {
            if (callback)
                callback(context, lower);
            files++;
        }
    }
    return files;
}

uint32_t file_get_drives()
{
    return FILE_ROOT_DRIVE_MASK;
}

int32_t file_get_cwd(char* buf, int32_t size)
{
    char cwd[PLAT_PATH_MAX * 4];
    if (!getcwd(cwd, sizeof cwd))
        return 0;
    int32_t len = (int32_t)strlen(cwd);
    if (!buf || size <= len)
        return len + 1;
    memcpy(buf, cwd, (size_t)len + 1);
    return len;
}

// ---- names ---------------------------------------------------------------

int32_t file_has_ext(const char* name, const char* ext)
{
    if (!name || !ext)
        return 0;
    char end[16];
    snprintf(end, sizeof end, ".%s", ext);
    size_t n = strlen(name), e = strlen(end);
    if (n < e)
        return 0;
    for (size_t i = 0; i < e; i++)
        if (parse_lower_char((unsigned char)name[n - e + i]) != parse_lower_char((unsigned char)end[i]))
            return 0;
    return 1;
}

void file_change_ext(char* name, size_t name_size, const char* new_end)
{
    if (!name || !new_end)
        return;
    for (size_t i = strlen(name); i-- > 1;) {
        if (name[i] == '.') {
            if (i < name_size)
                snprintf(name + i, name_size - i, "%s", new_end);
            return;
        }
    }
}

void file_copy_change_ext(char* dst, size_t dst_size, const char* name, const char* new_end)
{
    if (!dst || dst_size == 0 || !name)
        return;
    snprintf(dst, dst_size, "%s", name);
    file_change_ext(dst, dst_size, new_end);
}

static const char* last_separator(const char* path)
{
    const char* a = strrchr(path, '\\');
    const char* b = strrchr(path, '/');
    return a > b ? a : b;
}

void file_name_part(char* dst, size_t dst_size, const char* path)
{
    if (!dst || dst_size == 0 || !path)
        return;
    const char* sep = last_separator(path);
    if (sep)
        snprintf(dst, dst_size, "%s", sep + 1);
}

void file_dir_part(char* dst, size_t dst_size, const char* path)
{
    if (!dst || dst_size == 0 || !path)
        return;
    const char* sep = last_separator(path);
    snprintf(dst, dst_size, "%.*s", sep ? (int)(sep - path) : 0, path);
}

// ---- lines ---------------------------------------------------------------

static uint8_t line_finish(uint8_t result, char* line, int32_t size, uint8_t trim)
{
    if (trim && line && size > 0)
        parse_trim_lower(line);
    return result;
}

// Lines of a descriptor that can seek are read a block at a time; the
// descriptor is then set just past the bytes the line took, where reading
// byte by byte would have left it, so a caller mixing lines with other reads
// sees the same file. Others (pipes) are read a byte at a time.
#define FILE_LINE_BLOCK 1024

static ssize_t read_some(int32_t handle, void* buf, size_t len)
{
    for (;;) {
        ssize_t n = read(handle, buf, len);
        if (n >= 0 || errno != EINTR)
            return n;
    }
}

uint8_t file_read_line(int32_t handle, char* line, int32_t size, uint8_t trim)
{
    const off_t start = handle >= 0 ? lseek(handle, 0, SEEK_CUR) : -1;
    if (start < 0) {
        auto next = [handle]() -> int {
            uint8_t b;
            return read_some(handle, &b, 1) == 1 ? b : -1;
        };
        return line_finish(line_read(next, line, size, true), line, size, trim);
    }
    uint8_t block[FILE_LINE_BLOCK];
    ssize_t have = 0, at = 0;
    off_t taken = 0;
    bool ended = false;
    auto next = [&]() -> int {
        if (at == have) {
            ssize_t n = ended ? 0 : read_some(handle, block, sizeof block);
            if (n <= 0) {
                ended = true;
                return -1;
            }
            have = n;
            at = 0;
        }
        taken++;
        return block[at++];
    };
    const uint8_t result = line_read(next, line, size, true);
    if (have > 0)
        lseek(handle, start + taken, SEEK_SET);
    return line_finish(result, line, size, trim);
}

void file_lines_begin(file_lines* reader, int32_t handle)
{
    reader->handle = handle;
    reader->at = reader->have = 0;
}

// Refills the reader's block: false at the end of the text. A failed or
// empty read ends the text, as it does for file_read_line; the next call
// tries again.
static bool lines_refill(file_lines* reader)
{
    const ssize_t n = reader->handle >= 0 ? read_some(reader->handle, reader->block, sizeof reader->block) : -1;
    reader->at = reader->have = 0;
    if (n <= 0)
        return false;
    reader->have = (int32_t)n;
    return true;
}

// How many of the n bytes at p come before the first line feed, carriage
// return or 0x0F (n when none does).
static size_t plain_run(const uint8_t* p, size_t n)
{
    // One walk to the first byte that ends a run: a memchr per kind would
    // scan the rest of the block again at every CR of a file of CRs.
    size_t i = 0;
    while (i < n && p[i] != '\n' && p[i] != '\r' && p[i] != 0x0F)
        i++;
    return i;
}

// The rule of line_read, taken a run of plain bytes at a time from the block.
uint8_t file_lines_read(file_lines* reader, char* line, int32_t size, uint8_t trim)
{
    if (!line || size < 2)
        return line_finish(line_read([] { return -1; }, line, size, true), line, size, trim);
    int32_t n = 0;
    while (n < size - 1) {
        if (reader->at == reader->have && !lines_refill(reader))
            break;
        const uint8_t* p = reader->block + reader->at;
        const size_t span = std::min((size_t)(size - 1 - n), (size_t)(reader->have - reader->at));
        const size_t run = plain_run(p, span);
        memcpy(line + n, p, run);
        n += (int32_t)run;
        reader->at += (int32_t)run;
        if (run == span)
            continue;
        // The byte that stopped the run is taken.
        const uint8_t c = p[run];
        reader->at++;
        if (c == 0x0F)
            break;
        if (c == '\n') {
            line[n] = 0;
            return line_finish(1, line, size, trim);
        }
    }
    line[n] = 0;
    return line_finish(n > 0 ? 1 : 0, line, size, trim);
}

uint8_t file_read_line_mem(const char* text, const int32_t* length, int32_t* offset, char* line, int32_t size,
                           uint8_t trim)
{
    auto next = [&]() -> int {
        if (!text || !length || !offset || *offset < 0 || *offset >= *length)
            return -1;
        return (uint8_t)text[(*offset)++];
    };
    return line_finish(line_read(next, line, size, true), line, size, trim);
}
