/*
 * Boots the emulated machine from its image files and carries keys and text output between host
 * and guest. A reset reopens the images, passes the disk size in CX:AX and copies the BIOS into
 * guest memory. Keystrokes go through a one-place mailbox: pcemu_key_feed fills it under
 * pcemu_lock, and pcemu_key_deliver later empties it into guest memory and raises interrupt 7. The
 * delivery and the video hooks take no lock themselves, since pcemu_lock is not recursive and the
 * render holds it while a slice runs.
 */
#include "pcemu/pcemu_pc.h"

#include <cstring>

#include "pcemu/pcemu_console.h"
#include "pcemu/pcemu_bios_tables.h"
#include "pcemu/pcemu_core.h"
#include "platform/plat_file.h"
#include "platform/plat_path.h"

uint8_t pcemu_key_capture;
uint8_t pcemu_key_ascii;
uint8_t pcemu_key_scan;
uint8_t pcemu_key_pending;
uint8_t pcemu_cursor_col;
uint8_t pcemu_cursor_row;
int pcemu_fd_hd = -1;
int pcemu_fd_floppy = -1;
int pcemu_fd_bios = -1;
std::mutex pcemu_lock;

static int open_image(const char* name)
{
    char path[PLAT_PATH_MAX];
    if (plat_path_resolve(name, path, sizeof path) != 0)
        return -1;
    return plat_file_open_read(path);
}

static void close_image(int* fd)
{
    if (*fd >= 0)
        plat_file_close(*fd);
    *fd = -1;
}

uint64_t pcemu_image_sectors(int64_t length)
{
    // A partial sector is dropped: 1023 bytes give 1 sector, and a negative length gives 0.
    return length > 0 ? (uint64_t)length >> 9 : 0;
}

void pcemu_reset_locked()
{
    pcemu_set_reg(PCEMU_CS, 0xF000);
    pcemu_mem[pcemu_reg_addr(PCEMU_DX, 0)] = 0;  // DL: boot from the first floppy
    pcemu_console_log("DL: %x - %s", pcemu_mem[pcemu_reg_addr(PCEMU_DX, 0)], "hd.img");
    close_image(&pcemu_fd_hd);
    close_image(&pcemu_fd_floppy);
    close_image(&pcemu_fd_bios);
    pcemu_fd_hd = open_image("hd.img");
    uint64_t sectors = pcemu_fd_hd >= 0 ? pcemu_image_sectors(plat_file_length(pcemu_fd_hd)) : 0;
    if (sectors > PCEMU_HD_MAX_SECTORS) {
        // CX:AX cannot carry the count: the machine starts without the disk.
        pcemu_console_log("WARNING (ms-dos) >> hd.img: %llu sectors, more than the %llu the BIOS can address; "
                          "not used",
                          (unsigned long long)sectors, (unsigned long long)PCEMU_HD_MAX_SECTORS);
        close_image(&pcemu_fd_hd);
        sectors = 0;
    }
    pcemu_fd_floppy = open_image("floppy.img");
    pcemu_fd_bios = open_image("bios");
    pcemu_console_log("bios: %d floppy: %d disk: %d (%s)", pcemu_fd_bios, pcemu_fd_floppy, pcemu_fd_hd, "hd.img");
    // AX takes the low half and CX the high: 0x12345 sectors give AX 0x2345 and CX 1.
    pcemu_set_reg(PCEMU_AX, (uint32_t)(sectors & 0xFFFF));
    pcemu_set_reg(PCEMU_CX, (uint32_t)(sectors >> 16));
    pcemu_cpu.ip = 0x0100;
    if (pcemu_fd_bios >= 0) {
        int64_t len = plat_file_length(pcemu_fd_bios);
        // A length of zero or less skips the read; a longer image is cut at PCEMU_BIOS_MAX.
        size_t n = len <= 0 ? 0 : len < PCEMU_BIOS_MAX ? (size_t)len : PCEMU_BIOS_MAX;
        if (n)
            plat_file_read_at(pcemu_fd_bios, 0, pcemu_mem + PCEMU_BIOS_AT, n);
    }
    memset(pcemu_mem + PCEMU_SCREEN, 0, PCEMU_COLS * PCEMU_ROWS * 2u);
}

void pcemu_reset()
{
    std::lock_guard<std::mutex> hold(pcemu_lock);
    pcemu_reset_locked();
}

void pcemu_key_feed(uint8_t ascii, uint8_t scan, uint8_t ctrl, uint8_t alt)
{
    std::lock_guard<std::mutex> hold(pcemu_lock);
    // Alt wins over Ctrl: with both held, ascii and scan pass unchanged.
    if (alt) {
        pcemu_mem[0x417] = 0x08;
        pcemu_mem[0x418] = 0x02;
    } else if (ctrl) {
        // Both letter cases give one code: 0x61 and 0x41 each become 0x01.
        ascii = (uint8_t)(ascii >= 0x61 ? ascii - 0x60 : ascii - 0x40);
        scan = 0;
    }
    pcemu_key_ascii = ascii;
    pcemu_key_scan = scan;
    pcemu_key_pending = 1;
}

void pcemu_key_deliver()
{
    if (pcemu_key_pending != 1)
        return;
    // A key without ASCII goes in by scan code and is flagged: ascii 0 with scan 0x48 puts 0x48
    // here and 1 in 0x4A5.
    pcemu_mem[0x4A6] = pcemu_key_ascii ? pcemu_key_ascii : pcemu_key_scan;
    pcemu_mem[0x4A5] = pcemu_key_ascii == 0;
    pcemu_console_log("%d : %d", pcemu_key_ascii, pcemu_key_scan);
    pcemu_key_pending = 0;
    pcemu_interrupt(7);
}

static void put_char_byte(uint8_t c)
{
    // Row 1, column 2 is byte 2 * (80 + 2) = 164; the attribute byte after it is kept.
    pcemu_wr8(PCEMU_SCREEN + 2u * (pcemu_cursor_row * (uint32_t)PCEMU_COLS + pcemu_cursor_col), c);
}

// Teletype output of AL on the host's cursor.
static void teletype(uint8_t al)
{
    if (al == 0x0D)
        pcemu_cursor_col = 0;
    else if (al == 0x0A)
        pcemu_cursor_row++;
    else if (al == 0x08) {
        if (pcemu_cursor_col > 0)
            pcemu_cursor_col--;
        put_char_byte(0x20);
    } else if (al == 0x09)
        pcemu_cursor_col = (uint8_t)(pcemu_cursor_col + 4);
    // Tested apart from the chain above, whose control codes print nothing. Column 79 wraps to 0
    // on the next row.
    if (al >= 0x1F) {
        put_char_byte(al);
        pcemu_cursor_col = (uint8_t)((pcemu_cursor_col + 1) % PCEMU_COLS);
        if (pcemu_cursor_col == 0)
            pcemu_cursor_row++;
    }
    // Row 25 lies below the screen: rows 1 to 24 move up one, the last is blanked, and the cursor
    // stays on it.
    if (pcemu_cursor_row == PCEMU_ROWS) {
        const uint32_t row_bytes = PCEMU_COLS * 2u;
        memmove(pcemu_mem + PCEMU_SCREEN, pcemu_mem + PCEMU_SCREEN + row_bytes, row_bytes * (PCEMU_ROWS - 1u));
        uint8_t* last = pcemu_mem + PCEMU_SCREEN + row_bytes * (PCEMU_ROWS - 1u);
        for (uint32_t c = 0; c < PCEMU_COLS; c++) {
            last[2 * c] = 0x20;
            last[2 * c + 1] = 0x07;
        }
        pcemu_cursor_row = PCEMU_ROWS - 1;
    }
}

void pcemu_video_hooks()
{
    uint8_t ah = pcemu_mem[PCEMU_REGS + 1], al = pcemu_mem[PCEMU_REGS];
    if (ah == 0x00)
        pcemu_console_log("mode: %x", al);
    else if (ah == 0x02) {
        pcemu_cursor_col = pcemu_mem[pcemu_reg_addr(2, 0)];  // DL
        pcemu_cursor_row = pcemu_mem[pcemu_reg_addr(6, 0)];  // DH
    } else if (ah == 0x0E)
        teletype(al);
}
