// The board's device tree, which a test may change before it loads the module.
#pragma once

#include <vemo/types.h>

#include <list>
#include <map>
#include <string>
#include <vector>

namespace vemo::sim {

struct TreeNode {
    std::string name;  // without the unit address
    std::map<std::string, std::string> properties;

    // Both are empty for a missing property.
    std::vector<u32> Cells(const std::string& property) const;
    std::vector<const char*> Strings(const std::string& property) const;
    bool IsCompatible(const std::string& compatible) const;

    void SetCells(const std::string& property, const std::vector<u32>& cells);
    void SetString(const std::string& property, const std::string& text) { properties[property] = text + '\0'; }
};

class DeviceTree {
public:
    // The tree of sim/board.
    static DeviceTree OfTestBoard();

    // The first compatible node. At ends the program when there is none.
    TreeNode* Find(const std::string& compatible);
    TreeNode& At(const std::string& compatible);
    TreeNode* ByPhandle(u32 phandle);
    void Remove(const std::string& compatible);

    std::list<TreeNode> nodes;
};

}  // namespace vemo::sim
