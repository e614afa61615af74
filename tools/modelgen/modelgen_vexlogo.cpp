// The vexlogo set: the logo mark, the ball and the box as 3DS files.
#include "tools/modelgen/modelgen_vexlogo.h"

int mg_set_vexlogo()
{
    int status = 0;
    for (const mg_vexlogo_model& m : mg_vexlogo_models)
        status |= mg_write_3ds(m.path, {m.make()});
    return status;
}
