/*
 * Reads a whole file of limited size into a string with one limited open and one read, and reports
 * the outcome as a reason code.
 */
#include "demokit/files/kit3d_file_text.h"

#include "platform/plat_file.h"

namespace kit3d {

bool kit3d_file_text(const char* path, int64_t max_bytes, std::string& text, int32_t* reason)
{
    int64_t length = 0;
    int32_t why = PLAT_FILE_MISSING;
    int fd = plat_file_open_limited(path, max_bytes, &length, &why);
    text.clear();
    if (fd >= 0) {
        text.resize((size_t)length);
        // An empty file skips the read; a failed read drops the buffer, so no partly filled text
        // gets out.
        if (length > 0 && plat_file_read_at(fd, 0, text.data(), (size_t)length) != 0) {
            text.clear();
            why = PLAT_FILE_MISSING;
        }
        plat_file_close(fd);
    }
    if (reason)
        *reason = why;
    return why == PLAT_FILE_TAKEN;
}

}  // namespace kit3d
