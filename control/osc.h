// The OSC receiver.
#pragma once

void osc_stop();
