# Writes OUT: a C++ source defining content::BuiltInDataFile(name) over every file of DIR, so the
# game carries its data and runs from wherever it is installed.
file(GLOB files RELATIVE ${DIR} ${DIR}/*.json)
list(SORT files)
set(body "")
foreach(name ${files})
  file(READ ${DIR}/${name} text)
  string(FIND "${text}" ")courier_data\"" clash)
  if(NOT clash EQUAL -1)
    message(FATAL_ERROR "${name} holds the raw string delimiter")
  endif()
  string(APPEND body "    if (name == \"${name}\") return R\"courier_data(${text})courier_data\";\n")
endforeach()
file(WRITE ${OUT}.tmp "// Made by content/embed_data.cmake from content/data; do not edit.\n"
  "#include <string_view>\n\nnamespace content {\n\n"
  "std::string_view BuiltInDataFile(std::string_view name) {\n${body}    return {};\n}\n\n}  // namespace content\n")
file(COPY_FILE ${OUT}.tmp ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.tmp)
