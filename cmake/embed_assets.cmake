# vorna_embed_assets(OUT_VAR DIST dir PLACEHOLDER dir CONFIG file CAPABILITIES_DIR dir
#                    PERMISSIONS_DIR dir [ICON rgba ICON_SIZE n])
# Generates a C++ source with the asset table of DIST (or of PLACEHOLDER when DIST has no
# index.html) and the configuration texts, and sets OUT_VAR to its path. The files are globbed
# with CONFIGURE_DEPENDS, so a new web build with new hashed names regenerates it.
include_guard(GLOBAL)

find_package(PkgConfig REQUIRED)
pkg_check_modules(vorna_brotlidec REQUIRED IMPORTED_TARGET libbrotlidec)
pkg_check_modules(vorna_brotlienc REQUIRED IMPORTED_TARGET libbrotlienc)
find_package(OpenSSL REQUIRED COMPONENTS Crypto)

if(NOT TARGET vorna-embed-assets)
  file(GLOB vorna_embed_assets_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/../tools/embed-assets/*.cpp)
  add_executable(vorna-embed-assets ${vorna_embed_assets_sources})
  target_link_libraries(vorna-embed-assets PRIVATE PkgConfig::vorna_brotlienc OpenSSL::Crypto)
endif()

function(vorna_embed_assets out_var)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "DIST;PLACEHOLDER;CONFIG;CAPABILITIES_DIR;PERMISSIONS_DIR;ICON;ICON_SIZE" "")
  file(GLOB_RECURSE dist_files CONFIGURE_DEPENDS ${arg_DIST}/*)
  if(EXISTS ${arg_DIST}/index.html)
    set(content_dir ${arg_DIST})
    set(content_files ${dist_files})
  else()
    message(STATUS "No ${arg_DIST}/index.html: embedding the placeholder page (build the web content first)")
    set(content_dir ${arg_PLACEHOLDER})
    file(GLOB_RECURSE content_files CONFIGURE_DEPENDS ${arg_PLACEHOLDER}/*)
  endif()
  file(GLOB capability_files CONFIGURE_DEPENDS ${arg_CAPABILITIES_DIR}/*.json)
  file(GLOB permission_files CONFIGURE_DEPENDS ${arg_PERMISSIONS_DIR}/*.json)
  list(SORT capability_files)
  list(SORT permission_files)

  set(args --output ${CMAKE_BINARY_DIR}/generated/embedded_content.cpp --dist ${content_dir} --config ${arg_CONFIG})
  foreach(file IN LISTS capability_files)
    list(APPEND args --capability ${file})
  endforeach()
  foreach(file IN LISTS permission_files)
    list(APPEND args --permission ${file})
  endforeach()
  set(icon_files)
  if(arg_ICON)
    list(APPEND args --icon ${arg_ICON} --icon-size ${arg_ICON_SIZE})
    set(icon_files ${arg_ICON})
  endif()

  set(output ${CMAKE_BINARY_DIR}/generated/embedded_content.cpp)
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/generated)
  add_custom_command(
    OUTPUT ${output}
    COMMAND vorna-embed-assets ${args}
    DEPENDS vorna-embed-assets ${content_files} ${arg_CONFIG} ${capability_files} ${permission_files} ${icon_files}
    COMMENT "Embedding the web content of ${content_dir}"
    VERBATIM)
  set(${out_var} ${output} PARENT_SCOPE)
endfunction()
