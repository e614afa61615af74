# The show's data pack: every file under assets/ packed and appended to the
# program after each link, so the program is a single-file show. A changed,
# added or removed asset relinks the program. Included from the top folder,
# where the program target lives.
file(GLOB_RECURSE ZELVANE_ASSETS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
# Rewritten only when the set of assets changes.
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/show_assets.txt CONTENT "${ZELVANE_ASSETS}\n")
add_dependencies(zelvane zelvane_dpack)
set_property(TARGET zelvane APPEND PROPERTY LINK_DEPENDS ${CMAKE_BINARY_DIR}/show_assets.txt ${ZELVANE_ASSETS})
add_custom_command(TARGET zelvane POST_BUILD
  COMMAND zelvane_dpack append ${CMAKE_SOURCE_DIR}/assets $<TARGET_FILE:zelvane>
  COMMENT "Appending the show's data pack to zelvane"
  VERBATIM)
