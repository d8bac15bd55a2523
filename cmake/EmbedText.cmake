# Writes a header holding text files as C++ string constants, each named after its file
# ("timeline.css" becomes `timeline_css`), so that the program carries them.
#   cmake -DOUT=<header> "-DFILES=<file>;<file>..." -P EmbedText.cmake
set(text "#pragma once\n// Made at build time from the files of the same names by cmake/EmbedText.cmake.\n")
foreach(file IN LISTS FILES)
  get_filename_component(name ${file} NAME)
  string(MAKE_C_IDENTIFIER ${name} id)
  file(READ ${file} content)
  string(FIND "${content}" ")embedded\"" clash)
  if(NOT clash EQUAL -1)
    message(FATAL_ERROR "${file} holds the raw string's end, )embedded\"")
  endif()
  string(APPEND text "inline constexpr const char ${id}[] = R\"embedded(${content})embedded\";\n")
endforeach()
file(WRITE ${OUT} "${text}")
