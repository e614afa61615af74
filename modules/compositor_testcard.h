// The test card exit of a frame.
#pragma once

// Loads the card's two pictures (both or neither) and makes its buffer.
void test_card_load();
// Draws the test card into the output frame; false, drawing nothing, while
// its pictures are missing.
bool test_card_draw();
