// Loading and unloading the whole module. The board itself fails a test that leaves anything behind.
#include <gmock/gmock.h>

#include "tests/support/board.h"

namespace vemo::test {
namespace {

// The text is thrown away. The point is that each read handler runs, also when a part of the
// driver did not come up.
void ReadEveryNode() {
    for (const char* root : {"/proc/", "/sys/"}) {
        for (const std::string& path : ListNodes(root)) {
            ReadNode(path);
        }
    }
}

TEST(Module, LoadsUnloadsAndLoadsAgain) {
    Board board;
    board.Load();
    // The octal escape ends after three digits, so the string starts with the byte 1 and the
    // character 6, the kernel's prefix for an info message.
    EXPECT_THAT(board.TakeLog(), testing::StartsWith("\0016vemo driver init\n"));
    const std::vector<std::string> nodes = ListNodes();
    ReadEveryNode();

    // Empties the log, so the exit message has to be the first line of the unload.
    board.TakeLog();
    board.Unload();
    EXPECT_THAT(board.Log(), testing::StartsWith("\0016vemo exit\n"));
    EXPECT_THAT(ListNodes(), testing::IsEmpty());

    board.Load();
    EXPECT_EQ(ListNodes(), nodes);
}

TEST(Module, LoadsWithoutADeviceTree) {
    Board board;
    board.chip.tree.nodes.clear();
    board.Load();
    ReadEveryNode();
}

TEST(Module, LoadsWithEachNodeMissingInTurn) {
    // Walks a tree apart from the board's, so the removal below does not disturb the loop.
    for (const sim::TreeNode& missing : sim::DeviceTree::OfTestBoard().nodes) {
        if (missing.properties.contains("#clock-cells")) {
            continue;
        }
        SCOPED_TRACE(missing.name);
        Board board;
        // Compares properties and not names, so nodes with equal properties go together.
        board.chip.tree.nodes.remove_if(
            [&](const sim::TreeNode& node) { return node.properties == missing.properties; });
        board.Load();
        ReadEveryNode();
    }
}

TEST(Module, LoadsWhicheverAllocationFails) {
    ForEachFailedAllocation([](Board& board) {
        board.Load();
        ReadEveryNode();
    });
}

}  // namespace
}  // namespace vemo::test
