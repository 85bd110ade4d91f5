# cmake -DUI=dir -DNPM=npm -DSOURCES=list-file -P build_web_content.cmake
# Runs `npm run build` in UI unless UI/dist was built from the very files named in SOURCES, after
# each of them last changed. Every build folder shares UI/dist, so the record of the last web build
# (the list of its sources) lives beside the web build's packages, and a lock keeps two builds from
# writing UI/dist at once.
cmake_minimum_required(VERSION 3.25)

if(NOT EXISTS ${UI}/node_modules)
  message(FATAL_ERROR "${UI}/node_modules is missing, so the web content that the program embeds cannot be "
    "built: run scripts/setup (or `npm ci` in ${UI}), then build again.")
endif()
set(record ${UI}/node_modules/.vorna-web-build)
file(LOCK ${record}.lock GUARD PROCESS TIMEOUT 600)

file(READ ${SOURCES} wanted)
file(STRINGS ${SOURCES} sources)
set(current TRUE)
if(NOT EXISTS ${UI}/dist/index.html OR NOT EXISTS ${record})
  set(current FALSE)
else()
  file(READ ${record} built_from)
  if(NOT built_from STREQUAL wanted)
    set(current FALSE)
  endif()
endif()
if(current)
  foreach(source IN LISTS sources)
    if(NOT EXISTS ${source} OR ${source} IS_NEWER_THAN ${record})
      set(current FALSE)
      break()
    endif()
  endforeach()
endif()
if(current)
  return()
endif()

# Stamped with the time the build starts: a source changed while it runs is newer than the record.
file(REMOVE ${record})
file(WRITE ${record}.new "${wanted}")
execute_process(COMMAND ${NPM} run --silent build WORKING_DIRECTORY ${UI} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  file(REMOVE ${record}.new)
  message(FATAL_ERROR "The web build (npm run build in ${UI}) failed; the program embeds its output.")
endif()
file(RENAME ${record}.new ${record})
