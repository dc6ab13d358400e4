# The layer rule. Run as: cmake -DSOURCE_DIR=<tree> -P LayerRule.cmake
# 1. Game code sees only the platform interfaces: no header of a host (platform/<host>/...) and no
#    host library.
# 2. The folders stand in one order, lowest first (docs/ARCHITECTURE.md says what each holds): a
#    file includes its own folder and the folders below it, never one above.
set(folder_order platform session backend device match screens online accounts wallet game)
set(game_folders ${folder_order})
list(REMOVE_ITEM game_folders platform)
set(forbidden
    "platform/[a-z_]+/"               # a host's own headers
    "SDL[^\"/>]*\\.h" "SDL2/"         # window, sound, text
    "curl/" "boost/" "sqlite3" "openssl/" "png\\.h" "jpeglib" "gtk/" "webkit" "dbus/"
    "libsecret/" "fontconfig/" "httplib"
    "nlohmann/"                       # JSON comes through platform/Json.h
    "arpa/" "netinet/" "sys/socket\\.h" "netdb\\.h")  # addresses come through platform/IpAddress.h
string(JOIN "|" pattern ${forbidden})
string(JOIN "|" folder_pattern ${folder_order})
set(host_found "")
set(upward_found "")
foreach(folder ${folder_order})
  list(FIND folder_order ${folder} level)
  file(GLOB_RECURSE files ${SOURCE_DIR}/src/${folder}/*.h ${SOURCE_DIR}/src/${folder}/*.cpp)
  foreach(f ${files})
    file(RELATIVE_PATH rel ${SOURCE_DIR} ${f})
    file(STRINGS ${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    foreach(line ${lines})
      if(NOT folder STREQUAL "platform" AND line MATCHES "#[ \t]*include[ \t]*[<\"](${pattern})")
        string(APPEND host_found "  ${rel}: ${line}\n")
      endif()
      if(line MATCHES "#[ \t]*include[ \t]*[<\"]((${folder_pattern})/[^\">]+)")
        set(included ${CMAKE_MATCH_1})
        list(FIND folder_order ${CMAKE_MATCH_2} included_level)
        if(included_level GREATER level)
          string(APPEND upward_found "  ${rel} includes src/${included} (${folder} is below ${CMAKE_MATCH_2})\n")
        endif()
      endif()
    endforeach()
  endforeach()
endforeach()
set(report "")
if(host_found)
  string(APPEND report "game code includes host headers; use the platform/*.h interfaces:\n${host_found}")
endif()
if(upward_found)
  string(JOIN " < " order_text ${folder_order})
  string(APPEND report "a folder includes one above it (the order: ${order_text}); hand the call down "
                       "through a hook, or move the code where it belongs:\n${upward_found}")
endif()
if(report)
  message(FATAL_ERROR "${report}")
endif()
message(STATUS "layer rule holds")
