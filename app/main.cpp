// Zelvane: real-time visuals engine. Program entry.
#include <cstdio>

#include "app/log.h"
#include "config/confman.h"

int main(int argc, char** argv)
{
    (void)argc;
    (void)argv;
    confman_load_builtin("zelvane.ini");
    log_banner();
    printf("zelvane: engine core ready (%d configuration rows)\n", config_store.count);
    return 0;
}
