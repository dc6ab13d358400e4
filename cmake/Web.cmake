# The browser build: the game and the web host as one WebAssembly program (zentari.html/.js/.wasm
# with its assets packed in zentari.data). Configured with emcmake (scripts/web/build.sh), against
# the libraries scripts/web/build-deps.sh built into ZENTARI_WEB_PREFIX.
set(ZENTARI_WEB_PREFIX "${CMAKE_SOURCE_DIR}/build/web-deps/prefix" CACHE PATH "Libraries built for the browser")
if(NOT EMSCRIPTEN)
  message(FATAL_ERROR "ZENTARI_WEB needs emscripten's toolchain: configure with emcmake (make web)")
endif()

# clang 14's C++ library lacks <coroutine>; the shim folder maps it onto <experimental/coroutine>.
include_directories(BEFORE SYSTEM ${CMAKE_SOURCE_DIR}/src/platform/web/shim ${ZENTARI_WEB_PREFIX}/include)
add_compile_definitions(ZENTARI_APP_VERSION="${PROJECT_VERSION}" ZENTARI_SOURCE_DIR="/zentari"
                        ZENTARI_WEB_HOST=1)
# libc++ 13 has std::experimental::coroutine_handle only; clang warns that it is deprecated.
# Exceptions as WebAssembly's own (Chrome 95, Firefox 100, Safari 15.2): smaller and faster than
# emscripten's JavaScript ones, whose call wrappers its optimiser mistranslates next to tail calls.
add_compile_options(-Wno-deprecated-experimental-coroutine -Wno-unknown-warning-option -fwasm-exceptions)
# A routine resuming the next one is a tail call (symmetric transfer), which clang emits as one
# in optimised builds: WebAssembly's tail calls (Chrome 112, Firefox 121, Safari 18.2).
add_compile_options(-mtail-call)
add_link_options(-fwasm-exceptions -mtail-call)

function(zentari_web_sources out)
  cmake_parse_arguments(W "" "" "FOLDERS;EXCLUDE" ${ARGN})
  set(srcs)
  foreach(folder ${W_FOLDERS})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
    list(APPEND srcs ${found})
  endforeach()
  foreach(excluded ${W_EXCLUDE})
    list(REMOVE_ITEM srcs ${CMAKE_SOURCE_DIR}/${excluded})
  endforeach()
  set(${out} ${srcs} PARENT_SCOPE)
endfunction()

# The platform layer as on the desktop, except where the browser has its own form (src/platform/web):
# the desktop host's window driven by the page's frames, no libraries opened at run time (the linked ones are looked up by name), fetch for HTTP, the
# browser's WebSocket for Socket.IO, no D-Bus, libcrypto linked instead of opened.
zentari_web_sources(platform_sources
  FOLDERS src/platform/core src/platform/headless src/platform/store src/platform/media src/platform/net
          src/platform/device src/platform/sdl src/platform/web
  EXCLUDE src/platform/core/SharedLibrary.cpp
          src/platform/net/http/CurlHttpClient.cpp src/platform/net/http/Reachability.cpp
          src/platform/net/socketio/SocketIoClient.cpp src/platform/net/socketio/SocketIoConnection.cpp
          src/platform/device/DesktopNotifications.cpp src/platform/device/HelperProcess.cpp)
add_library(zentari_platform STATIC ${platform_sources})
target_include_directories(zentari_platform PUBLIC ${CMAKE_SOURCE_DIR}/src)

zentari_web_sources(game_sources FOLDERS src/session src/backend src/device src/match src/screens src/online
                                         src/accounts src/wallet src/game)
add_library(zentari_game STATIC ${game_sources})
target_link_libraries(zentari_game PUBLIC zentari_platform)
include(${CMAKE_SOURCE_DIR}/cmake/UnicodeCategories.cmake)
zentari_unicode_categories(zentari_game)

zentari_web_sources(app_sources FOLDERS app EXCLUDE app/main.cpp app/webview/main.cpp)
list(FILTER app_sources EXCLUDE REGEX "/app/web/")
add_library(zentari_app STATIC ${app_sources})
target_include_directories(zentari_app PUBLIC ${CMAKE_SOURCE_DIR}/app)
target_link_libraries(zentari_app PUBLIC zentari_game)

add_executable(zentari-web ${CMAKE_SOURCE_DIR}/app/web/main.cpp ${CMAKE_SOURCE_DIR}/app/web/PageQueries.cpp)
set_target_properties(zentari-web PROPERTIES OUTPUT_NAME zentari SUFFIX ".js")
target_link_libraries(zentari-web PRIVATE zentari_app
  ${ZENTARI_WEB_PREFIX}/lib/libSDL2_ttf.a ${ZENTARI_WEB_PREFIX}/lib/libfreetype.a
  ${ZENTARI_WEB_PREFIX}/lib/libSDL2.a ${ZENTARI_WEB_PREFIX}/lib/libsqlite3.a
  ${ZENTARI_WEB_PREFIX}/lib/libcrypto.a ${ZENTARI_WEB_PREFIX}/lib/libpng16.a
  ${ZENTARI_WEB_PREFIX}/lib/libjpeg.a ${ZENTARI_WEB_PREFIX}/lib/libz.a)
# The assets and the settings go into the packed file system under /zentari; the page keeps the
# player's data in IndexedDB under /data.
set(web_link
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=33554432 -sTOTAL_STACK=1048576
  -sFETCH=1 -lwebsocket.js -lidbfs.js
  -sEXPORTED_RUNTIME_METHODS=ccall,cwrap,UTF8ToString,FS,IDBFS
  -sEXPORTED_FUNCTIONS=_main,_zentari_web_share_done,_zentari_web_describe,_zentari_web_texts,_zentari_web_match_tap
  -sMIN_WEBGL_VERSION=1 -sMAX_WEBGL_VERSION=2
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/zentari/assets"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/config/zentari.json@/zentari/config/zentari.json"
  "SHELL:--preload-file ${ZENTARI_WEB_PREFIX}/share/web-fonts@/zentari/fonts")
target_link_options(zentari-web PRIVATE ${web_link})
set_property(TARGET zentari-web APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/config/zentari.json)

# The page around the program, its manifest and service worker, next to it.
file(GLOB web_page_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/platform/web/page/*)
foreach(f ${web_page_files})
  get_filename_component(name ${f} NAME)
  configure_file(${f} ${CMAKE_BINARY_DIR}/${name} COPYONLY)
endforeach()

# The service worker, written after the program and the page: it lists what it caches and is
# named by their contents (cmake/WebServiceWorker.cmake).
set(web_cached_files index.html zentari-page.js zentari.js zentari.wasm zentari.data)
foreach(f ${web_page_files})
  get_filename_component(name ${f} NAME)
  if(NOT name STREQUAL "index.html" AND NOT name STREQUAL "zentari-page.js")
    list(APPEND web_cached_files ${name})
  endif()
endforeach()
list(TRANSFORM web_cached_files PREPEND "${CMAKE_BINARY_DIR}/" OUTPUT_VARIABLE web_cached_paths)
set(web_worker_template ${CMAKE_SOURCE_DIR}/src/platform/web/worker/zentari-sw.js.in)
list(JOIN web_cached_files "," web_cached_arg)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/zentari-sw.js
  COMMAND ${CMAKE_COMMAND} -DWEB_DIR=${CMAKE_BINARY_DIR} -DTEMPLATE=${web_worker_template}
          "-DFILES=${web_cached_arg}" -DOUT=${CMAKE_BINARY_DIR}/zentari-sw.js
          -P ${CMAKE_SOURCE_DIR}/cmake/WebServiceWorker.cmake
  DEPENDS zentari-web ${web_cached_paths} ${web_worker_template} ${CMAKE_SOURCE_DIR}/cmake/WebServiceWorker.cmake
  COMMENT "The service worker of this build"
  VERBATIM)
add_custom_target(zentari-web-worker ALL DEPENDS ${CMAKE_BINARY_DIR}/zentari-sw.js)
