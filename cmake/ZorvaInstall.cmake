# What the program needs to run, and nothing of the tests, the scripted user or the
# benchmarks: scripts/run.sh builds this target alone, and cmake --install puts it
# under a prefix. The plug-ins come with the application library, which depends on them.
add_custom_target(zorva_program)
add_dependencies(zorva_program zorva_host zorva_widgets mushaf_art_assets app_icon_files)
# The host's tests install the program and start the installed copy.
add_dependencies(zorva_host_tests zorva_program)

# The installed program finds the application library in its private library folder.
set_target_properties(zorva_host PROPERTIES INSTALL_RPATH "$ORIGIN/${ZORVA_BIN_TO_LIBRARIES}")
install(TARGETS zorva_host zorva_widgets RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS zorva_app LIBRARY DESTINATION ${ZORVA_INSTALL_LIBDIR})
install(TARGETS zorva_m4a zorva_opus zorva_pcm_player zorva_video zorva_whisper LIBRARY DESTINATION ${ZORVA_INSTALL_LIBDIR}/plugins)

# The data the program reads, each where build_info finds it in an install: the
# pictures and documents beside the sources, the packaged assets that set-up and the
# build made, and of the npm packages only the interface fonts and the two icon styles
# drawn, with their licences.
# A second build tree's npm and assets folders are links to the first's (scripts/test.sh),
# which the install would copy as links.
file(REAL_PATH ${CMAKE_BINARY_DIR}/assets zorva_packaged_assets)
file(REAL_PATH ${CMAKE_BINARY_DIR}/npm zorva_npm)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/ DESTINATION ${ZORVA_INSTALL_DATADIR}/assets
  PATTERN .gitkeep EXCLUDE)
# The set-up's stamps of what it generated stay in the build tree.
install(DIRECTORY ${zorva_packaged_assets}/ DESTINATION ${ZORVA_INSTALL_DATADIR}/packaged PATTERN ".*.stamp" EXCLUDE)
set(zorva_npm_modules ${zorva_npm}/node_modules)
foreach(font IN ITEMS zain almarai reem-kufi cairo)
  install(DIRECTORY ${zorva_npm_modules}/@expo-google-fonts/${font}
    DESTINATION ${ZORVA_INSTALL_DATADIR}/npm/node_modules/@expo-google-fonts
    FILES_MATCHING PATTERN "*.ttf" PATTERN "LICENSE*")
endforeach()
install(DIRECTORY ${zorva_npm_modules}/@material-design-icons/svg/round ${zorva_npm_modules}/@material-design-icons/svg/outlined
  DESTINATION ${ZORVA_INSTALL_DATADIR}/npm/node_modules/@material-design-icons/svg)
install(FILES ${zorva_npm_modules}/@material-design-icons/svg/LICENSE
  DESTINATION ${ZORVA_INSTALL_DATADIR}/npm/node_modules/@material-design-icons/svg)

# The application's icon where the desktop's menus look for it by name.
install(DIRECTORY ${ZORVA_ICON_DIR} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)

# The desktop entry for the app's links, as set-up writes it for the build tree's
# program, but starting the installed one. Its path is the final one: without the
# staging folder (DESTDIR), and under the prefix given to cmake --install.
if(IS_ABSOLUTE "${CMAKE_INSTALL_BINDIR}")
  set(zorva_installed_bin "${CMAKE_INSTALL_BINDIR}")
else()
  set(zorva_installed_bin "\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}")
endif()
if(IS_ABSOLUTE "${CMAKE_INSTALL_DATADIR}")
  set(zorva_installed_applications "${CMAKE_INSTALL_DATADIR}/applications")
else()
  set(zorva_installed_applications "\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications")
endif()
install(CODE "
  set(zorva_applications \"\$ENV{DESTDIR}${zorva_installed_applications}\")
  message(STATUS \"Installing: \${zorva_applications}/zorva-duvirirar.desktop\")
  execute_process(
    COMMAND \"${CMAKE_COMMAND}\" -E env \"ZORVA_HOST_PROGRAM=${zorva_installed_bin}/zorva_host\"
            \"ZORVA_DESKTOP_ENTRY_DIR=\${zorva_applications}\" ZORVA_DESKTOP_ICON=zorva-duvirirar bash \"${PROJECT_SOURCE_DIR}/scripts/setup-desktop-entry.sh\"
    RESULT_VARIABLE zorva_entry_result)
  if(NOT zorva_entry_result EQUAL 0)
    message(FATAL_ERROR \"The desktop entry could not be written into \${zorva_applications}\")
  endif()
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${zorva_applications}/zorva-duvirirar.desktop\")
")
