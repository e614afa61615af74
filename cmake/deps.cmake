# Libraries from Debian's packages that the engine links. Each issue that
# brings a new dependency adds it here (and its package to scripts/bootstrap).

# FFmpeg: music and clip decoding; the tests read recordings back through it.
# Music is converted to the mix format with libswresample (and written with
# the same libraries by the music tool and the tests); clip frames are
# converted to 32-bit pixels with libswscale.
pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET libavformat libavcodec libswresample libswscale libavutil)
target_link_libraries(zelvane_engine PUBLIC PkgConfig::FFMPEG)

# SDL2: windows, message pump, keyboard, mouse, displays, and the sound output
# (one audio device mixing the playing music).
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
target_link_libraries(zelvane_engine PUBLIC PkgConfig::SDL2)

# FreeType 2: TrueType faces and anti-aliased glyph rendering for text.
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
target_link_libraries(zelvane_engine PUBLIC PkgConfig::FREETYPE)

# libjpeg (version 6 interface): JPEG pictures. stb_image is compiled into
# the engine from Debian's header (config/picture_stb.cpp).
pkg_check_modules(JPEG REQUIRED IMPORTED_TARGET libjpeg)
target_link_libraries(zelvane_engine PUBLIC PkgConfig::JPEG)

# OpenGL through GLEW (Mesa's libGL): the GLSL pass over the frame.
pkg_check_modules(GLEW REQUIRED IMPORTED_TARGET glew gl)
target_link_libraries(zelvane_engine PUBLIC PkgConfig::GLEW)

# nasm: the emulated PC's 8086 code (its test programs, and the BIOS) is
# assembled at build time by an assembler independent of our core.
find_program(ZELVANE_NASM nasm)
if(NOT ZELVANE_NASM)
  message(FATAL_ERROR "nasm not found: the emulated PC's 8086 programs are assembled with it (scripts/bootstrap installs it)")
endif()

# GLU (Mesa's libGLU, package libglu1-mesa-dev): the 3D demo kit's
# perspective and look-at matrices (gluPerspective, gluLookAt).
pkg_check_modules(GLU REQUIRED IMPORTED_TARGET glu)
target_link_libraries(zelvane_engine PUBLIC PkgConfig::GLU)
