// A work buffer of the 3D renderer that lives until module shutdown; it comes
// from the standard allocator.
#pragma once

extern void* r3d_aux_buffer;
