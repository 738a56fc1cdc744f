/*
 * Turns the flattened tree into a plain list of nodes in blob order, without links between parent
 * and child. Property values stay raw bytes, and Cells or Strings decode them at each call.
 * Lookups walk the list and answer pointers into it, so a change made through them is seen by
 * whoever asks next.
 */
#include "sim/core/device_tree.h"

#include <string_view>

#include "sim/core/fault.h"

namespace vemo::sim {

// The board's sources as dtc compiled them; the build generates this function.
std::string_view TestBoardBlob();

namespace {

// The flattened tree's header fields and tokens.
constexpr size_t kStructureOffsetAt = 8;
constexpr size_t kStringsOffsetAt = 12;
enum Token : u32 { kBeginNode = 1, kEndNode = 2, kProperty = 3, kEnd = 9 };

// Cells are big-endian: the bytes 00 00 01 02 give 0x102. The cast to u8 keeps a byte from 0x80 up
// from being sign-extended over the others.
u32 CellAt(std::string_view bytes, size_t offset) {
    u32 cell = 0;
    for (const char byte : bytes.substr(offset, 4)) {
        cell = cell << 8 | static_cast<u8>(byte);
    }
    return cell;
}

// Rounds up to whole cells: 5 becomes 8, and 4 stays 4.
size_t Padded(size_t length) {
    return (length + 3) / 4 * 4;
}

DeviceTree Parse(std::string_view blob) {
    const char* strings = blob.data() + CellAt(blob, kStringsOffsetAt);
    size_t position = CellAt(blob, kStructureOffsetAt);
    // Moves on first and then reads the cell just passed, so position is left behind it.
    const auto nextCell = [&] { return CellAt(blob, (position += 4) - 4); };

    DeviceTree tree;
    // Tokens without a branch below, such as the end of a node, are skipped, as nesting is not
    // kept.
    for (u32 token = nextCell(); token != kEnd; token = nextCell()) {
        if (token == kBeginNode) {
            const std::string name = blob.data() + position;
            // The padding counts the full name with its terminator, so the unit address is cut off
            // only afterwards.
            position += Padded(name.size() + 1);
            tree.nodes.push_back({name.substr(0, name.find('@')), {}});
        } else if (token == kProperty) {
            // A node's properties come before its children, so they belong to the node that began last.
            const u32 length = nextCell();
            const char* name = strings + nextCell();
            tree.nodes.back().properties[name] = blob.substr(position, length);
            position += Padded(length);
        }
    }
    return tree;
}

}  // namespace

std::vector<u32> TreeNode::Cells(const std::string& property) const {
    std::vector<u32> cells;
    if (const auto place = properties.find(property); place != properties.end()) {
        // Leftover bytes that do not fill a cell are ignored.
        for (size_t offset = 0; offset + 4 <= place->second.size(); offset += 4) {
            cells.push_back(CellAt(place->second, offset));
        }
    }
    return cells;
}

std::vector<const char*> TreeNode::Strings(const std::string& property) const {
    std::vector<const char*> strings;
    if (const auto place = properties.find(property); place != properties.end()) {
        // The step is the length of the string just added, plus its terminator. The pointers lead
        // into the property itself and last only until it is changed.
        for (size_t offset = 0; offset < place->second.size(); offset += std::string_view(strings.back()).size() + 1) {
            strings.push_back(place->second.c_str() + offset);
        }
    }
    return strings;
}

bool TreeNode::IsCompatible(const std::string& compatible) const {
    for (const char* entry : Strings("compatible")) {
        if (entry == compatible) {
            return true;
        }
    }
    return false;
}

void TreeNode::SetCells(const std::string& property, const std::vector<u32>& cells) {
    std::string& bytes = properties[property] = "";
    for (const u32 cell : cells) {
        for (const int shift : {24, 16, 8, 0}) {
            bytes.push_back(static_cast<char>(cell >> shift));
        }
    }
}

DeviceTree DeviceTree::OfTestBoard() {
    // The blob is parsed once, and each caller gets a copy, so what one test changes does not show
    // in the next.
    static const DeviceTree kTree = Parse(TestBoardBlob());
    return kTree;
}

TreeNode* DeviceTree::Find(const std::string& compatible) {
    for (TreeNode& node : nodes) {
        if (node.IsCompatible(compatible)) {
            return &node;
        }
    }
    return nullptr;
}

TreeNode& DeviceTree::At(const std::string& compatible) {
    TreeNode* node = Find(compatible);
    if (node == nullptr) {
        Fatal("the board has no node " + compatible);
    }
    return *node;
}

TreeNode* DeviceTree::ByPhandle(u32 phandle) {
    for (TreeNode& node : nodes) {
        // A node without a phandle gives an empty list, which equals no one-cell list, not even
        // that of phandle 0.
        if (node.Cells("phandle") == std::vector{phandle}) {
            return &node;
        }
    }
    return nullptr;
}

void DeviceTree::Remove(const std::string& compatible) {
    // Removes every match, but nodes that were nested in one stay, since the list is flat.
    nodes.remove_if([&](const TreeNode& node) { return node.IsCompatible(compatible); });
}

}  // namespace vemo::sim
