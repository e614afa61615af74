// Event templates: one template in braces in an event's argument text,
// expanded when the replay step runs the event:
//   {for,a,b,step,span}   the value a now, then a +- k*step at even times
//                         over span ms, and b at the end of the span
//   {f0r,a,b,step,span}   the same, each value q written as a draw below |q|
//   {rnd,lo,hi}           a random value from lo to hi
//   {str,name}            the string variable name, or nothing
// Texts over 127 characters, fields over 31 and results over 79 are left as
// they are, and so is a text with a semicolon.
#pragma once

#include "records/rec_event.h"

// Expands the first template of the event's argument text: the text is
// replaced for good, a series adds its events (not done).
void replay_expand_template(rec_event* e);
