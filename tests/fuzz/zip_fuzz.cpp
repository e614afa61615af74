// Opens the input as an archive (password "pw"), lists it, finds a name and
// extracts every entry into memory in pieces and into an open file.
#include <cstdint>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include "config/zip.h"

#define FUZZ_ENTRIES_MAX 64
// Entries declaring a larger unpacked size are skipped, which bounds the work per input.
#define FUZZ_ENTRY_BYTES_MAX (256 * 1024)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Opened on the first input and kept for later ones.
    static int sink = open("/dev/null", O_WRONLY | O_CLOEXEC);
    int fd = memfd_create("zip_fuzz", MFD_CLOEXEC);
    if (fd < 0)
        return 0;
    size_t done = 0;
    // write may take fewer bytes than asked, so the loop resumes at done.
    while (done < size) {
        ssize_t n = write(fd, data + done, size - done);
        if (n <= 0)
            break;
        done += (size_t)n;
    }
    // The writes left the offset at the end.
    lseek(fd, 0, SEEK_SET);
    zip_archive* a = zip_open_handle(fd, "pw");
    if (a) {
        zip_entry e;
        // With index -1, e.index is read as the entry count.
        zip_get_entry(a, -1, &e);
        int32_t count = e.index < FUZZ_ENTRIES_MAX ? e.index : FUZZ_ENTRIES_MAX;
        uint8_t buf[4096];
        for (int32_t i = 0; i < count; i++) {
            if (zip_get_entry(a, i, &e) != ZIPR_OK || e.unc_size < 0 || e.unc_size > FUZZ_ENTRY_BYTES_MAX)
                continue;
            zip_find_entry(a, e.name, (uint8_t)(i & 1), nullptr, nullptr);
            // At most 262144 / 4096 + 1 = 65 calls: 64 full pieces and one to report the end, even
            // if ZIPR_MORE keeps coming.
            for (int k = 0; k <= FUZZ_ENTRY_BYTES_MAX / (int)sizeof buf; k++)
                if (zip_unzip(a, i, buf, sizeof buf, ZIP_TARGET_MEMORY) != ZIPR_MORE)
                    break;
            zip_unzip_to_handle(a, i, sink);
        }
        zip_close(a);
    }
    close(fd);
    return 0;
}
