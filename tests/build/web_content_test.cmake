# cmake -DSCRIPT=cmake/build_web_content.cmake -DWORK=dir -P web_content_test.cmake
# The build's web step runs the web build exactly when ui/dist is missing or older than one of its
# sources, or was built from another set of them; a failed web build fails the step. A fake npm
# counts its runs.
cmake_minimum_required(VERSION 3.25)

set(ui ${WORK}/ui)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${ui}/src ${ui}/node_modules)
set(npm ${WORK}/npm)
file(WRITE ${npm} "#!/bin/sh
echo run >> '${WORK}/runs'
[ -f '${WORK}/fail' ] && exit 3
mkdir -p dist && echo page > dist/index.html
")
file(CHMOD ${npm} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)

set(long_ago 946684800)
function(set_time file epoch)
  execute_process(COMMAND touch -d @${epoch} ${file} COMMAND_ERROR_IS_FATAL ANY)
endfunction()
function(write_source name)
  file(WRITE ${ui}/${name} "${name}\n")
  set_time(${ui}/${name} ${long_ago})
endfunction()
function(list_sources)
  set(lines "")
  foreach(name IN LISTS ARGN)
    string(APPEND lines "${ui}/${name}\n")
  endforeach()
  file(WRITE ${WORK}/sources.txt "${lines}")
endfunction()

# Runs the step; checks its outcome and how many web builds it made.
function(step what expect_builds expect_ok)
  file(REMOVE ${WORK}/runs)
  execute_process(COMMAND ${CMAKE_COMMAND} -DUI=${ui} -DNPM=${npm} -DSOURCES=${WORK}/sources.txt -P ${SCRIPT}
    RESULT_VARIABLE result ERROR_VARIABLE error OUTPUT_QUIET)
  set(builds 0)
  if(EXISTS ${WORK}/runs)
    file(STRINGS ${WORK}/runs lines)
    list(LENGTH lines builds)
  endif()
  if(NOT builds EQUAL expect_builds)
    message(SEND_ERROR "${what}: ${builds} web builds, expected ${expect_builds}")
  endif()
  if(expect_ok AND NOT result EQUAL 0)
    message(SEND_ERROR "${what}: the step failed: ${error}")
  elseif(NOT expect_ok AND result EQUAL 0)
    message(SEND_ERROR "${what}: the step succeeded")
  endif()
  set(step_error "${error}" PARENT_SCOPE)
endfunction()

write_source(src/main.tsx)
write_source(package.json)
list_sources(src/main.tsx package.json)

step("first build" 1 TRUE)
step("nothing changed" 0 TRUE)

set_time(${ui}/src/main.tsx ${long_ago})
string(TIMESTAMP now "%s" UTC)
math(EXPR later "${now} + 3600")
set_time(${ui}/src/main.tsx ${later})
step("a source changed" 1 TRUE)
set_time(${ui}/src/main.tsx ${long_ago})
step("after that build" 0 TRUE)

write_source(src/view.tsx)
list_sources(src/main.tsx src/view.tsx package.json)
step("a source added" 1 TRUE)
list_sources(src/main.tsx package.json)
step("a source removed" 1 TRUE)
step("after the removal" 0 TRUE)

file(REMOVE ${ui}/dist/index.html)
step("ui/dist gone" 1 TRUE)

file(WRITE ${WORK}/fail "")
set_time(${ui}/src/main.tsx ${later})
step("a failing web build" 1 FALSE)
string(REGEX REPLACE "[ \n]+" " " step_error "${step_error}")
if(NOT step_error MATCHES "The web build \\(npm run build in [^)]*\\) failed; the program embeds its output\\.")
  message(SEND_ERROR "a failing web build: ${step_error}")
endif()
file(REMOVE ${WORK}/fail)
set_time(${ui}/src/main.tsx ${long_ago})
step("the build after a failed one" 1 TRUE)

file(REMOVE_RECURSE ${ui}/node_modules)
step("no node_modules" 0 FALSE)
string(REGEX REPLACE "[ \n]+" " " step_error "${step_error}")
if(NOT step_error MATCHES "node_modules is missing, so the web content .* run scripts/setup")
  message(SEND_ERROR "no node_modules: ${step_error}")
endif()

file(REMOVE_RECURSE ${WORK})
