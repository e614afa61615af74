/*
 * Turns a key into its character: letters by virtual-key code, digits and punctuation by scan code
 * through parallel tables, and anything else as its virtual-key code unchanged.
 */
#include <cstring>

#include "app/app_keys.h"

// The punctuation keys, by scan code, with their unshifted and shifted characters.
static const uint8_t punct_scan[] = {0x29, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B,
                                     0x0C, 0x0D, 0x1A, 0x1B, 0x2B, 0x27, 0x28, 0x33, 0x34, 0x35};
static const char punct_plain[] = "`1234567890-=[]\\;',./";
static const char punct_shifted[] = "~!@#$%^&*()_+{}|:\"<>?";

// One is taken off for the string's closing zero; a missing entry would shift the later
// characters.
static_assert(sizeof punct_scan == sizeof punct_plain - 1, "one scan code per character");
static_assert(sizeof punct_plain == sizeof punct_shifted, "as many shifted characters");

uint8_t app_key_char(uint8_t vk, uint8_t scan, uint8_t shift)
{
    if (vk >= 'A' && vk <= 'Z')
        return shift ? vk : (uint8_t)(vk + 32);
    if (vk >= 0x61 && vk <= 0x7A)
        return vk;
    const uint8_t* hit = (const uint8_t*)memchr(punct_scan, scan, sizeof punct_scan);
    if (!hit)
        return vk;
    // Scan code 0x03 is index 2: '2' plain, '@' shifted.
    size_t i = (size_t)(hit - punct_scan);
    return (uint8_t)(shift ? punct_shifted[i] : punct_plain[i]);
}
