// The 3D demo kit's demo assets (modelgen_kit3d.h).
#include "tools/modelgen/modelgen_kit3d.h"

int mg_set_kit3d()
{
    int status = 0;
    for (const mg_kit3d_file& f : mg_kit3d_files())
        status |= mg_write_text("demos/kit3d/" + f.name, f.text);
    return status;
}
