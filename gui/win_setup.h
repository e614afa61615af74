// The setup window of the launcher.
#pragma once

// Builds, registers and shows "SETUP MAIN": the last step of GUI start-up.
void setup_window_build();
