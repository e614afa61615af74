// The heaviest data and settings each source or reader can be given, at
// 1920 x 1080 on one core: one row a case, each in its own file under
// bench/worst_cases/. Every row reports `worst_ms`, the slowest frame (or
// load step) of its run; the show's rule is that none passes 50 ms.
//
// The rows share nothing but this program; main comes from Google
// Benchmark's own library.
