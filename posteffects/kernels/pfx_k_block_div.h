// The division tables of the block-average kernels.
#pragma once

// Builds the 16 tables (block sizes 1 to 16) once at start-up.
void pfx_k_block_div_tables();
