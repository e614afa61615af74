// Reading ZIP archives from an open file: the end record, the central
// directory, entries stored or deflated, with or without the format's
// traditional password encryption. Entries are listed, found, and extracted
// into memory, into a file below the base folder, or into an open file.
#pragma once
#include <cstdint>

// Result codes.
#define ZIPR_OK 0x0
#define ZIPR_NO_FILE 0x200        // the output file cannot be created, or no output handle
#define ZIPR_WRITE 0x400          // writing the output failed
#define ZIPR_NOT_FOUND 0x500      // no entry of that name
#define ZIPR_MORE 0x600           // the memory buffer is full and the entry has more data
#define ZIPR_CORRUPT 0x700        // an entry's headers are inconsistent
#define ZIPR_READ 0x800           // reading the archive failed
#define ZIPR_PASSWORD 0x1000      // the password does not fit the entry
#define ZIPR_ARGS 0x10000         // no handle, an entry number out of range, or an unknown target kind
#define ZIPR_WRONG_MODE 0x80000   // the handle is not an archive opened for reading
#define ZIPR_INFLATE 0x5000000    // decompression or reading the entry failed

#define ZIP_NAME_MAX 260
#define ZIP_KIND_READ 1

// Target kinds of zip_unzip.
#define ZIP_TARGET_HANDLE 1   // target points to an int file descriptor
#define ZIP_TARGET_NAME 2     // target is a file name below the base folder
#define ZIP_TARGET_MEMORY 3   // target is a buffer of length bytes

// Windows file attribute bits of zip_entry.attr.
#define ZIP_ATTR_READONLY 0x01
#define ZIP_ATTR_HIDDEN 0x02
#define ZIP_ATTR_SYSTEM 0x04
#define ZIP_ATTR_FOLDER 0x10
#define ZIP_ATTR_ARCHIVE 0x20

// One entry as handed to callers. Times are 100-nanosecond units since
// 1 January 1601 UTC.
struct zip_entry {
    int32_t index;               // entry number; the entry count for the pseudo-entry -1
    char name[ZIP_NAME_MAX];     // the stored name without drive, leading slashes and "../" prefixes
    uint32_t attr;
    uint64_t atime;
    uint64_t ctime;
    uint64_t mtime;
    int32_t comp_size;
    int32_t unc_size;
};

struct zip_reader;

// The handle callers hold.
struct zip_archive {
    int32_t kind;        // ZIP_KIND_READ; every operation refuses any other kind
    zip_reader* reader;
};

// Result of the last zip_open_handle, zip_find_entry or zip_unzip_to_handle.
extern uint32_t zip_last_error;

// The longest archive file read: what its 32-bit offsets reach.
#define ZIP_MAX_ARCHIVE ((int64_t)1 << 32)
// Reads the archive that starts at the file's current position. The file
// must be a regular file of at most ZIP_MAX_ARCHIVE bytes (anything else is
// refused with a log line) and stays the caller's. The base folder for extraction by
// name is the current folder. Null when the archive cannot be opened.
zip_archive* zip_open_handle(int fd, const char* password);
// Closes an open entry and frees the reader.
void zip_close(zip_archive* archive);

// Index -1 reports the entry count in out->index; 0..count-1 that entry.
uint32_t zip_get_entry(zip_archive* archive, int32_t index, zip_entry* out);
// The first entry whose stored name equals name (ASCII case ignored when
// ignore_case is 1). Either output may be null.
uint32_t zip_find_entry(zip_archive* archive, const char* name, uint8_t ignore_case, int32_t* index,
                        zip_entry* out);
// Extracts entry index into a target of the given kind. Into memory, ZIPR_MORE
// means the buffer is full and the next call with the same index continues.
// Names must stay below the base folder: absolute names, drives and ".." are
// refused with ZIPR_NO_FILE.
uint32_t zip_unzip(zip_archive* archive, int32_t index, void* target, int32_t length, int32_t kind);
uint32_t zip_unzip_to_handle(zip_archive* archive, int32_t index, int fd);
