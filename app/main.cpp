// Zelvane: real-time visuals engine. Program entry.
#include <cstdio>

#include "app/log.h"
#include "config/confman.h"
#include "config/dpack.h"

int main(int argc, char** argv)
{
    if (dpack_init(argc > 0 ? argv[0] : nullptr) != 0) {
        fprintf(stderr, "FATAL: DONT MESS WITH KORVALT DATAPACK - LEET THE RITES\n");
        return 0;
    }
    confman_load_builtin("zelvane.ini");
    log_banner();
    printf("zelvane: engine core ready (%d configuration rows, %d pack entries)\n", config_store.count,
           dpack_directory.count);
    return 0;
}
