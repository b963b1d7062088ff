# The web build (emcmake cmake ...; tools/web.sh does it all): the same game as
# WebAssembly. Two programs from one set of objects:
#   sprout.js            the headless program for node (real files through NODERAWFS)
#   page/sprout.html     the game in a browser page on WebGL 2, with its data file
# SPROUT_WEB_PREFIX holds SDL2, SDL2_mixer and Bullet built for the web, and the
# header-only libraries (GLM, nlohmann-json, CLI11, stb) from the build machine.

set(SPROUT_WEB_PREFIX "" CACHE PATH "SDL2, SDL2_mixer, Bullet and headers built for the web (tools/web.sh)")
if(NOT SPROUT_WEB_PREFIX)
  message(FATAL_ERROR "the web build needs -DSPROUT_WEB_PREFIX=DIR (tools/web.sh builds it)")
endif()
set(SPROUT_FONT_FILES "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf;/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf;/usr/share/fonts/truetype/font-awesome/fontawesome-webfont.ttf"
    CACHE STRING "The fonts the renderer reads, shipped in the page's data at the same paths")

# Coroutines resume each other by tail calls (Chrome 112, Firefox 121, Safari 18.2);
# exceptions are WebAssembly's own. Only those tail calls: clang 14 also turns a call in
# tail position into one when it passes a struct by value (a Vec3, a Quat), and then
# hands the callee a pointer into the caller's frame, which is freed before the callee
# runs, so the callee's own frame overwrites the argument (a reparented object lost its
# rotation, a body woken to dynamic its pose). -fno-optimize-sibling-calls keeps the
# coroutines' required tail calls and drops the optimiser's.
set(web_compile_options -mtail-call -fno-optimize-sibling-calls -fwasm-exceptions -Wno-deprecated-experimental-coroutine)
set(web_link_options -mtail-call -fwasm-exceptions -sALLOW_MEMORY_GROWTH=1
    -sEXIT_RUNTIME=0 -sERROR_ON_UNDEFINED_SYMBOLS=1)

# Every .cpp of the game and the engine, but the backends the web replaces.
file(GLOB_RECURSE web_all CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/src/*.cpp")
set(web_common)
set(web_browser)
foreach(file ${web_all})
  file(RELATIVE_PATH rel "${CMAKE_SOURCE_DIR}/src" "${file}")
  if(rel MATCHES "^app/web/" OR rel MATCHES "^platform/web/")
    continue()  # added below, by program
  elseif(rel MATCHES "^platform/(render|desktop)/")
    if(NOT rel STREQUAL "platform/desktop/desktop_window.cpp")
      list(APPEND web_browser "${file}")
    endif()
  elseif(rel STREQUAL "app/main.cpp")
    continue()  # the programs' own, below; the unit tests have GoogleTest's
  elseif(rel STREQUAL "app/desktop_front_end.cpp" OR rel STREQUAL "app/desktop_absent.cpp" OR
         rel STREQUAL "platform/net/web_requests.cpp" OR
         rel STREQUAL "platform/device/url_opener.cpp" OR rel STREQUAL "platform/device/system_reachability.cpp")
    continue()
  else()
    list(APPEND web_common "${file}")
  endif()
endforeach()
file(GLOB web_services CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/src/platform/web/*.cpp")
list(REMOVE_ITEM web_services "${CMAKE_SOURCE_DIR}/src/platform/web/web_window.cpp")

add_library(sprout_web_common OBJECT ${web_common} ${web_services})
target_include_directories(sprout_web_common PUBLIC "${CMAKE_SOURCE_DIR}/src" "${SPROUT_WEB_PREFIX}/include"
                                                     "${SPROUT_WEB_PREFIX}/include/bullet")
target_compile_options(sprout_web_common PUBLIC ${web_compile_options})
set_source_files_properties("${CMAKE_SOURCE_DIR}/src/platform/maths/portable_maths.cpp" PROPERTIES COMPILE_OPTIONS
                            "-fno-builtin;-ffp-contract=off")
target_compile_definitions(sprout_web_common PRIVATE SPROUT_SOURCE_CONTENT_DIR="${CMAKE_SOURCE_DIR}/content"
                                                     SPROUT_VERSION="${PROJECT_VERSION}")
set(web_bullet "${SPROUT_WEB_PREFIX}/lib/libBulletDynamics.a" "${SPROUT_WEB_PREFIX}/lib/libBulletCollision.a"
               "${SPROUT_WEB_PREFIX}/lib/libLinearMath.a")

# The headless program for node: content, scripts, settings and dumps are the machine's
# own files.
add_executable(sprout $<TARGET_OBJECTS:sprout_web_common> "${CMAKE_SOURCE_DIR}/src/app/main.cpp"
               "${CMAKE_SOURCE_DIR}/src/app/web/node_front_end.cpp")
target_link_libraries(sprout PRIVATE sprout_web_common ${web_bullet})
target_link_options(sprout PRIVATE ${web_link_options} -sNODERAWFS=1 -sENVIRONMENT=node)

# The page: the content folder and the font preloaded into the file system, settings
# and analytics on IndexedDB, drawing on WebGL 2, sound through SDL2_mixer.
add_executable(sprout_page $<TARGET_OBJECTS:sprout_web_common> "${CMAKE_SOURCE_DIR}/src/app/main.cpp" ${web_browser}
               "${CMAKE_SOURCE_DIR}/src/platform/web/web_window.cpp"
               "${CMAKE_SOURCE_DIR}/src/app/web/web_front_end.cpp")
target_include_directories(sprout_page PRIVATE "${CMAKE_SOURCE_DIR}/src/platform/web/include"
                                               "${SPROUT_WEB_PREFIX}/include/SDL2")
target_link_libraries(sprout_page PRIVATE sprout_web_common "${SPROUT_WEB_PREFIX}/lib/libSDL2_mixer.a"
                      "${SPROUT_WEB_PREFIX}/lib/libSDL2.a" ${web_bullet} idbfs.js)
set(page_dir "${CMAKE_BINARY_DIR}/page")
# SDL's web audio and its callbacks need these, which its port would have asked for.
file(WRITE "${CMAKE_BINARY_DIR}/library_functions.json" [=[["$autoResumeAudioContext", "$dynCall"]]=])
set_target_properties(sprout_page PROPERTIES OUTPUT_NAME sprout SUFFIX ".html" RUNTIME_OUTPUT_DIRECTORY "${page_dir}")
target_link_options(sprout_page PRIVATE ${web_link_options} -sENVIRONMENT=web -sMIN_WEBGL_VERSION=2
    -sMAX_WEBGL_VERSION=2 -sMINIFY_HTML=0 -sFORCE_FILESYSTEM=1
    "SHELL:-s EXPORTED_FUNCTIONS=['_main','_malloc','_free']"
    "SHELL:-s EXPORTED_RUNTIME_METHODS=['FS','stringToUTF8','lengthBytesUTF8']"
    "SHELL:-s DEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/library_functions.json"
    "SHELL:--shell-file ${CMAKE_SOURCE_DIR}/tools/web_page/shell.html"
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/content@/content")
foreach(font ${SPROUT_FONT_FILES})
  target_link_options(sprout_page PRIVATE "SHELL:--preload-file ${font}@${font}")
endforeach()
# The data file is written when the page links: a changed content file links it again.
file(GLOB_RECURSE web_content CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/content/*")
set_property(TARGET sprout_page APPEND PROPERTY LINK_DEPENDS ${web_content})
set_property(TARGET sprout_page APPEND PROPERTY LINK_DEPENDS "${CMAKE_SOURCE_DIR}/tools/web_page/shell.html")

# Unit tests for node, from the native suite's sources, under the web's compiler and C
# library: the engine's core (transforms, routines, scenes), physics, and the maths
# (tools/web_tests/unit.test.mjs runs them). GoogleTest is built from Debian's sources.
set(SPROUT_WEB_GTEST "/usr/src/googletest" CACHE PATH "GoogleTest's sources (Debian's googletest)")
add_library(web_gtest STATIC "${SPROUT_WEB_GTEST}/googletest/src/gtest-all.cc"
            "${SPROUT_WEB_GTEST}/googlemock/src/gmock-all.cc" "${SPROUT_WEB_GTEST}/googletest/src/gtest_main.cc")
target_include_directories(web_gtest SYSTEM PUBLIC "${SPROUT_WEB_GTEST}/googletest/include"
                           "${SPROUT_WEB_GTEST}/googlemock/include")
target_include_directories(web_gtest PRIVATE "${SPROUT_WEB_GTEST}/googletest" "${SPROUT_WEB_GTEST}/googlemock")
target_compile_options(web_gtest PRIVATE ${web_compile_options})
foreach(suite core physics maths)
  file(GLOB_RECURSE suite_sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/platform/${suite}/*.cpp")
  # The compatibility header's stand-ins are checked against the library's own, which
  # only the native build has.
  list(FILTER suite_sources EXCLUDE REGEX "/compat_test\\.cpp$")
  add_executable(test_${suite} $<TARGET_OBJECTS:sprout_web_common> ${suite_sources})
  target_include_directories(test_${suite} PRIVATE "${CMAKE_SOURCE_DIR}/tests" "${SPROUT_WEB_PREFIX}/include/bullet")
  target_compile_definitions(test_${suite} PRIVATE SPROUT_CONTENT_DIR="${CMAKE_SOURCE_DIR}/content"
                                                   SPROUT_TEST_DIR="${CMAKE_SOURCE_DIR}/tests")
  target_link_libraries(test_${suite} PRIVATE sprout_web_common web_gtest ${web_bullet})
  target_link_options(test_${suite} PRIVATE ${web_link_options} -sNODERAWFS=1 -sENVIRONMENT=node -sEXIT_RUNTIME=1)
  set_target_properties(test_${suite} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests")
endforeach()
