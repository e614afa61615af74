// The one path resolver every file access goes through.
//
// Names written with '\' (as the show data writes them) get '/'. Full paths
// and names outside the data folder keep their case. Names inside the data
// folder ("dat/" below the current directory) match whatever their case:
// each part is looked up as written, then in lower case, then among the
// folder's entries ignoring case; a part that does not exist yet (a file
// about to be created) is taken in lower case, as the show's assets are
// stored. Names that come from data (lists, scripts, states, presets,
// configuration) are confined below the folder they are read from: absolute
// paths, drive letters and ".." are refused.
#pragma once
#include <cstddef>

#define PLAT_PATH_MAX 1024

// Normalises a name the program itself chose. 0 on success, -1 when the
// result does not fit into out.
int plat_path_resolve(const char* name, char* out, size_t out_size);
// Normalises a name that came from data and checks that it stays below the
// current directory. 0 on success, -1 when refused or too long.
int plat_path_resolve_data(const char* name, char* out, size_t out_size);
// The same check for a name from data below a folder of the caller's own:
// separators normalised, case kept.
int plat_path_relative(const char* name, char* out, size_t out_size);
// 1 when a name from data may be used (the check of plat_path_resolve_data).
int plat_path_is_confined(const char* name);
// "dat/" followed by a name from data (the data folder below the current
// directory), resolved and confined as by plat_path_resolve_data.
int plat_path_resolve_dat(const char* name, char* out, size_t out_size);
// plat_path_resolve_dat that also tells what the look-up saw: *missing is 1
// when a part of the result is surely not there (no file can be opened at
// it), 0 when it is there or that is not known (wildcards, other errors).
int plat_path_lookup_dat(const char* name, char* out, size_t out_size, int* missing);
// plat_path_resolve_dat when under_dat is non-zero, else plat_path_resolve.
int plat_path_resolve_under(const char* name, int under_dat, char* out, size_t out_size);
