# vorna-desktop.exe for the Windows cross build: the program without the web-view shell, with its
# version resource, manifest and icon group, so both can be checked under Wine.
enable_language(RC)
set(vorna_win32_app_dir "${CMAKE_SOURCE_DIR}/src/platform/win32/app")

add_executable(vorna-desktop WIN32 "${vorna_win32_app_dir}/main.cpp" "${vorna_win32_app_dir}/vorna-desktop.rc")
target_link_libraries(vorna-desktop PRIVATE vorna_core)
target_link_options(vorna-desktop PRIVATE -municode)
# windres finds icon.ico and the manifest through its include folders.
target_include_directories(vorna-desktop PRIVATE "${vorna_win32_app_dir}" "${CMAKE_SOURCE_DIR}/icons")
set_source_files_properties("${vorna_win32_app_dir}/vorna-desktop.rc" PROPERTIES
  OBJECT_DEPENDS "${vorna_win32_app_dir}/vorna-desktop.manifest;${CMAKE_SOURCE_DIR}/icons/icon.ico")

if(TARGET vorna_windows_tests)
  add_dependencies(vorna_windows_tests vorna-desktop)
  target_compile_definitions(vorna_windows_tests PRIVATE "VORNA_DESKTOP_EXE=\"$<TARGET_FILE:vorna-desktop>\"")
endif()
