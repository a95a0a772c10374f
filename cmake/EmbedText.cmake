# cmake -DINPUT=file -DOUTPUT=file.cpp -DHEADER=header -DNAME=symbol -P EmbedText.cmake
# Writes a source that defines `const std::string_view NAME` holding the
# bytes of INPUT.
file(READ "${INPUT}" hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
file(WRITE "${OUTPUT}"
  "#include \"${HEADER}\"\n\n"
  "namespace {\nconstexpr char Bytes[] = {${bytes}};\n}  // namespace\n\n"
  "const std::string_view ${NAME}(Bytes, sizeof Bytes);\n")
