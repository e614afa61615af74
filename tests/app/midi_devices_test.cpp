/*
 * Checks closing the MIDI inputs and finding a device by part of its name. Both work on global
 * tables paired with a count, and the tests set table and count separately to show that the count
 * decides which entries are listed.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "app/midi_devices.h"

namespace {

// Fills from index 0 and leaves later entries and the count alone; the caller sets the count.
void set_names(midi_device_entry* table, std::initializer_list<const char*> names)
{
    int i = 0;
    for (const char* n : names)
        snprintf(table[i++].name, MIDI_DEVICE_ENTRY, "%s", n);
}

TEST(MidiDevices, CloseAllWithNothingOpen)
{
    midi_in_count = 0;
    midi_in_open = 1;
    app_midi_in_close_all();
    EXPECT_EQ(midi_in_count, 0);
    EXPECT_EQ(midi_in_open, 0);
}

TEST(MidiDevices, CloseAllStopsAndClosesEveryListedInput)
{
    plat_midi_in a{}, b{}, c{};
    for (plat_midi_in* in : {&a, &b, &c}) {
        in->started = 1;
        in->open = 1;
    }
    midi_in_handles[0] = &a;
    midi_in_handles[1] = &b;
    midi_in_handles[2] = &c;
    midi_in_count = 2;
    midi_in_open = 1;
    app_midi_in_close_all();
    EXPECT_EQ(a.started, 0);
    EXPECT_EQ(a.open, 0);
    EXPECT_EQ(b.started, 0);
    EXPECT_EQ(b.open, 0);
    EXPECT_EQ(c.open, 1) << "past the count nothing is touched";
    EXPECT_EQ(midi_in_handles[0], nullptr);
    EXPECT_EQ(midi_in_count, 0);
    EXPECT_EQ(midi_in_open, 0);
    // Closing left this handle in place, and it points to a local that ends with the test.
    midi_in_handles[2] = nullptr;

    midi_in_count = 1;   // a listed input without a handle
    app_midi_in_close_all();
    EXPECT_EQ(midi_in_count, 0);
}

TEST(MidiDevices, FindByPartOfTheName)
{
    set_names(midi_in_names, {"Keys A", "Pad B", "Pad C"});
    midi_in_count = 3;
    // Entries 1 and 2 both contain the text; the lowest index wins.
    EXPECT_EQ(midi_in_find("Pad"), 1);
    EXPECT_EQ(midi_in_find("pad"), -1) << "case-sensitive";
    EXPECT_EQ(midi_in_find("C"), 2);
    EXPECT_EQ(midi_in_find("Keys A"), 0);
    EXPECT_EQ(midi_in_find("Keys A "), -1);
    EXPECT_EQ(midi_in_find(""), 0);
    EXPECT_EQ(midi_in_find(nullptr), -1);
    midi_in_count = 1;
    EXPECT_EQ(midi_in_find("Pad"), -1) << "only listed entries count";
    midi_in_count = 0;
    EXPECT_EQ(midi_in_find("Keys"), -1);

    set_names(midi_out_names, {"Synth", "Pad Out"});
    midi_out_count = 2;
    EXPECT_EQ(midi_out_find("Pad"), 1);
    midi_out_count = 0;
    EXPECT_EQ(midi_out_find("Pad"), -1);
}

TEST(MidiDevices, BadCountsAndUnterminatedNamesStayInTheTable)
{
    for (int i = 0; i < MIDI_DEVICES_MAX; i++)
        memset(midi_in_names[i].name, 'x', MIDI_DEVICE_ENTRY);   // no terminator anywhere
    // The single y ends the last entry, so "xy" matches there alone. A search running past an
    // entry's end could report an earlier index.
    midi_in_names[MIDI_DEVICES_MAX - 1].name[MIDI_DEVICE_ENTRY - 1] = 'y';
    midi_in_count = 100000;
    EXPECT_EQ(midi_in_find("xy"), MIDI_DEVICES_MAX - 1);
    EXPECT_EQ(midi_in_find("z"), -1);
    midi_in_count = -5;
    EXPECT_EQ(midi_in_find("x"), -1);
    // Leaves terminated, empty names behind for later users of the table.
    memset(midi_in_names, 0, sizeof midi_in_names);
    midi_in_count = 0;
}

}   // namespace
