// The shot tools' working folder: a scratch folder of their own, current
// while it lives, whose "dat" is a link to the starting folder's "dat" when
// there is one (the loose files the show reads beside its pack: clips, saved
// presets and the like). Removed, and the starting folder made current again,
// when the shot ends, however it ends; the files behind the link are left
// alone.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>

struct shot_scratch {
    std::filesystem::path start, dir;

    // Makes the folder under /tmp ("/tmp/<prefix>-XXXXXX"); false when none.
    bool make(const char* prefix)
    {
        std::string name = std::string("/tmp/") + prefix + "-XXXXXX";
        if (!mkdtemp(name.data()))
            return false;
        std::error_code ec;
        start = std::filesystem::current_path(ec);
        dir = name;
        return true;
    }
    // Links the starting folder's "dat" and makes the folder current.
    bool enter()
    {
        std::error_code ec;
        if (std::filesystem::is_directory(start / "dat", ec))
            std::filesystem::create_directory_symlink(start / "dat", dir / "dat", ec);
        ec.clear();
        std::filesystem::current_path(dir, ec);
        return !ec;
    }
    ~shot_scratch()
    {
        if (dir.empty())
            return;
        std::error_code ec;
        std::filesystem::current_path(start, ec);
        // The link goes first, on its own: the files behind it are the user's.
        std::filesystem::remove(dir / "dat", ec);
        std::filesystem::remove_all(dir, ec);
    }
};
