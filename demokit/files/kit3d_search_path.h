// Finds the kit's data files in an ordered list of directories. A candidate
// for directory d and name n is d + "/" + n, separators kept as written.
// Candidates are names from data: an absolute one (from an empty entry) or
// one that climbs out with ".." is never opened.
#pragma once
#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace kit3d {

class kit3d_search_path {
public:
    // Directory part of the path locate_dir found last; a search that finds
    // nothing keeps it.
    std::string dir;
    // The last candidate locate_dir or locate_path tried.
    std::string path;
    // Searched first to last; filled by the owner.
    std::vector<std::string> dirs;

    // The directory of the first candidate that exists (then the bare name;
    // "." when it holds no separator), "" when none does. The last backslash
    // decides, else the last "/".
    std::string locate_dir(std::string name);
    // The first candidate that exists, then the bare name; "" when none does.
    std::string locate_path(std::string name);
    // The first candidate that opens with the mode; after an empty entry's
    // candidate fails, the bare name. Null when none opens.
    FILE* open_file(std::string name, const char* mode);
    // The status of the first candidate that opens (the bare name is never
    // tried); false when none does, or when its status cannot be read.
    bool stat_file(std::string name, struct stat* record);
};

}  // namespace kit3d
