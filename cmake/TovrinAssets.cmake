# The game's files in the build folder and in an install.
#
# The build folder holds a copy of assets/ next to the executable (with the
# generated sounds and textures in assets/generated), so a build folder that
# is moved, copied or unpacked elsewhere still finds everything; the game
# looks there before the source tree (src/app/DataFolders.h).
file(GLOB_RECURSE TOVRIN_ASSET_FILES CONFIGURE_DEPENDS RELATIVE ${TOVRIN_ROOT}/assets ${TOVRIN_ROOT}/assets/*)
list(FILTER TOVRIN_ASSET_FILES EXCLUDE REGEX "^generated/")
set(TOVRIN_STAGED_ASSETS "")
foreach(f IN LISTS TOVRIN_ASSET_FILES)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/assets/${f}
    COMMAND ${CMAKE_COMMAND} -E copy ${TOVRIN_ROOT}/assets/${f} ${CMAKE_BINARY_DIR}/assets/${f}
    DEPENDS ${TOVRIN_ROOT}/assets/${f} VERBATIM)
  list(APPEND TOVRIN_STAGED_ASSETS ${CMAKE_BINARY_DIR}/assets/${f})
endforeach()
add_custom_target(staged_assets ALL DEPENDS ${TOVRIN_STAGED_ASSETS})
add_dependencies(tovrin staged_assets)

# cmake --install BUILD --prefix DIR: DIR/bin/tovrin, its files in
# DIR/share/tovrin (the same layout as the build folder's assets/), a desktop
# entry and an icon drawn by the asset generator.
install(TARGETS tovrin RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_BINARY_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/tovrin)
install(FILES ${TOVRIN_ROOT}/dist/tovrin.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_BINARY_DIR}/assets/generated/icon/tovrin.png
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)
