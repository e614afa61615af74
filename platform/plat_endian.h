// Little-endian numbers in byte buffers: files are read and written byte by
// byte, never by laying a record over the bytes.
#pragma once
#include <cstdint>
#include <cstring>

inline uint16_t plat_get_le16(const uint8_t* p)
{
    return (uint16_t)(p[0] | p[1] << 8);
}

inline uint32_t plat_get_le32(const uint8_t* p)
{
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

inline void plat_put_le16(uint8_t* p, uint16_t v)
{
    p[0] = (uint8_t)v;
    p[1] = (uint8_t)(v >> 8);
}

inline void plat_put_le32(uint8_t* p, uint32_t v)
{
    p[0] = (uint8_t)v;
    p[1] = (uint8_t)(v >> 8);
    p[2] = (uint8_t)(v >> 16);
    p[3] = (uint8_t)(v >> 24);
}

// A 32-bit IEEE float stored little-endian.
inline float plat_get_le_float(const uint8_t* p)
{
    uint32_t bits = plat_get_le32(p);
    float v;
    memcpy(&v, &bits, sizeof v);
    return v;
}

inline void plat_put_le_float(uint8_t* p, float v)
{
    uint32_t bits;
    memcpy(&bits, &v, sizeof bits);
    plat_put_le32(p, bits);
}
