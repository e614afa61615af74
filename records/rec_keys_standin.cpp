// Stand-in until the recorder is built: keys are neither recorded nor handed on.
#include "records/rec_keys.h"

void rec_key_down()
{
}

void rec_key_up()
{
}
