// The 3D sphere kernel's tables.
#pragma once

// Allocates and builds the sphere tables once at start-up.
void pfx_k_3dsphere_init();
