// The crypto source's shooter scene: a starfield over horizon lines between
// columns of terrain, seven enemy ships coming down in zigzag steps and
// dropping shots by fixed patterns, and the player's ship moving and firing
// by a fixed script. After the seventh hit the ship rises away and a
// stage-end banner fades in. Times are engine milliseconds (engine_time_ms);
// the enemies' entry times count from the block's scene_start.
#pragma once
#include <cstdint>

#include "gfx/picture.h"
#include "sources/crypto/crypto_state.h"

// The scene's pictures, in loading order.
enum {
    SHOOTER_PIC_SHIP,            // 3 frames
    SHOOTER_PIC_SHOT = 3,
    SHOOTER_PIC_ENEMY = 4,       // 2 frames
    SHOOTER_PIC_ENEMY_SHOT = 6,  // 2 frames
    SHOOTER_PIC_TERRAIN = 8,
    SHOOTER_PIC_EXPLOSION = 9,   // 16 frames
    SHOOTER_PIC_BLAST = 25,      // 7 frames
    SHOOTER_PIC_STAGE_END = 32,
    SHOOTER_PICS = 33
};
extern const char* const crypto_shooter_files[SHOOTER_PICS];
extern picture crypto_shooter_pics[SHOOTER_PICS];

// The player's script, ended by a row whose dir is -2.
extern const crypto_shooter_step crypto_shooter_script[];
// Enemy i fires shot k on entering step k + 1 when bit k of its byte is set.
extern const uint8_t crypto_shooter_patterns[CRYPTO_ENEMIES];

// Loads the pictures (releasing those of an earlier call) and lays out the
// enemies, the ship and the script in the module's block for the render
// size. Leaves the hits, kills, shots, the rise and scene_start alone.
void src_crypto_shooter_init();
// Advances the scene by dt milliseconds.
void src_crypto_shooter_tick(src_crypto_state* st, int32_t dt);
// Draws the scene over what the render-size frame holds.
void src_crypto_shooter_render(uint32_t* frame, const src_crypto_state* st);
