// The timeline: its events, the engine clock position and its music.
#pragma once

// Opens the timeline music and reads the timeline table.
void timeline_load();
// Posts the timeline's events, sets the engine clock to the start position
// and starts the timeline music there.
void timeline_start();
// Stops the music, clears the events and sets the engine clock to 0.
void timeline_stop();
// Stops the timeline when it plays, else starts it.
void timeline_toggle();
