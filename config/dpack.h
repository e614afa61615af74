// The data pack: every asset of the show in one pack, appended to the program
// file or in "zelvane.dat" next to it; without either, loose files under
// "dat/". The directory is loaded once at start-up and only read afterwards;
// the pack's file stays open until the pack is loaded again, and entries are
// read from that file even when its path is replaced on disk.
//
// Names are relative to the asset root with '\' between folders, as in
// "zelvane\coltab.dat"; the pack stores them in lower case.
#pragma once
#include <cstdint>

#include "config/dpack_format.h"
#include "gfx/picture.h"
#include "platform/plat_path.h"

struct dpack_directory_rec {
    char names[DPACK_MAX_ENTRIES][DPACK_NAME_LEN];  // plain, lower-cased
    int32_t sizes[DPACK_MAX_ENTRIES];               // stored sizes, header included
    int32_t distances[DPACK_MAX_ENTRIES];           // from the end of the file
    uint8_t flags[DPACK_MAX_ENTRIES];
    char path[PLAT_PATH_MAX];  // the file that holds the pack; empty without one
    int32_t count;
    uint32_t check;
    int32_t file_length;       // of the pack's file
};

extern dpack_directory_rec dpack_directory;

// Finds and checks the pack of the running program (the program path is the
// command line's text; quotes around it are removed in place). 0 when a pack
// was loaded or there is none, -1 when a pack failed its checks.
int32_t dpack_init(char* program_path);
// The same for a given program file; the separate pack is looked for next to it.
int32_t dpack_init_file(const char* program_file);

// Reads a whole file, from the pack (loose 0) or from the path itself (loose
// non-zero). Returns the length and stores a new zero-filled buffer of length
// + 1 bytes (content, then 0) in *out, owned by the caller (free()); -1 on
// failure with *out null.
int32_t dpack_read_file(const char* name, uint8_t** out, uint8_t loose);
// The loose read of dpack_read_file from a file already open through
// plat_file_open_limited with max_bytes (fd, or -1 for one that failed to
// open), `name` naming it in the refusal and failure messages, read within
// that bound as dpack_read_within reads. The descriptor stays open.
int32_t dpack_read_open_file(int fd, const char* name, uint8_t** out, int64_t max_bytes);
// The loose read of dpack_read_file for a reader taking at most max_bytes:
// a folder, a FIFO or a longer file is refused with dpack_log_refusal's line
// before anything is read or allocated, then fails as a missing file does.
// A file that grows past the bound after the open is refused the same way.
int32_t dpack_read_loose(const char* name, uint8_t** out, int64_t max_bytes);
// Every whole-file read of a file opened through plat_file_open_limited:
// never more than max_bytes, whatever the file does after the open. It is
// measured again as the open measured it (one grown past max_bytes since is
// refused as the open would have refused it, with dpack_log_refusal's line
// for path), then read up to its end or to the length that measure saw,
// whichever comes first (a file growing during the read gives its first
// bytes; a file cut short, what is left). The block comes from mem_alloc
// (`count` as there) with `spare` zero bytes after the content. PLAT_FILE_TAKEN
// with the block in *out and the bytes read in *length; else the reason
// (PLAT_FILE_MISSING for fd -1, a failed read or no memory) with *out null.
int32_t dpack_read_within(int fd, const char* path, int64_t max_bytes, size_t spare, int count, uint8_t** out,
                          int64_t* length);
// The longest loose file dpack_read_file (loose non-zero) takes: loose reads
// are lists, scripts and pictures, and this is the pictures' bound
// (PICTURE_FILE_MAX).
#define DPACK_LOOSE_MAX_BYTES ((int64_t)512 * 1024 * 1024)
// The longest list, text or script file a reader takes.
#define DPACK_TEXT_MAX_BYTES ((int64_t)64 * 1024 * 1024)
// Logs why a file given to a reader was not taken, "File \"%s\" refused: it
// is not a regular file." or "...: it is too large.", for the two reasons
// plat_file_open_limited names; a missing file is left to the reader's own
// failure line. Returns `reason`.
int32_t dpack_log_refusal(const char* path, int32_t reason);

// Lower-cases A-Z of a name into a directory-sized buffer; 0 when the name
// does not fit (such a name matches no entry).
int dpack_lower_name(const char* name, char out[DPACK_NAME_LEN]);
// Index of the first entry of exactly this name, or -1.
int dpack_find_entry(const char* name);
// The pack's entries directly in a folder (`folder` a lower-case name ending
// in '\\', e.g. "zelvane\\combos\\"; none in a folder below it) whose names end
// in `ext` (lower case, e.g. ".cmb"), in the pack's order: fn gets each name
// without the folder. The number listed.
int32_t dpack_list_folder(const char* folder, const char* ext, void* context,
                          void (*fn)(void* context, const char* name));

// Directory lookups of a lower-case name: the entry's distance from the end
// of the file (0 when none), its stored size (-1 when none).
int32_t dpack_find_offset(const char* name);
int32_t dpack_find_size(const char* name);
// Stored size of the entry, else the length of "dat/" + name, else -1.
int32_t dpack_file_size(const char* name);
// A read-only handle on a file's content: a pack entry unpacked, else
// "dat/" + name; a name with ':' is taken as a path of its own. -1 on failure.
// Read with read()/lseek(), released with close(). A loose file that is not
// a regular file is refused with dpack_log_refusal's line.
int32_t dpack_open_file(const char* name);
// dpack_open_file for a reader that takes at most max_bytes of a loose file
// (pack entries are the show's own and taken whole). When `opened` is given,
// it gets the path of the loose file opened (for the reader's own refusal
// line), or "" for a pack entry.
int32_t dpack_open_file_within(const char* name, int64_t max_bytes, char* opened = nullptr, size_t opened_size = 0);
// dpack_open_file for a file the show saved below "dat/" itself, which
// replaces a pack entry of its name: "dat/" + name only, never the entry.
// A loose file that is not a regular file is refused with
// dpack_log_refusal's line.
int32_t dpack_open_saved_file(const char* name);
// 1 when dpack_open_file would find the file, else 0.
int32_t dpack_file_exists(const char* name);

// Unscrambles (and scrambles) a buffer in place with the payload key.
void dpack_descramble(uint8_t* buf, int32_t len);

// The unpacked content of the entry at a distance from the end of a file, in
// a new buffer from the plain heap (one 0 byte after the content); null on
// failure. *out_size gets the length (0 on failure).
uint8_t* pack_entry_read(const char* path, int32_t distance, int32_t stored_size, int32_t* out_size);
// A picture entry of the general decoder's formats (see picture_load.h):
// 0 when decoded, -1 on failure.
int32_t pack_entry_read_picture(const char* path, int32_t distance, int32_t stored_size, picture* pic);
// A TGA picture entry: 0 when decoded (format 0), -1 on failure.
int32_t pack_entry_read_tga(const char* path, int32_t distance, int32_t stored_size, picture* pic);
