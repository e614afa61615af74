// Whole text files for the kit's word readers (BVH motions, material files):
// only a regular file of at most the reader's limit is read, opened without
// ever blocking, so a folder, a FIFO or a huge file is refused before a
// byte is read or allocated.
#pragma once
#include <cstdint>
#include <string>

namespace kit3d {

// The file at a resolved path into text: true, or false with the reason (a
// PLAT_FILE_* value of platform/plat_file.h) in *reason when given.
bool kit3d_file_text(const char* path, int64_t max_bytes, std::string& text, int32_t* reason);

}  // namespace kit3d
