# The field rules' character categories, generated from the Unicode character database
# (Debian's unicode-data) into the build tree, for the game library `target`.
function(zentari_unicode_categories target)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  find_file(UNICODE_DATA UnicodeData.txt PATHS /usr/share/unicode /usr/share/unicode-data NO_DEFAULT_PATH REQUIRED
            NO_CMAKE_FIND_ROOT_PATH)
  set(unicode_categories ${CMAKE_BINARY_DIR}/generated/session/UnicodeCategories.inc)
  add_custom_command(OUTPUT ${unicode_categories}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated/session
                     COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/tools/unicode/categories.py ${UNICODE_DATA}
                             ${unicode_categories}
                     DEPENDS ${CMAKE_SOURCE_DIR}/tools/unicode/categories.py ${UNICODE_DATA}
                     COMMENT "Unicode categories from ${UNICODE_DATA}")
  target_sources(${target} PRIVATE ${unicode_categories})
  target_include_directories(${target} PRIVATE ${CMAKE_BINARY_DIR}/generated)
endfunction()
