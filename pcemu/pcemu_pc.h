// What the processor core calls of the PC around it: the video hooks run
// before interrupt 0x10 is delivered, and the key delivery after each
// timer tick.
#pragma once

void pcemu_video_hooks();
void pcemu_key_deliver();
