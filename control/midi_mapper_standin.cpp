// Stand-in for the MIDI mapper until it is built: no map.
#include "control/midi_mapper.h"

void midi_mapper_init()
{
}
