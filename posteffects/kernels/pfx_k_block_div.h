// The division tables of the block-average kernels: table s (1 .. 16) turns
// the sum of one colour channel over a 2s x 2s block into its floored mean.
#pragma once
#include <cstdint>

#define PFX_BLOCK_DIV_TABLES 16

// Table s has 1024 s^2 entries, entry j = j / (4 s^2). Entry 0 stays null,
// and so does a table whose allocation failed: readers test for null.
extern uint8_t* pfx_block_div_table[PFX_BLOCK_DIV_TABLES + 1];

// Builds the tables once at start-up (a table already built is kept).
void pfx_k_block_div_tables();
