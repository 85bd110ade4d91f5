# The desktop program vorna-desktop: the Qt framework implementation, the embedded configuration
# and start-up.
find_package(Qt6 6.4 REQUIRED COMPONENTS Widgets WebEngineWidgets WebChannel DBus Network)

if(EXISTS ${CMAKE_CURRENT_LIST_DIR}/config/config.cmake)
  include(${CMAKE_CURRENT_LIST_DIR}/config/config.cmake)
endif()

file(GLOB vorna_shell_sources CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_LIST_DIR}/framework/qt/*.cpp
  ${CMAKE_CURRENT_LIST_DIR}/framework/qt/*.h
  ${CMAKE_CURRENT_LIST_DIR}/main/*_qt.cpp)

# The framework on Qt and the program's Qt wiring, shared by the program and its Qt tests.
add_library(vorna_shell STATIC ${vorna_shell_sources})
set_target_properties(vorna_shell PROPERTIES AUTOMOC ON)
target_link_libraries(vorna_shell PUBLIC vorna_core vorna_config
  Qt6::Widgets Qt6::WebEngineWidgets Qt6::WebChannel Qt6::DBus Qt6::Network)

if(EXISTS ${CMAKE_CURRENT_LIST_DIR}/main/main.cpp)
  add_executable(vorna-desktop ${CMAKE_CURRENT_LIST_DIR}/main/main.cpp)
  target_link_libraries(vorna-desktop PRIVATE vorna_shell)
endif()

# Unit tests that need Qt (the navigation guard on the engine's URL parser, the bridge, ...).
file(GLOB vorna_shell_test_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/shell/*.cpp)
if(VORNA_BUILD_TESTS AND vorna_shell_test_sources)
  add_executable(vorna_shell_tests ${vorna_shell_test_sources})
  target_link_libraries(vorna_shell_tests PRIVATE vorna_shell GTest::gtest GTest::gtest_main)
  target_include_directories(vorna_shell_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  include(GoogleTest)
  gtest_discover_tests(vorna_shell_tests DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endif()
