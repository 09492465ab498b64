# The Windows installer and zip: `cpack` in the build folder writes
# travo-convert-4.0-setup.exe (a 64-bit NSIS installer) and travo-convert-4.0-windows.zip,
# both with what `cmake --install` installs: bin\travo-convert.exe (the wizard),
# bin\travo-convert-cli.exe, the docs as text, LICENSE and the examples.
set(doc_dir doc)
foreach(page README.md CHANGELOG.md)
  get_filename_component(name ${page} NAME_WE)
  configure_file(${PROJECT_SOURCE_DIR}/${page} ${PROJECT_BINARY_DIR}/doc/${name}.txt COPYONLY)
  install(FILES ${PROJECT_BINARY_DIR}/doc/${name}.txt DESTINATION ${doc_dir})
endforeach()
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/ DESTINATION ${doc_dir} FILES_MATCHING PATTERN "*.md")
configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_BINARY_DIR}/doc/LICENSE.txt COPYONLY)
install(FILES ${PROJECT_BINARY_DIR}/doc/LICENSE.txt DESTINATION .)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION examples)

set(CPACK_GENERATOR NSIS ZIP)
set(CPACK_PACKAGE_NAME travo-convert)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Quorvane")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Convert survey data dictionaries into Travo and back")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "Travo 4.0 Convert Dictionary")
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY "Travo 4.0 Convert Dictionary")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_BINARY_DIR}/doc/LICENSE.txt)
set(CPACK_STRIP_FILES ON)
# The installer is travo-convert-4.0-setup.exe, the zip travo-convert-4.0-windows.zip: each
# generator reads its name from cmake/WindowsPackageNames.cmake.
set(CPACK_PACKAGE_FILE_NAME travo-convert-${PROJECT_VERSION}-windows)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/WindowsPackageNames.cmake)

set(CPACK_NSIS_PACKAGE_NAME "Travo 4.0 Convert Dictionary")
set(CPACK_NSIS_DISPLAY_NAME "Travo 4.0 Convert Dictionary")
# 64-bit: into Program Files, with the 64-bit installer stub (a 32-bit installer does not
# start under wine64, and would land in Program Files (x86)).
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_DEFINES "Target amd64-unicode")
# The installer offers to put bin\ on PATH; the uninstaller takes it off again.
set(CPACK_NSIS_MODIFY_PATH ON)
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
# The entry in the list of installed programs.
set(CPACK_NSIS_INSTALLED_ICON_NAME "bin\\\\travo-convert.exe")
set(CPACK_NSIS_URL_INFO_ABOUT "")
# The Start-menu entries: the wizard (bin\travo-convert.exe), a command prompt in the tool's
# folder, and the readme.
set(CPACK_PACKAGE_EXECUTABLES travo-convert "Travo 4.0 Convert Dictionary")
set(CPACK_NSIS_MENU_LINKS "doc/README.txt" "Travo 4.0 Convert Dictionary readme")
set(CPACK_NSIS_CREATE_ICONS_EXTRA
    "CreateShortCut '$SMPROGRAMS\\\\$STARTMENU_FOLDER\\\\Travo Convert command prompt.lnk' '$SYSDIR\\\\cmd.exe' '/k cd /d \\\"$INSTDIR\\\\bin\\\" && travo-convert-cli --help'")
set(CPACK_NSIS_DELETE_ICONS_EXTRA "Delete '$SMPROGRAMS\\\\$START_MENU\\\\Travo Convert command prompt.lnk'")

include(CPack)
