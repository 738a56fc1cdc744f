// What user space can do to the nodes at will, for every node of the core and capture components: any user reads
// them, and root writes what it likes. No line that a use prints is repeated past the rate limit, shows no address to a
// user without rights, and a write of n bytes never answers 0.
#include <gmock/gmock.h>

#include "tests/support/board.h"
#include "tests/support/on_demand.h"
#include "tests/support/repeated_use.h"
#include "tests/support/user_space.h"

namespace vemo::test {
namespace {

constexpr int kUses = 30;

class CaptureNodes : public testing::Test {
protected:
    CaptureNodes() {
        board.Load();
        EXPECT_TRUE(StartOnDemandComponents(&onDemand));
    }
    ~CaptureNodes() override { StopOnDemandComponents(&onDemand); }

    // The nodes of the components that these tests answer for.
    static std::vector<std::string> Nodes() {
        std::vector<std::string> nodes;
        std::ranges::copy_if(ListNodes(), std::back_inserter(nodes), IsOurs);
        return nodes;
    }

    // A device file by its name, another node by its directories, as "/sys/class/velq/csi0/csi_dbg_mask".
    static bool IsOurs(const std::string& path) {
        constexpr std::string_view kNames[] = {"cmdq", "audio", "sensorif", "sensor_earlyinit", "csi",
                                               "vif",  "isp",   "ispscl",   "ispmid",           "mload"};
        const std::string_view where =
            path.starts_with("/dev/") ? std::string_view(path) : std::string_view(path).substr(0, path.rfind('/'));
        return std::ranges::any_of(kNames, [where](std::string_view name) {
            for (size_t at = where.find(name); at != std::string_view::npos; at = where.find(name, at + 1)) {
                const size_t end = at + name.size();
                if (where[at - 1] == '/' && (end == where.size() || where[end] == '/' || isdigit(where[end]))) {
                    return true;
                }
            }
            return false;
        });
    }

    static void Read(const std::string& path) {
        if (path.starts_with("/dev/")) {
            char byte = 0;
            OpenDevice(path, true).Read(&byte, 1);
        } else {
            ReadNode(path);
        }
    }

    // How often the most repeated line of `kUses` uses was printed, for each interval of the rate limit that they took.
    size_t LinesOf(void (*use)(const std::string& path), const std::string& path) {
        const size_t intervals = RepeatFromAFreshInterval(board, kUses, [&] { use(path); });
        return MostRepeatedLine(board.TakeLog()) / intervals;
    }

    Board board;
    OnDemand onDemand{};
};

TEST_F(CaptureNodes, NoReaderOrWriterFloodsTheLog) {
    const std::vector<std::string> nodes = Nodes();
    ASSERT_GT(nodes.size(), 20u);
    board.system.unprivilegedReader = true;
    for (const std::string& path : nodes) {
        EXPECT_LE(LinesOf(Read, path), kRateLimitBurst) << "reading " << path;
        // A word that no node takes, and a number that most take.
        EXPECT_LE(LinesOf([](const std::string& node) { WriteNode(node, "zz"); }, path), kRateLimitBurst)
            << "writing a word to " << path;
        EXPECT_LE(LinesOf([](const std::string& node) { WriteNode(node, "0\n"); }, path), kRateLimitBurst)
            << "writing a number to " << path;
        if (path.starts_with("/dev/")) {
            EXPECT_LE(LinesOf([](const std::string& node) { OpenDevice device(node); }, path), kRateLimitBurst)
                << "opening " << path;
        }
    }
}

TEST_F(CaptureNodes, AWriteOfOneNulByteIsTakenOrRefused) {
    for (const std::string& path : Nodes()) {
        const long answer = WriteNode(path, std::string_view("\0", 1));
        EXPECT_TRUE(answer == 1 || answer < 0) << path << " answers " << answer;
    }
}

}  // namespace
}  // namespace vemo::test
