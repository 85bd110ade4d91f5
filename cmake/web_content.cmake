# vorna_web_content(STAMP_VAR UI dir)
# Builds the web content (`npm run build` in UI, into UI/dist) as a step of the build whenever one
# of its sources changed, and sets STAMP_VAR to the file that the step touches once UI/dist is
# current; what embeds UI/dist depends on that file. Stops configuring, with what to do, when npm
# or the web build's packages are missing.
include_guard(GLOBAL)

function(vorna_web_content stamp_var)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "UI" "")
  find_program(VORNA_NPM npm)
  if(NOT VORNA_NPM)
    message(FATAL_ERROR "npm was not found, and the program embeds the web content that npm builds in "
      "${arg_UI}: run scripts/setup (it installs Node.js and npm), then configure again.")
  endif()
  if(NOT EXISTS ${arg_UI}/node_modules)
    message(FATAL_ERROR "${arg_UI}/node_modules is missing, so the web content that the program embeds cannot "
      "be built: run scripts/setup (or `npm ci` in ${arg_UI}), then configure again.")
  endif()

  # What the web build reads: its sources, the tests and page scripts that its type check covers,
  # its settings.
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${arg_UI}/src/* ${arg_UI}/test/* ${arg_UI}/page-scripts/*)
  foreach(name index.html package.json package-lock.json tsconfig.json vite.config.ts tailwind.config.js
      postcss.config.js)
    if(EXISTS ${arg_UI}/${name})
      list(APPEND sources ${arg_UI}/${name})
    endif()
  endforeach()
  list(SORT sources)
  set(source_list ${CMAKE_BINARY_DIR}/generated/web_sources.txt)
  string(REPLACE ";" "\n" source_lines "${sources}")
  file(CONFIGURE OUTPUT ${source_list} CONTENT "${source_lines}\n")

  set(stamp ${CMAKE_BINARY_DIR}/generated/web_content.stamp)
  set(script ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/build_web_content.cmake)
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DUI=${arg_UI} -DNPM=${VORNA_NPM} -DSOURCES=${source_list} -P ${script}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    # named, so that a build folder whose ui/dist went away builds it again
    BYPRODUCTS ${arg_UI}/dist/index.html
    DEPENDS ${sources} ${source_list} ${script}
    COMMENT "Building the web content in ${arg_UI}"
    USES_TERMINAL
    VERBATIM)
  set(${stamp_var} ${stamp} PARENT_SCOPE)
endfunction()
