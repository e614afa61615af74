#include "platform/plat_path.h"

#include <cstring>

int plat_path_resolve(const char* name, char* out, size_t out_size)
{
    if (!name || !out || out_size == 0)
        return -1;
    size_t n = strlen(name);
    if (n >= out_size) {
        out[0] = 0;
        return -1;
    }
    for (size_t i = 0; i < n; i++) {
        char c = name[i];
        if (c == '\\')
            c = '/';
        else if (c >= 'A' && c <= 'Z')
            c = (char)(c - 'A' + 'a');
        out[i] = c;
    }
    out[n] = 0;
    return 0;
}

int plat_path_is_confined(const char* name)
{
    if (!name)
        return 0;
    if (name[0] == '/' || name[0] == '\\')
        return 0;
    // "c:" and every other drive-letter or scheme prefix.
    if (strchr(name, ':'))
        return 0;
    const char* p = name;
    while (*p) {
        const char* end = p;
        while (*end && *end != '/' && *end != '\\')
            end++;
        if (end - p == 2 && p[0] == '.' && p[1] == '.')
            return 0;
        p = *end ? end + 1 : end;
    }
    return 1;
}

int plat_path_resolve_data(const char* name, char* out, size_t out_size)
{
    if (!plat_path_is_confined(name)) {
        if (out && out_size)
            out[0] = 0;
        return -1;
    }
    return plat_path_resolve(name, out, out_size);
}

int plat_path_resolve_dat(const char* name, char* out, size_t out_size)
{
    static const char prefix[] = "dat/";
    if (!out || out_size < sizeof prefix) {
        if (out && out_size)
            out[0] = 0;
        return -1;
    }
    memcpy(out, prefix, sizeof prefix - 1);
    if (plat_path_resolve_data(name, out + sizeof prefix - 1, out_size - (sizeof prefix - 1)) != 0) {
        out[0] = 0;
        return -1;
    }
    return 0;
}

int plat_path_resolve_under(const char* name, int under_dat, char* out, size_t out_size)
{
    return under_dat ? plat_path_resolve_dat(name, out, out_size) : plat_path_resolve(name, out, out_size);
}
