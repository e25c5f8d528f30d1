# The install step: `cmake --install <build> --prefix <prefix>` (after building) gives a tree from
# which the program starts outside the checkout:
#   bin/Grovanthel                           a link to the program
#   lib/grovanthel/Grovanthel, libApp.so     the program and, beside it, the App library that the
#                                            engine loads from the program's folder
#   lib/grovanthel/assets, AssetManifest.json  links to share/grovanthel: the program finds its
#                                            assets and their index beside itself
#   share/grovanthel/assets/, AssetManifest.json
#   share/applications/grovanthel.desktop    the desktop entry with the app's URL scheme, starting
#                                            <prefix>/bin/Grovanthel (tools/desktop-entry quotes it)
#   share/icons/hicolor/512x512/apps/grovanthel.png   the icon the entry names
# DESTDIR is honoured; the entry names the prefix without it.
set(_grv_program_dir lib/grovanthel)
install(TARGETS Grovanthel RUNTIME DESTINATION ${_grv_program_dir})
install(TARGETS App LIBRARY DESTINATION ${_grv_program_dir})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/ DESTINATION share/grovanthel/assets)
install(FILES ${PROJECT_BINARY_DIR}/bin/AssetManifest.json DESTINATION share/grovanthel)
install(FILES ${PROJECT_SOURCE_DIR}/assets/logos/App_logo2.png DESTINATION share/icons/hicolor/512x512/apps
        RENAME grovanthel.png)
install(CODE "set(_grv_desktop_entry \"${PROJECT_SOURCE_DIR}/tools/desktop-entry\")")
install(CODE [[
  set(_grv_root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
  file(MAKE_DIRECTORY "${_grv_root}/bin" "${_grv_root}/share/applications")
  foreach(_grv_link "bin/Grovanthel;../lib/grovanthel/Grovanthel"
                    "lib/grovanthel/assets;../../share/grovanthel/assets"
                    "lib/grovanthel/AssetManifest.json;../../share/grovanthel/AssetManifest.json")
    list(GET _grv_link 0 _grv_name)
    list(GET _grv_link 1 _grv_target)
    message(STATUS "Installing: ${_grv_root}/${_grv_name} -> ${_grv_target}")
    file(REMOVE "${_grv_root}/${_grv_name}")
    file(CREATE_LINK "${_grv_target}" "${_grv_root}/${_grv_name}" SYMBOLIC)
  endforeach()
  message(STATUS "Installing: ${_grv_root}/share/applications/grovanthel.desktop")
  execute_process(COMMAND "${_grv_desktop_entry}" "${CMAKE_INSTALL_PREFIX}/bin/Grovanthel"
                  OUTPUT_FILE "${_grv_root}/share/applications/grovanthel.desktop"
                  COMMAND_ERROR_IS_FATAL ANY)
]])
