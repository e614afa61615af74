# zelvane_test_paths: one small object that holds this build's folders
# (tests/test_paths.h). Tests, benchmarks and fuzz targets link it instead of
# taking the folders as definitions, so no other object of theirs holds an
# absolute path and ccache (CCACHE_BASEDIR set to the clone) shares them
# between clones and worktrees.
if(NOT TARGET zelvane_test_paths)
  configure_file(${CMAKE_SOURCE_DIR}/tests/test_paths.cpp.in ${CMAKE_BINARY_DIR}/tests/test_paths.cpp @ONLY)
  add_library(zelvane_test_paths OBJECT ${CMAKE_BINARY_DIR}/tests/test_paths.cpp)
  target_link_libraries(zelvane_test_paths PRIVATE zelvane_engine)
endif()
