# Game code sees only the platform interfaces: no header of a host (platform/<host>/...) and no
# host library. Run as: cmake -DSOURCE_DIR=<tree> -P LayerRule.cmake
set(game_folders session match online backend accounts wallet screens device)
set(forbidden
    "platform/[a-z_]+/"               # a host's own headers
    "SDL[^\"/>]*\\.h" "SDL2/"         # window, sound, text
    "curl/" "boost/" "sqlite3" "openssl/" "png\\.h" "jpeglib" "gtk/" "webkit" "dbus/"
    "libsecret/" "fontconfig/" "httplib"
    "nlohmann/"                       # JSON comes through platform/Json.h
    "arpa/" "netinet/" "sys/socket\\.h" "netdb\\.h")  # addresses come through platform/IpAddress.h
string(JOIN "|" pattern ${forbidden})
set(found "")
foreach(folder ${game_folders})
  file(GLOB_RECURSE files ${SOURCE_DIR}/src/${folder}/*.h ${SOURCE_DIR}/src/${folder}/*.cpp)
  foreach(f ${files})
    file(STRINGS ${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    foreach(line ${lines})
      if(line MATCHES "#[ \t]*include[ \t]*[<\"](${pattern})")
        file(RELATIVE_PATH rel ${SOURCE_DIR} ${f})
        string(APPEND found "  ${rel}: ${line}\n")
      endif()
    endforeach()
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "game code includes host headers; use the platform/*.h interfaces:\n${found}")
endif()
message(STATUS "layer rule holds")
