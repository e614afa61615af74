// What a save leaves behind and what it says: a folder that refuses new
// files, the newest text of the log list (what the info view's log page
// shows first) and the entries of a folder tree.
#pragma once
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/log.h"

// The folder refuses new files (and changes to its entries): read-only for
// a user, immutable for root (who ignores permissions). false when neither
// can be had here. Undo it (on = false) before the folder is removed.
inline bool refuse_new_files(const char* dir, bool on)
{
    if (geteuid() != 0)
        return chmod(dir, on ? 0555 : 0755) == 0;
    int fd = open(dir, O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return false;
    int flags = 0;
    bool ok = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    ok = ok && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    close(fd);
    return ok;
}

// The newest text of the log list ("" when none).
inline std::string newest_log_text()
{
    const log_node* tail = log_tail.load();
    const log_node* n = tail ? tail->prev : nullptr;
    return n && n->text ? n->text : "";
}

// Every entry below the folder, files and folders, sorted ("" for none).
inline std::vector<std::string> folder_entries(const std::string& dir)
{
    std::vector<std::string> out;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(dir, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        out.push_back(it->path().string());
    std::sort(out.begin(), out.end());
    return out;
}
