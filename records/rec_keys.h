// The recorder's key handling: the operator's keys are recorded and handed on.
#pragma once

// The key of the current input record was pressed or released.
void rec_key_down();
void rec_key_up();
