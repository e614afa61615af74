// Stand-in until the emulated PC is built: no text screen is kept and no key
// reaches the machine.
#include "pcemu/pcemu_pc.h"

void pcemu_video_hooks() {}
void pcemu_key_deliver() {}
