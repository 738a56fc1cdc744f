// Who may see addresses and read the kernel log: a /proc show asks about whoever opened its file, and a sysfs show,
// which has no file, about whoever reads it.
#include <gmock/gmock.h>
#include <platform/nodes.h>

#include <cstdarg>
#include <string>

#include "tests/support/board.h"
#include "tests/support/user_space.h"

namespace vemo::test {
namespace {

constexpr u32 kTestLine = 240;

// The rights that a show was granted, by name.
std::string Granted() {
    std::string granted;
    // The type of the list is deduced from the first element, which must therefore spell out its
    // pair; the braces after it convert to that type. The order here fixes the order of the names
    // in every expected string.
    for (const auto& [name, holds] : {std::pair{"kernel ", CamReaderSeesKernelAddresses()},
                                      {"bus ", CamReaderSeesBusAddresses()},
                                      {"log ", CamReaderSeesKernelLog()}}) {
        granted += holds ? name : "";
    }
    return granted;
}

void Print(CamSeqFile* output, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    CamSeqVprintf(output, format, arguments);
    va_end(arguments);
}

int ShowInProc(const CamProcEntry*, CamSeqFile* output) {
    Print(output, "%s", Granted().c_str());
    return 0;
}

long ShowInSysfs(const CamAttribute*, char* page) {
    // A sysfs show returns the number of characters it wrote, where the /proc show above returns 0
    // for success.
    return CamOsSnprintf(page, CAM_PAGE_SIZE, "%s", Granted().c_str());
}

TEST(NodeReaders, AProcShowIsJudgedByItsOpenerAndASysfsShowByItsReader) {
    Board board;
    // Both entries are static because the nodes are given their addresses.
    static constexpr CamProcEntry kProcFile{"rights", 0444, ShowInProc, nullptr};
    static constexpr CamAttribute kSysfsFile{"rights", 0444, ShowInSysfs, nullptr};
    CamProcNode* procFile = CamProcCreate(&kProcFile, nullptr);
    CamKobject* directory = CamKobjectCreateAndAdd("rights", nullptr);
    ASSERT_TRUE(procFile != nullptr && directory != nullptr);
    ASSERT_EQ(CamSysfsCreateFile(directory, &kSysfsFile), 0);

    struct Case {
        const char* path;
        bool openerHasRights;
        bool readerHasRights;
        const char* granted;
    };
    constexpr Case kCases[] = {
        {"/proc/rights", true, true, "kernel bus log "},
        {"/proc/rights", true, false, "kernel bus log "},
        {"/proc/rights", false, true, ""},
        {"/proc/rights", false, false, ""},
        {"/sys/rights/rights", true, false, ""},
        {"/sys/rights/rights", false, true, "kernel bus log "},
    };
    for (const Case& each : kCases) {
        // The rights are set once before the node is opened and again before it is read, so the
        // two moments can differ. Setting both at once would hide which of them counts.
        board.system.unprivilegedReader = !each.openerHasRights;
        const OpenNode node(each.path);
        board.system.unprivilegedReader = !each.readerHasRights;
        EXPECT_EQ(node.Read(), each.granted) << each.path << " opened " << (each.openerHasRights ? "with" : "without")
                                             << " rights and read " << (each.readerHasRights ? "with" : "without");
    }
    // Anywhere but in a node's use, nobody is granted anything.
    std::string inAnInterrupt = "not called";
    // The last case left the reader with full rights, so the empty answer comes from being in an
    // interrupt and not from a lack of privilege.
    board.OnInterrupt(kTestLine, [&] { inAnInterrupt = Granted(); });
    board.chip.interrupts.Pulse(kTestLine);
    // The pulse only raises the line; the board is given time for the handler to run before its
    // answer is checked.
    board.Run(1ms);
    EXPECT_EQ(inAnInterrupt, "");

    // Both nodes are released while the board still exists.
    CamKobjectPut(directory);
    CamProcRemove(procFile);
}

}  // namespace
}  // namespace vemo::test
