# The libraries of the browser build: static wasm libraries in one prefix (scripts/web.sh builds it
# from Debian's source packages) stand in for the targets the desktop build finds with pkg-config.
set(TARROW_WEB_PREFIX "" CACHE PATH "Prefix holding the wasm builds of SDL2, SDL2_image, SDL2_mixer, zlib, sqlite3")
if(NOT TARROW_WEB_PREFIX)
  message(FATAL_ERROR "The browser build needs -DTARROW_WEB_PREFIX=<prefix> (bash scripts/web.sh makes one)")
endif()

function(tarrow_web_library name)
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set(libs)
  foreach(lib ${ARGN})
    list(APPEND libs ${TARROW_WEB_PREFIX}/lib/${lib})
  endforeach()
  # SDL's headers are included as <SDL.h>; the libraries are linked by path so that emcc does not
  # turn them into requests for its own (offline) ports.
  set_target_properties(${name} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${TARROW_WEB_PREFIX}/include;${TARROW_WEB_PREFIX}/include/SDL2"
    INTERFACE_LINK_LIBRARIES "${libs}")
endfunction()

tarrow_web_library(PkgConfig::SDL2 libSDL2.a)
tarrow_web_library(PkgConfig::SDL2_IMAGE libSDL2_image.a)
tarrow_web_library(PkgConfig::SDL2_MIXER libSDL2_mixer.a)
tarrow_web_library(ZLIB::ZLIB libz.a)
tarrow_web_library(SQLite::SQLite3 libsqlite3.a)
# Not used in the page: PNG comes through SDL2_image, HTTP through the browser's fetch, no threads.
tarrow_web_library(PNG::PNG)
tarrow_web_library(CURL::libcurl)
tarrow_web_library(PkgConfig::CAIRO)
tarrow_web_library(Threads::Threads)
# RapidJSON is headers only; web.sh copies Debian's into the prefix (all of /usr/include would hide
# the wasm C library's headers).
set(RAPIDJSON_INCLUDE_DIR ${TARROW_WEB_PREFIX}/include)
set(TARROW_BUILD_TESTS OFF CACHE BOOL "" FORCE)
set(TARROW_BUILD_BENCH OFF CACHE BOOL "" FORCE)
# Static libraries whose registrations must all be kept are linked whole; emcc hands the flags to
# wasm-ld, but CMake's Emscripten platform does not declare the feature.
foreach(lang C CXX)
  set(CMAKE_${lang}_LINK_LIBRARY_USING_WHOLE_ARCHIVE "LINKER:--whole-archive" "<LINK_ITEM>" "LINKER:--no-whole-archive")
  set(CMAKE_${lang}_LINK_LIBRARY_USING_WHOLE_ARCHIVE_SUPPORTED TRUE)
endforeach()
add_compile_options("SHELL:-include ${CMAKE_SOURCE_DIR}/web/libc_compat.h")
# clang takes the warning options written for GCC (-Wshadow=local) as unknown, and RapidJSON's
# iterator comparisons draw C++20's reversed-operator warning from it; neither is about our code.
add_compile_options(-Wno-unknown-warning-option -Wno-ambiguous-reversed-operator)
