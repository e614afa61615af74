// A work buffer of the 3D renderer that module shutdown releases with free().
// No drawing step fills it in this build, so it stays null.
#pragma once

extern void* r3d_aux_buffer;
