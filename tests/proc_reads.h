// The count of read calls this process has made so far, as the kernel keeps
// it in /proc/self/io ("syscr"), or -1 where it is not kept: tests of
// readers that must read a block at a time, not a line at a time.
#pragma once
#include <cstdio>
#include <cstring>

inline long long proc_read_calls()
{
    FILE* f = fopen("/proc/self/io", "r");
    if (!f)
        return -1;
    char key[64];
    long long v = -1, found = -1;
    while (fscanf(f, "%63s %lld", key, &v) == 2)
        if (strcmp(key, "syscr:") == 0)
            found = v;
    fclose(f);
    return found;
}
