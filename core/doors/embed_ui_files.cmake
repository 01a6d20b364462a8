# Writes the files of the UI build as one C++ source: cmake -DDIST_DIR=<dir> -DOUTPUT=<file.cpp> -P this file.
cmake_minimum_required(VERSION 3.25)

file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${DIST_DIR}" "${DIST_DIR}/*")
if(NOT files)
  message(FATAL_ERROR "the UI build left no files in ${DIST_DIR}")
endif()
# Sorted by the path as served, which is what the lookup's binary search expects.
list(SORT files)

set(arrays "")
set(entries "")
set(index 0)
foreach(name IN LISTS files)
  file(READ "${DIST_DIR}/${name}" hex HEX)
  string(LENGTH "${hex}" hex_length)
  math(EXPR size "${hex_length} / 2")
  if(size EQUAL 0)
    set(bytes "0")  # C++ has no empty arrays; the span below still has size 0
  else()
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  endif()
  string(APPEND arrays "const std::uint8_t file_${index}[] = {${bytes}};\n")
  string(APPEND entries "    {\"/${name}\", {file_${index}, ${size}}},\n")
  math(EXPR index "${index} + 1")
endforeach()

file(WRITE "${OUTPUT}.tmp"
"// Generated from the UI build by core/doors/embed_ui_files.cmake. Do not edit.
#include <cstdint>

#include \"core/doors/embedded_ui.hpp\"

namespace vorlane::doors {
namespace {

${arrays}
const EmbeddedFile files[] = {
${entries}};

}  // namespace

std::span<const EmbeddedFile> embedded_files() { return files; }

}  // namespace vorlane::doors
")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
