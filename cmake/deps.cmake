# Libraries from Debian's packages that the engine links. Each issue that
# brings a new dependency adds it here (and its package to scripts/bootstrap).

# FFmpeg: music and clip decoding; the tests read recordings back through it.
pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET libavformat libavcodec libavutil)
target_link_libraries(zelvane_engine PUBLIC PkgConfig::FFMPEG)
