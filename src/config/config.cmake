# The embedded configuration: the vorna_config library over the asset table that
# tools/embed-assets generates from ui/dist (or the placeholder page) and the files beside src/.
include_guard(GLOBAL)
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/embed_assets.cmake)

vorna_embed_assets(vorna_embedded_source
  DIST ${PROJECT_SOURCE_DIR}/ui/dist
  PLACEHOLDER ${CMAKE_CURRENT_LIST_DIR}/placeholder
  CONFIG ${PROJECT_SOURCE_DIR}/app.conf.json
  CAPABILITIES_DIR ${PROJECT_SOURCE_DIR}/capabilities
  PERMISSIONS_DIR ${PROJECT_SOURCE_DIR}/permissions
  ICON ${PROJECT_SOURCE_DIR}/icons/32x32.rgba
  ICON_SIZE 32)

file(GLOB vorna_config_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
add_library(vorna_config STATIC ${vorna_config_sources} ${vorna_embedded_source})
target_link_libraries(vorna_config PUBLIC vorna_core PRIVATE vorna_json PkgConfig::vorna_brotlidec)

# What the configuration's unit tests need beyond the library: the encoder and the digest.
add_library(vorna_config_test_deps INTERFACE)
target_link_libraries(vorna_config_test_deps INTERFACE vorna_config PkgConfig::vorna_brotlidec
  PkgConfig::vorna_brotlienc OpenSSL::Crypto)
