// The folders of this build, for tests that read the source tree's files or
// run the built programs. They come from one small generated file
// (test_paths.cpp in the build folder), so that no other test object holds an
// absolute path: another clone's build then reuses the cached objects.
#pragma once

// The source tree, e.g. test_source_dir() + "/assets".
const char* test_source_dir();
// The tests' own data: the source tree's "tests/data".
const char* test_data_dir();
// The build tree, where the programs and tools are built.
const char* test_binary_dir();
