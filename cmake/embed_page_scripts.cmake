# cmake -DOUTPUT=file.cpp -DFILES=a.js,b.js -P embed_page_scripts.cmake
# Writes OUTPUT, a C++ source with each script's bytes as NAME_page_script (cmake/page_scripts.cmake).
cmake_minimum_required(VERSION 3.25)

string(REPLACE "," ";" files "${FILES}")
set(arrays "")
set(views "")
foreach(file IN LISTS files)
  get_filename_component(stem ${file} NAME_WE)
  string(REPLACE "-" "_" name "${stem}")
  file(READ ${file} bytes HEX)
  # ended by a NUL, so that an empty script is still an array
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${bytes}")
  string(APPEND arrays "constexpr char ${name}_bytes[] = {${bytes}0x00};\n")
  string(APPEND views "const std::string_view ${name}_page_script(${name}_bytes, sizeof ${name}_bytes - 1);\n")
endforeach()

file(WRITE ${OUTPUT}.new "// Made by cmake/embed_page_scripts.cmake from the page scripts; not to be edited.
#include \"framework/qt/page_scripts.h\"

namespace vorna::qt {
namespace {
${arrays}}  // namespace

${views}
}  // namespace vorna::qt
")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
