# vorna_page_scripts(OUT_VAR FILES script.js...)
# Generates a C++ source that holds the text of each page script (a script the program puts into
# its pages itself), declared in framework/qt/page_scripts.h as NAME_page_script, NAME being the
# file's name without .js and with - as _. Sets OUT_VAR to its path; the source is made anew
# whenever a script changes.
include_guard(GLOBAL)

function(vorna_page_scripts out_var)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "FILES")
  set(output ${CMAKE_BINARY_DIR}/generated/page_scripts.cpp)
  set(script ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/embed_page_scripts.cmake)
  string(REPLACE ";" "," files "${arg_FILES}")
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DOUTPUT=${output} -DFILES=${files} -P ${script}
    DEPENDS ${arg_FILES} ${script}
    COMMENT "Embedding the page scripts"
    VERBATIM)
  set(${out_var} ${output} PARENT_SCOPE)
endfunction()
