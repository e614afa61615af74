#include "platform/plat_path.h"

#include "platform/plat_dir.h"

#include <cerrno>
#include <cstring>
#include <strings.h>
#include <sys/stat.h>

#define DATA_FOLDER "dat/"
#define DATA_FOLDER_LEN 4

static char lower_char(char c)
{
    return c >= 'A' && c <= 'Z' ? (char)(c - 'A' + 'a') : c;
}

// Lower-cases `p` in place; true when that changed a character.
static bool lower_from(char* p)
{
    bool changed = false;
    for (; *p; p++) {
        const char c = lower_char(*p);
        changed |= c != *p;
        *p = c;
    }
    return changed;
}

static bool exists(const char* path)
{
    struct stat st;
    return lstat(path, &st) == 0;
}

// After a failed exists(): true when the path is surely not there (a part of
// it is missing or is no folder), so that nothing can be opened at it.
static bool surely_missing()
{
    return errno == ENOENT || errno == ENOTDIR;
}

// A folder entry that equals a name ignoring case, the first in byte order.
struct case_match {
    const char* part;
    char best[256];
};

static void take_if_better(void* context, const char* name, uint8_t)
{
    case_match* m = (case_match*)context;
    if (strcasecmp(name, m->part) == 0 && strlen(name) == strlen(m->part) && (!m->best[0] || strcmp(name, m->best) < 0))
        memcpy(m->best, name, strlen(name) + 1);
}

// Replaces the last part of `path` (from `part` on) by the name of an entry
// of its folder that equals it ignoring case; the first such name in byte
// order, so the choice never depends on the folder's order. false when none.
static bool match_in_folder(char* path, char* part)
{
    case_match m;
    m.part = part;
    m.best[0] = 0;
    char saved = part[-1];
    part[-1] = 0;
    const int32_t r = plat_dir_each(path[0] ? path : "/", &m, take_if_better);
    part[-1] = saved;
    if (r != 0 || !m.best[0])
        return false;
    const char* best = m.best;
    memcpy(part, best, strlen(best));
    return true;
}

// Gives every part of `path` after `from` the case it has on disk. Parts
// with wildcards, and every part from the first missing one on, are
// lower-cased. True when the look-ups showed that no file is at the result.
static bool match_case(char* path, size_t from)
{
    // A path that is there as written has the case it has on disk: one
    // look-up in place of one for every part. Every part of it is there
    // too, so the walk below would change nothing. So with the folder of a
    // part holding a wildcard: that part and what follows are lower-cased.
    char* wild = strpbrk(path + from, "*?[");
    // The whole path's failed look-up: the walk's last part asks the same
    // while no part before it changed, and takes this answer instead.
    int whole_errno = 0;
    if (!wild) {
        if (exists(path))
            return false;
        whole_errno = errno;
        // Below a folder that is not there nothing is: one look-up of the
        // folder in place of one of the first part and a listing.
        if (from > 0 && path[from - 1] == '/') {
            path[from - 1] = 0;
            const bool missing = !exists(path) && surely_missing();
            path[from - 1] = '/';
            if (missing) {
                lower_from(path + from);
                return true;
            }
        }
    } else {
        char* folder_end = wild;
        while (folder_end > path + from && folder_end[-1] != '/')
            folder_end--;
        if (folder_end > path + from + 1) {
            folder_end[-1] = 0;
            const bool there = exists(path);
            folder_end[-1] = '/';
            if (there) {
                lower_from(folder_end);
                return false;
            }
        }
    }
    char* part = path + from;
    // Still the path the first look-up saw (wildcards never reach there).
    bool as_first = whole_errno != 0;
    while (*part) {
        char* end = part;
        while (*end && *end != '/')
            end++;
        char saved = *end;
        *end = 0;
        bool found = false;
        bool missing = false;
        if (!strpbrk(part, "*?[")) {
            if (as_first && !saved)
                errno = whole_errno;
            else
                found = exists(path);
            if (!found) {
                missing = surely_missing();
                // A part already in lower case was just looked up as it is.
                const bool lowered = lower_from(part);
                as_first = as_first && !lowered;
                if (lowered) {
                    found = exists(path);
                    missing = !found && surely_missing();
                }
                if (!found) {
                    found = match_in_folder(path, part);
                    as_first = as_first && !found;
                }
            }
        }
        *end = saved;
        if (!found) {
            // The part stays as it was last looked up.
            lower_from(part);
            return missing;
        }
        if (!saved)
            return false;
        part = end + 1;
    }
    return false;
}

// '\' to '/', case kept; -1 when it does not fit.
static int normalise(const char* name, char* out, size_t out_size)
{
    if (!name || !out || out_size == 0)
        return -1;
    size_t n = strlen(name);
    if (n >= out_size) {
        out[0] = 0;
        return -1;
    }
    for (size_t i = 0; i <= n; i++)
        out[i] = name[i] == '\\' ? '/' : name[i];
    return 0;
}

int plat_path_resolve(const char* name, char* out, size_t out_size)
{
    if (normalise(name, out, out_size) != 0)
        return -1;
    if (strncmp(out, DATA_FOLDER, DATA_FOLDER_LEN) == 0)
        match_case(out, DATA_FOLDER_LEN);
    return 0;
}

int plat_path_is_confined(const char* name)
{
    if (!name)
        return 0;
    if (name[0] == '/' || name[0] == '\\')
        return 0;
    // "c:" and every other drive-letter or scheme prefix.
    if (strchr(name, ':'))
        return 0;
    const char* p = name;
    while (*p) {
        const char* end = p;
        while (*end && *end != '/' && *end != '\\')
            end++;
        if (end - p == 2 && p[0] == '.' && p[1] == '.')
            return 0;
        p = *end ? end + 1 : end;
    }
    return 1;
}

static int refuse(char* out, size_t out_size)
{
    if (out && out_size)
        out[0] = 0;
    return -1;
}

int plat_path_resolve_data(const char* name, char* out, size_t out_size)
{
    if (!plat_path_is_confined(name))
        return refuse(out, out_size);
    return plat_path_resolve(name, out, out_size);
}

int plat_path_relative(const char* name, char* out, size_t out_size)
{
    if (!plat_path_is_confined(name))
        return refuse(out, out_size);
    return normalise(name, out, out_size);
}

int plat_path_lookup_dat(const char* name, char* out, size_t out_size, int* missing)
{
    *missing = 0;
    if (!out || out_size <= DATA_FOLDER_LEN || !plat_path_is_confined(name))
        return refuse(out, out_size);
    memcpy(out, DATA_FOLDER, DATA_FOLDER_LEN);
    if (normalise(name, out + DATA_FOLDER_LEN, out_size - DATA_FOLDER_LEN) != 0)
        return refuse(out, out_size);
    *missing = match_case(out, DATA_FOLDER_LEN) ? 1 : 0;
    return 0;
}

int plat_path_resolve_dat(const char* name, char* out, size_t out_size)
{
    int missing = 0;
    return plat_path_lookup_dat(name, out, out_size, &missing);
}

int plat_path_resolve_under(const char* name, int under_dat, char* out, size_t out_size)
{
    return under_dat ? plat_path_resolve_dat(name, out, out_size) : plat_path_resolve(name, out, out_size);
}
