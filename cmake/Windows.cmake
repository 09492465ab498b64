# The Windows build, cross-built with cmake/mingw-w64.cmake: the core, the command-line tool,
# the wizard as a native Windows program (app/wizard-win32, not the Qt one), their tests (run
# under wine) and the installer. No ReadStat (none for Windows here: `data --to sav|dta` says so), no
# benchmarks and no fuzzing.
set(TRAVO_BUILD_GUI OFF)
set(TRAVO_BUILD_BENCH OFF)
set(TRAVO_FUZZ OFF)
set(TRAVO_SANITIZE OFF)
set(TRAVO_WITH_READSTAT OFF)

# nlohmann_json is headers only: Debian's serve the cross build too. Only its own folder
# goes on the include path, never the machine's /usr/include, whose C library headers would
# stand before the cross compiler's.
find_path(TRAVO_NLOHMANN_JSON_INCLUDE_DIR nlohmann/json.hpp PATHS /usr/include /usr/local/include
          NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(nlohmann_dir ${PROJECT_BINARY_DIR}/nlohmann-json-include)
file(MAKE_DIRECTORY ${nlohmann_dir})
file(CREATE_LINK ${TRAVO_NLOHMANN_JSON_INCLUDE_DIR}/nlohmann ${nlohmann_dir}/nlohmann SYMBOLIC)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${nlohmann_dir})

