# Writes a text file into a C++ source as a std::string_view named NAME in namespace tabvox, so that
# code in another language can live in a file of its own and still be part of the program.
# Run as a script at build time: cmake -DINPUT=<file> -DOUTPUT=<file.cpp> -DNAME=<name> -P embed_text.cmake
# It writes the bytes as numbers, which every compiler takes, whatever the text holds.

file(READ ${INPUT} hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x..,){16})" "\\1\n  " bytes "${bytes}")
get_filename_component(source_name ${INPUT} NAME)
file(WRITE ${OUTPUT}.new
"// Generated from ${source_name} at build time; edit that file instead.
#include <string_view>

namespace tabvox {

namespace {
const char bytes_of_${NAME}[] = {
  ${bytes}0};
}  // namespace

extern const std::string_view ${NAME};
const std::string_view ${NAME}(bytes_of_${NAME}, ${size});

}  // namespace tabvox
")
# An unchanged text leaves the source as it was, so nothing is compiled again.
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
