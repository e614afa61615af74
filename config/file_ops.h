// Small file operations around the data pack: numbered files for writing,
// deletion and permissions, existence, wildcard enumeration, folder walks,
// names and extensions, and line readers.
//
// Names with `under_dat` (or without `full_path`) are taken below "dat/" and
// confined there: absolute names, drive letters and ".." are refused. Other
// names are paths the program chose. Handles are POSIX descriptors, released
// with close().
#pragma once
#include <cstddef>
#include <cstdint>

#define FILE_PATH_MAX 256
#define FILE_FIND_NAME_MAX 260

// Permission bits for file_chmod_dat.
#define FILE_MODE_READ 0444
#define FILE_MODE_WRITE 0200

// The one drive there is: bit 2 ("C"), standing for the root folder "/".
#define FILE_ROOT_DRIVE_MASK (1u << 2)

// Opens a file for reading and writing (created when missing). With
// overwrite an existing file is replaced; without it an existing name gets
// the first free number: "izosave.dat" -> "izosave001.dat", "izosave002.dat",
// ... "izosave1000.dat". -1 on failure.
int32_t file_open_write(const char* name, uint8_t overwrite, uint8_t under_dat);
// Numbered names stop here; every number taken means something is wrong.
#define FILE_NUMBER_MAX 999999
// Name n of the numbered series of a name: n 0 the name itself, then
// "izosave.dat" -> "izosave001.dat" for 1 and so on. 0, or -1 when it does
// not fit.
int32_t file_numbered_name(const char* name, int32_t n, char* out, size_t out_size);
// Makes every missing folder on the way to a resolved path (each part
// before a '/'); the last part is not made. Folders get mode 0777 less the
// umask. 0 when the folder holding the path exists afterwards, else -1.
int32_t file_make_folders(const char* path);
// Makes the file readable and writable and deletes it: 0, or -1.
int32_t file_delete(const char* name, uint8_t under_dat);
// Sets the permission bits of "dat/" + name: 0, or -1.
int32_t file_chmod_dat(const char* name, int32_t mode);
// 1 when a search for the name (wildcards allowed) finds any entry, a folder
// included; the data pack is not consulted.
int32_t file_exists_on_disk(const char* name, uint8_t under_dat);
// Entries (files and folders, "." and ".." when they match) a search for the
// pattern finds. Wildcards only in the last part; "*.*" matches every name;
// matching ignores case; entries come in name order.
int32_t file_count(const char* pattern, uint8_t full_path);
// Name of entry n (from 0) of that search, or null; *is_folder (when given)
// gets 1 for a folder. The name stays valid until this thread's next call.
const char* file_find_nth(const char* pattern, int32_t n, uint8_t full_path, uint8_t* is_folder);
// The entries of a folder given as a path of the machine (not below "dat/",
// not confined, case kept), "." and ".." included, in name order: fn gets
// each name and 1 for a folder (a link to a folder counts as one). The
// number of entries, or -1 when the folder cannot be read.
typedef void (*file_list_fn)(void* context, const char* name, uint8_t is_folder);
int32_t file_list_folder(const char* folder, void* context, file_list_fn fn);
// The entries of file_count's search, in the same order, from one reading of
// the folder: fn gets each name (whole) and 1 for a folder. The number of
// entries. A loop of file_find_nth reads the folder once per entry.
int32_t file_find_each(const char* pattern, uint8_t full_path, void* context, file_list_fn fn);
// Walks a folder tree (subfolders first, symbolic links not followed),
// passing every file's lower-case bare name to the callback; returns the
// number of files.
typedef void (*file_scan_fn)(void* context, const char* name);
int32_t file_scan_dir(const char* folder, void* context, file_scan_fn callback, uint8_t full_path);

uint32_t file_get_drives();
// The current folder into buf: its length, or the size needed (terminator
// included) when buf is too small (buf untouched), or 0 on failure.
int32_t file_get_cwd(char* buf, int32_t size);

// 1 when the lower-cased name ends with "." + the lower-cased extension.
int32_t file_has_ext(const char* name, const char* ext);
// Replaces the name's extension, dot included, by new_end (which brings its
// own dot); a name without a dot after its first character is unchanged.
// The result is cut to the buffer's size.
void file_change_ext(char* name, size_t name_size, const char* new_end);
void file_copy_change_ext(char* dst, size_t dst_size, const char* name, const char* new_end);
// The part after the last '\' or '/' (dst unchanged when there is none).
void file_name_part(char* dst, size_t dst_size, const char* path);
// The part before the last '\' or '/' (empty when there is none).
void file_dir_part(char* dst, size_t dst_size, const char* path);

// Line readers: a line ends at a line feed or a 0x0F byte, carriage returns
// are skipped; see config/line_read.h. With trim the line is trimmed of
// blanks and lower-cased. 0 at the end of the text.
uint8_t file_read_line(int32_t handle, char* line, int32_t size, uint8_t trim);
// The same lines from a descriptor one reader takes from where it stands to
// the end (or to its close): read a block at a time and served from the
// block, one read for many lines. The descriptor's position afterwards is
// wherever the last block left it.
#define FILE_LINES_BLOCK 4096
struct file_lines {
    int32_t handle;
    int32_t at, have;
    uint8_t block[FILE_LINES_BLOCK];
};
void file_lines_begin(file_lines* reader, int32_t handle);
uint8_t file_lines_read(file_lines* reader, char* line, int32_t size, uint8_t trim);
uint8_t file_read_line_mem(const char* text, const int32_t* length, int32_t* offset, char* line, int32_t size,
                           uint8_t trim);
