# cmake -DINPUT=<file> -DOUTPUT=<header> -DMACRO=<name> -P HalvaneEmbedText.cmake
# Writes a header defining MACRO as the bytes of INPUT, as a list of character constants ending
# with 0, so that a char array initialised with it holds the file unchanged.
file(READ "${INPUT}" hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
# Sixteen bytes a line keeps the header readable and the compiler's lines short.
string(REGEX REPLACE "(('[^']+',){16})" "\\1 \\\\\n  " bytes "${bytes}")
get_filename_component(file_name "${INPUT}" NAME)
file(WRITE "${OUTPUT}"
  "// Generated from ${file_name}: do not edit.\n"
  "#define ${MACRO} \\\n  ${bytes}0\n")
