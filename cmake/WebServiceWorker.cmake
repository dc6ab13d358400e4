# Writes the service worker of the browser build (cmake -P, run after each build): the files it
# caches and a build id made of their contents, so any change to any of them makes a new worker.
# In: WEB_DIR (the build folder), TEMPLATE, FILES (comma-separated names in WEB_DIR), OUT.
string(REPLACE "," ";" FILES "${FILES}")
set(ids "")
set(quoted "")
foreach(name ${FILES})
  file(SHA256 "${WEB_DIR}/${name}" sum)
  string(APPEND ids "${name}:${sum}\n")
  list(APPEND quoted "\"${name}\"")
endforeach()
string(SHA256 build_id "${ids}")
string(SUBSTRING "${build_id}" 0 16 ZENTARI_WEB_BUILD_ID)
list(JOIN quoted ", " ZENTARI_WEB_CACHED_FILES)
configure_file("${TEMPLATE}" "${OUT}" @ONLY)
