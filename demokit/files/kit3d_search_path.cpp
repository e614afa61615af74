// The kit's file search path.
#include "demokit/files/kit3d_search_path.h"

#include <fcntl.h>
#include <unistd.h>

#include "platform/plat_file.h"
#include "platform/plat_path.h"

namespace kit3d {

namespace {

// The one gate from a candidate name to a real path: exists, open_as and stat_file all pass
// through it, and a false result means out must not be used.
bool resolve(const std::string& name, char* out, size_t size)
{
    return plat_path_resolve_data(name.c_str(), out, size) == 0;
}

// A candidate exists when it opens for reading as a regular file.
bool exists(const std::string& name)
{
    char path[PLAT_PATH_MAX];
    if (!resolve(name, path, sizeof path))
        return false;
    int fd = plat_file_open_read(path);
    if (fd < 0)
        return false;
    plat_file_close(fd);
    return true;
}

FILE* open_as(const std::string& name, const char* mode)
{
    char path[PLAT_PATH_MAX];
    if (!mode || !resolve(name, path, sizeof path))
        return nullptr;
    return fopen(path, mode);
}

}  // namespace

// With the entry "data" and the name "a/b.obj", path becomes "data/a/b.obj" and dir "data/a":
// directories inside the name count too.
std::string kit3d_search_path::locate_dir(std::string name)
{
    bool found = false;
    for (const std::string& d : dirs) {
        path = d + "/" + name;
        if ((found = exists(path)))
            break;
    }
    if (!found) {
        path = name;
        // Returns before dir is written, which is how a failed search keeps the earlier directory.
        if (!exists(path))
            return "";
    }
    // A backslash wins even when a slash follows it: "a\b/c.obj" gives "a".
    size_t cut = path.rfind('\\');
    if (cut == std::string::npos)
        cut = path.rfind('/');
    dir = cut == std::string::npos ? "." : path.substr(0, cut);
    return dir;
}

std::string kit3d_search_path::locate_path(std::string name)
{
    for (const std::string& d : dirs) {
        path = d + "/" + name;
        if (exists(path))
            return path;
    }
    path = name;
    return exists(path) ? name : "";
}

FILE* kit3d_search_path::open_file(std::string name, const char* mode)
{
    // Without entries nothing is tried, not even the bare name, unlike locate_path.
    for (const std::string& d : dirs) {
        if (FILE* f = open_as(d + "/" + name, mode))
            return f;
        if (d.empty())
            if (FILE* f = open_as(name, mode))
                return f;
    }
    return nullptr;
}

bool kit3d_search_path::stat_file(std::string name, struct stat* record)
{
    for (const std::string& d : dirs) {
        char path_buf[PLAT_PATH_MAX];
        if (!resolve(d + "/" + name, path_buf, sizeof path_buf))
            continue;
        // Non-blocking, so that a FIFO never waits for a writer.
        int fd = open(path_buf, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st;
        // The status is taken from the open descriptor, so it belongs to the file that was opened
        // even if the path is replaced meanwhile.
        int r = fstat(fd, &st);
        close(fd);
        // This failure ends the whole search, while a name that does not resolve or open only
        // moves on to the next directory.
        if (r != 0) {
            fputs("An fstat error occurred.\n", stderr);
            return false;
        }
        if (record)
            *record = st;
        return true;
    }
    return false;
}

}  // namespace kit3d
