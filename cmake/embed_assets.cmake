# vorna_embed_assets(OUT_VAR DIST dir DIST_STAMP file CONFIG file CAPABILITIES file...
#                    PERMISSIONS file... [ICON rgba ICON_SIZE n])
# Generates a C++ source with the asset table of DIST, the web build's output, and the
# configuration texts, and sets OUT_VAR to its path. DIST's file names carry content hashes, so the
# table is made anew whenever DIST_STAMP, which the web build touches (cmake/web_content.cmake),
# changes; the tool reads the folder as it is then. Every committed file is named by the caller.
include_guard(GLOBAL)

find_package(PkgConfig REQUIRED)
pkg_check_modules(vorna_brotlidec REQUIRED IMPORTED_TARGET libbrotlidec)
pkg_check_modules(vorna_brotlienc REQUIRED IMPORTED_TARGET libbrotlienc)
find_package(OpenSSL REQUIRED COMPONENTS Crypto)

if(NOT TARGET vorna-embed-assets)
  set(vorna_embed_assets_dir ${CMAKE_CURRENT_LIST_DIR}/../tools/embed-assets)
  add_executable(vorna-embed-assets
    ${vorna_embed_assets_dir}/brotli_encode.h ${vorna_embed_assets_dir}/brotli_encode.cpp
    ${vorna_embed_assets_dir}/digest.h ${vorna_embed_assets_dir}/digest.cpp
    ${vorna_embed_assets_dir}/html_scan.h ${vorna_embed_assets_dir}/html_scan.cpp
    ${vorna_embed_assets_dir}/mime.h ${vorna_embed_assets_dir}/mime.cpp
    ${vorna_embed_assets_dir}/main.cpp)
  target_link_libraries(vorna-embed-assets PRIVATE PkgConfig::vorna_brotlienc OpenSSL::Crypto)
endif()

function(vorna_embed_assets out_var)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "DIST;DIST_STAMP;CONFIG;ICON;ICON_SIZE" "CAPABILITIES;PERMISSIONS")
  set(capability_files ${arg_CAPABILITIES})
  set(permission_files ${arg_PERMISSIONS})
  list(SORT capability_files)
  list(SORT permission_files)

  set(args --output ${CMAKE_BINARY_DIR}/generated/embedded_content.cpp --dist ${arg_DIST} --config ${arg_CONFIG})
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
    DEPENDS vorna-embed-assets ${arg_DIST_STAMP} ${arg_CONFIG} ${capability_files} ${permission_files} ${icon_files}
    COMMENT "Embedding the web content of ${arg_DIST}"
    VERBATIM)
  set(${out_var} ${output} PARENT_SCOPE)
endfunction()
