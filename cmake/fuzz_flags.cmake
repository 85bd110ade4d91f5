# Flags of the fuzz build: every library gets libFuzzer's coverage hooks and the address and
# undefined-behaviour sanitizers, and any undefined behaviour stops the run like a crash.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "the fuzz build needs clang (the fuzz preset names clang-16)")
endif()
set(VORNA_BUILD_SHELL OFF)
set(VORNA_BUILD_TESTS OFF)
set(VORNA_BUILD_BENCH OFF)
add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
add_link_options(-fsanitize=address,undefined)
# clang 16 implements what libstdc++ 12's <expected> needs but still reports the older concepts
# level, which hides std::expected.
if(CMAKE_CXX_COMPILER_VERSION VERSION_LESS 17)
  add_compile_options(-Wno-builtin-macro-redefined -U__cpp_concepts -D__cpp_concepts=202002L)
endif()
