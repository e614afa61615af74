// The decode tables our BIOS image carries: a directory of 52 linear
// addresses at image offset 3 (F000:0103), then the tables, 256 bytes each.
#pragma once
#include <cstdint>

// Where the BIOS image is loaded, and its largest size.
constexpr uint32_t PCEMU_BIOS_AT = 0xF0100;
constexpr uint32_t PCEMU_BIOS_MAX = 0xFF00;
constexpr uint32_t PCEMU_TABLE_COUNT = 52;
constexpr uint32_t PCEMU_TABLE_SIZE = 256;
// Image offsets: the directory, the first table, the end of the tables.
constexpr uint32_t PCEMU_DIR_OFFSET = 3;
constexpr uint32_t PCEMU_TABLES_OFFSET = PCEMU_DIR_OFFSET + 4 * PCEMU_TABLE_COUNT;
constexpr uint32_t PCEMU_TABLES_END = PCEMU_TABLES_OFFSET + PCEMU_TABLE_COUNT * PCEMU_TABLE_SIZE;

// Writes image bytes PCEMU_DIR_OFFSET to PCEMU_TABLES_END (the image holds
// at least PCEMU_TABLES_END bytes); the rest of the image is left as it is.
void pcemu_bios_tables(uint8_t* image);
