# The layer rule itself: each case is a tree with one game or platform file holding one include
# line, and the rule must refuse exactly the host headers and the includes of a higher folder, and
# name the file (and, where the case gives it, the file it includes).
# Run as: cmake -DRULE=<tests/LayerRule.cmake> -DWORK_DIR=<scratch folder> -P LayerRuleCases.cmake
# name | folder under src | the line | refused or allowed [| what the refusal names besides the file]
set(cases
    "host window header|online|#include \"platform/sdl/SdlHost.h\"|refused"
    "headless host header|session|#include \"platform/headless/HeadlessHost.h\"|refused"
    "host subfolder two deep|backend|#include \"platform/net/http/CurlHttpClient.h\"|refused"
    "spaced include of a host header|screens|#  include   \"platform/device/DesktopWebView.h\"|refused"
    "SDL by its folder|screens|#include <SDL2/SDL.h>|refused"
    "SDL by its own name|match|#include <SDL_mixer.h>|refused"
    "Boost|online|#include <boost/asio/ip/tcp.hpp>|refused"
    "curl|backend|#include <curl/curl.h>|refused"
    "SQLite|session|#include <sqlite3.h>|refused"
    "OpenSSL|wallet|#include <openssl/sha.h>|refused"
    "D-Bus|device|#include <dbus/dbus.h>|refused"
    "nlohmann directly|accounts|#include <nlohmann/json.hpp>|refused"
    "system address functions|backend|#include <arpa/inet.h>|refused"
    "system sockets|online|#include <sys/socket.h>|refused"
    "a platform interface|accounts|#include \"platform/Json.h\"|allowed"
    "another game header|device|#include \"session/Utility.h\"|allowed"
    "a standard header|match|#include <vector>|allowed"
    "a commented-out include|wallet|// #include <SDL2/SDL.h>|allowed"
    "the host including its library|platform/sdl|#include <SDL2/SDL.h>|allowed"
    "a lower folder including a higher one|match|#include \"online/SocketController.h\"|refused|src/online/SocketController.h"
    "the session including the request pipeline|session|#include \"backend/WebServices.h\"|refused|src/backend/WebServices.h"
    "a higher folder by angle brackets|screens|#include <wallet/WalletManager.h>|refused|src/wallet/WalletManager.h"
    "a game folder including the composition layer|wallet|#include \"game/SceneFactory.h\"|refused|src/game/SceneFactory.h"
    "a platform interface including game code|platform|#include \"session/GlobalGameManager.h\"|refused|src/session/GlobalGameManager.h"
    "a host including game code|platform/sdl|#include \"screens/MainMenuController.h\"|refused|src/screens/MainMenuController.h"
    "a higher folder including a lower one|online|#include \"match/InGameManager.h\"|allowed"
    "the composition layer including any folder|game|#include \"wallet/WalletManager.h\"|allowed"
    "its own folder|accounts|#include \"accounts/KycRecords.h\"|allowed"
    "a folder whose name starts like a higher one|match|#include \"gameplay/Board.h\"|allowed")
set(failures "")
set(index 0)
foreach(entry ${cases})
  string(REPLACE "|" ";" fields "${entry}")
  list(GET fields 0 name)
  list(GET fields 1 folder)
  list(GET fields 2 line)
  list(GET fields 3 expected)
  set(also_named "")
  list(LENGTH fields field_count)
  if(field_count GREATER 4)
    list(GET fields 4 also_named)
  endif()
  math(EXPR index "${index} + 1")
  set(tree ${WORK_DIR}/case${index})
  file(REMOVE_RECURSE ${tree})
  file(WRITE ${tree}/src/${folder}/Probe.cpp "${line}\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${tree} -P ${RULE}
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(expected STREQUAL "refused")
    if(result EQUAL 0 OR NOT err MATCHES "src/${folder}/Probe.cpp")
      string(APPEND failures "  ${name}: not refused (${line})\n")
    elseif(also_named AND NOT err MATCHES "${also_named}")
      string(APPEND failures "  ${name}: refused without naming ${also_named}: ${err}\n")
    endif()
  elseif(NOT result EQUAL 0)
    string(APPEND failures "  ${name}: refused (${line}): ${err}\n")
  endif()
  file(REMOVE_RECURSE ${tree})
endforeach()
if(failures)
  message(FATAL_ERROR "the layer rule judged wrongly:\n${failures}")
endif()
message(STATUS "layer rule judged ${index} cases rightly")
