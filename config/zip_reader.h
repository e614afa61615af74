// The ZIP reader's state, shared by the directory code (zip.cpp) and the
// extraction code (zip_unzip.cpp). Callers use config/zip.h.
#pragma once
#include <sys/types.h>
#include <zlib.h>

#include "config/zip.h"
#include "platform/plat_path.h"

#define ZIP_BUFFER 16384
#define ZIP_CRYPT_HEADER 12
#define ZIP_FLAG_ENCRYPTED 0x0001
#define ZIP_FLAG_DESCRIPTOR 0x0008   // CRC and sizes follow the data
#define ZIP_METHOD_STORED 0
#define ZIP_METHOD_DEFLATED 8
// File times: 100-nanosecond units since 1601; 1970 in those units.
#define ZIP_FILETIME_1970 116444736000000000ull
#define ZIP_FILETIME_SECOND 10000000ull

// One central-directory entry.
struct zip_central {
    uint16_t made_by;     // high byte: host system
    uint16_t flags;
    uint16_t method;
    uint32_t dos_time;    // time in the low 16 bits, date in the high 16
    uint32_t crc;
    uint32_t comp_size;
    uint32_t unc_size;
    uint16_t name_len;
    uint16_t extra_len;
    uint16_t comment_len;
    uint32_t ext_attr;
    uint32_t local_offset;
    char name[ZIP_NAME_MAX];   // as stored, cut to fit
};

// The entry open for reading.
struct zip_stream {
    uint8_t in[ZIP_BUFFER];
    z_stream z;            // next_in/avail_in hold the pending input of both methods
    uint8_t z_ready;       // inflate state set up
    uint8_t open;
    uint16_t method;
    uint32_t crc;          // of the output so far
    uint32_t want_crc;
    uint32_t rem_comp;     // stored bytes not yet read
    uint32_t rem_unc;      // output bytes not yet delivered
    uint64_t pos;          // archive offset of the next stored byte
    uint8_t encrypted;
    uint32_t keys[3];
    int32_t skip;          // encryption-header bytes still to drop
    uint8_t check;         // expected last byte of the encryption header
    uint32_t failed;       // result code once reading failed, else 0
};

struct zip_reader {
    int fd;
    off_t start;              // file position of the archive's first byte
    uint8_t read_error;
    uint32_t entry_count;
    uint32_t comment_len;
    uint32_t cd_size;
    uint32_t cd_offset;
    uint64_t bytes_before;    // bytes in front of the archive proper
    int32_t cur_index;
    uint64_t cur_pos;         // archive offset of the current central entry
    uint8_t cur_valid;
    zip_central cur;
    zip_stream stream;
    int32_t mem_index;        // entry open for extraction into memory, -1 none
    zip_entry last;
    int32_t last_index;       // entry whose copy is in last, -1 none
    char* password;
    uint8_t* unzip_buf;       // ZIP_BUFFER bytes, made on first use
    char base[PLAT_PATH_MAX]; // extraction folder, ending in '/'
};

// ZIPR_OK for a usable archive handle, else ZIPR_ARGS or ZIPR_WRONG_MODE.
uint32_t zip_check_archive(const zip_archive* archive);
// Reads n bytes at an archive offset. 0, or -1 with read_error set.
int zip_read_at(zip_reader* r, uint64_t offset, void* buf, size_t n);
// Makes entry index (in range) the current one. ZIPR_OK or ZIPR_CORRUPT.
uint32_t zip_goto(zip_reader* r, int32_t index);
// Checks the current entry's local header against the central one; gives the
// offset of its data and the local DOS time, and with times non-null replaces
// its times from the local extended-timestamp field.
uint32_t zip_local_check(zip_reader* r, uint64_t* data_pos, uint16_t* local_time, zip_entry* times);
// Ends reading the open entry, if any, and forgets the memory extraction.
void zip_stream_close(zip_reader* r);
