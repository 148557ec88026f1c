# The browser build's settings, included by the top-level CMakeLists.txt under emcmake (Debian's
# emscripten) before any folder: compile and link flags for every target, the standard library's
# gaps, and where the packaged files are in the page's file system. scripts/web configures it.

# C++ exceptions are caught (component callbacks that throw are logged and the game goes on):
# emscripten's JavaScript-based exceptions, the form its prebuilt libc++ comes in.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# libc++ 13 has coroutines only as <experimental/coroutine>: a small <coroutine> brings them into
# std when the check finds none.
include(CheckIncludeFileCXX)
check_include_file_cxx(coroutine SK_HAS_COROUTINE_HEADER)
if(NOT SK_HAS_COROUTINE_HEADER)
  include_directories(BEFORE SYSTEM ${CMAKE_SOURCE_DIR}/platform/web/compat)
endif()

# The page's file system holds the packaged fonts and settings (platform/web/CMakeLists).
set(SKARVEL_RUN_ASSET_DIR "/assets")
set(SKARVEL_RUN_SOURCE_DIR "/skarvel")
# Where index.html, skarvel.js, .wasm and .data are written (scripts/web: build-web/).
set(SKARVEL_WEB_OUT "${CMAKE_BINARY_DIR}" CACHE PATH "Folder of the served browser build")

# Once every folder is read: the module goes to SKARVEL_WEB_OUT beside the page's files.
function(sk_web_page)
  set_target_properties(skarvel PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${SKARVEL_WEB_OUT}")
  set(page_files ${CMAKE_SOURCE_DIR}/web/index.html ${CMAKE_SOURCE_DIR}/web/page.js)
  set(copied "")
  foreach(f ${page_files})
    get_filename_component(name ${f} NAME)
    add_custom_command(OUTPUT ${SKARVEL_WEB_OUT}/${name}
                       COMMAND ${CMAKE_COMMAND} -E copy_if_different ${f} ${SKARVEL_WEB_OUT}/${name}
                       DEPENDS ${f})
    list(APPEND copied ${SKARVEL_WEB_OUT}/${name})
  endforeach()
  add_custom_target(sk_web_page ALL DEPENDS ${copied})
  # The module is linked again when the page's JavaScript library or a file it packs changes.
  get_property(packed GLOBAL PROPERTY SK_WEB_PACKED)
  set_property(TARGET skarvel APPEND PROPERTY LINK_DEPENDS
               ${CMAKE_SOURCE_DIR}/web/skarvel_library.js ${packed})
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL sk_web_page)

# The prefix's SDL2 and SDL2_mixer are static builds, whose CMake packages name their targets
# "-static": the names the folders link are given to them.
find_package(SDL2 CONFIG REQUIRED)
find_package(SDL2_mixer CONFIG REQUIRED)
foreach(lib SDL2::SDL2 SDL2_mixer::SDL2_mixer)
  if(NOT TARGET ${lib} AND TARGET ${lib}-static)
    add_library(${lib} ALIAS ${lib}-static)
  endif()
endforeach()
