# Script mode: writes OUTPUT, a C++ source whose BuiltInFiles::get(name) returns the bytes of each
# file in FOLDER matching PATTERN, by the file's name without its extension.
file(GLOB files ${FOLDER}/${PATTERN})
list(SORT files)
set(arrays "")
set(lookups "")
foreach(path ${files})
  get_filename_component(name ${path} NAME_WE)
  string(MAKE_C_IDENTIFIER "${name}" identifier)
  file(READ ${path} hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(APPEND arrays "std::uint8_t const ${identifier}[] = { ${bytes} };\n")
  string(APPEND lookups "    if (name == \"${name}\")\n        return ${identifier};\n")
endforeach()
file(WRITE ${OUTPUT}.new "// Made by cmake/embed.cmake from ${FOLDER}; not to be edited.
#include \"app/util/BuiltInFiles.h\"

namespace {
${arrays}}

std::span<std::uint8_t const> BuiltInFiles::get(std::string_view name)
{
${lookups}    return {};
}
")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
