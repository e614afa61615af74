#include "platform/plat_instance.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

extern char** environ;

#define SPAWN_WORDS_MAX 32

static int instance_fd = -1;

void plat_instance_path(const char* name, char* out, size_t out_size)
{
    const char* dir = getenv("XDG_RUNTIME_DIR");
    if (dir && dir[0] == '/')
        snprintf(out, out_size, "%s/%s.lock", dir, name);
    else
        snprintf(out, out_size, "/tmp/%s-%u.lock", name, (unsigned)getuid());
}

int plat_instance_lock(const char* name)
{
    if (instance_fd >= 0)
        return 1;
    char path[1024];
    plat_instance_path(name, path, sizeof path);
    int fd = open(path, O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return 1;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return 0;
    }
    instance_fd = fd;
    return 1;
}

void plat_instance_unlock()
{
    if (instance_fd < 0)
        return;
    flock(instance_fd, LOCK_UN);
    close(instance_fd);
    instance_fd = -1;
}

int plat_instance_locked()
{
    return instance_fd >= 0;
}

int plat_program_path(char* out, size_t out_size)
{
    if (!out || out_size == 0)
        return -1;
    ssize_t n = readlink("/proc/self/exe", out, out_size - 1);
    if (n <= 0) {
        out[0] = 0;
        return -1;
    }
    out[n] = 0;
    return 0;
}

// Starts the program file at path with argv[0] = name and the words after.
static int spawn_named(const char* path, const char* name, const char* const* words)
{
    if (!path || !path[0])
        return -1;
    char* argv[SPAWN_WORDS_MAX + 2];
    int n = 0;
    argv[n++] = (char*)name;
    for (int i = 0; words && words[i] && n <= SPAWN_WORDS_MAX; i++)
        argv[n++] = (char*)words[i];
    argv[n] = nullptr;
    pid_t pid;
    return posix_spawn(&pid, path, nullptr, nullptr, argv, environ) == 0 ? 0 : -1;
}

int plat_spawn(const char* path, const char* const* words)
{
    return spawn_named(path, path, words);
}

// The new process runs the program's own file under the program's name, so
// that ps and top show it as the program (a start through /proc/self/exe
// would show "exe"). A file gone or replaced since this one started falls
// back to /proc/self/exe, which is still this program.
int plat_relaunch(const char* const* words)
{
    plat_instance_unlock();
    char path[4096];
    if (plat_program_path(path, sizeof path) == 0) {
        const char* slash = strrchr(path, '/');
        const char* name = slash && slash[1] ? slash + 1 : path;
        if (spawn_named(path, name, words) == 0)
            return 0;
    }
    return spawn_named("/proc/self/exe", "/proc/self/exe", words);
}
