# Turns board.dtb, in the current folder, into the source of sim::TestBoardBlob.
file(READ board.dtb bytes HEX)
string(REGEX REPLACE ".." "\\\\x\\0" bytes "${bytes}")
file(WRITE board_blob.cpp "#include <string_view>
namespace vemo::sim {
std::string_view TestBoardBlob() {
    using namespace std::literals;
    return \"${bytes}\"sv;
}
}
")
