// What user space can do to the nodes at will, for every node of the core and capture components: any user reads
// them, and root writes what it likes. No line that a use prints, whatever numbers or text of the user's it carries,
// shows in more uses than the rate limit lets through, and a write of n bytes never answers 0.
#include <gmock/gmock.h>

#include "tests/support/board.h"
#include "tests/support/on_demand.h"
#include "tests/support/repeated_use.h"
#include "tests/support/user_space.h"

namespace vemo::test {
namespace {

constexpr int kUses = 30;

// A word that no node takes, another for each use of a run, as a user who varies what they write would choose.
std::string WordOfUse(int use) {
    return {'z', 'z', static_cast<char>('a' + use / 26), static_cast<char>('a' + use % 26)};
}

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

    // A use of a node, the use-th of a run, which answers the text that it wrote, if any.
    using Use = std::string (*)(const std::string& path, int use);

    static std::string Read(const std::string& path, int) {
        if (path.starts_with("/dev/")) {
            char byte = 0;
            OpenDevice(path, true).Read(&byte, 1);
        } else {
            ReadNode(path);
        }
        return {};
    }

    static std::string WriteWord(const std::string& path, int use) {
        const std::string word = WordOfUse(use);
        WriteNode(path, word);
        return word;
    }

    // A number that most nodes take, another each time, down to the 0 that the last use leaves the node with.
    static std::string WriteNumber(const std::string& path, int use) {
        WriteNode(path, std::to_string(kUses - 1 - use) + "\n");
        return {};
    }

    static std::string Open(const std::string& path, int) {
        const OpenDevice device(path);
        return {};
    }

    // How many of `kUses` uses printed a line of one shape, for each interval of the rate limit that they took, rounded
    // up: 21 uses over two intervals are more than a burst for each.
    size_t UsesPrintingOneShape(Use use, const std::string& path) {
        ShapesOfUses shapes;
        int count = 0;
        const size_t intervals = RepeatFromAFreshInterval(board, kUses, [&] {
            std::string written = use(path, count++);
            shapes.Add(board.TakeLog(), std::move(written));
        });
        return (shapes.Most() + intervals - 1) / intervals;
    }

    Board board;
    OnDemand onDemand{};
};

TEST_F(CaptureNodes, NoReaderOrWriterFloodsTheLog) {
    const std::vector<std::string> nodes = Nodes();
    ASSERT_GT(nodes.size(), 20u);
    board.system.unprivilegedReader = true;
    for (const std::string& path : nodes) {
        EXPECT_LE(UsesPrintingOneShape(Read, path), kRateLimitBurst) << "reading " << path;
        EXPECT_LE(UsesPrintingOneShape(WriteWord, path), kRateLimitBurst) << "writing a word to " << path;
        EXPECT_LE(UsesPrintingOneShape(WriteNumber, path), kRateLimitBurst) << "writing a number to " << path;
        if (path.starts_with("/dev/")) {
            EXPECT_LE(UsesPrintingOneShape(Open, path), kRateLimitBurst) << "opening " << path;
        }
    }
}

// What the sweep's judge makes of a run of 30 uses, each of which logs what `log` answers for it.
TEST(ShapesOfUses, ALineThatEachUsePrintsCountsInEachUseWhateverItCarries) {
    const struct {
        const char* what;
        std::string (*log)(int use, const std::string& written);
        size_t uses;
    } kRuns[] = {
        {"a number that changes",
         [](int use, const std::string&) { return "[CMDQ]CMDQ num is ill(" + std::to_string(use) + ")\n"; }, 30},
        {"the user's text",
         [](int, const std::string& written) { return "\0013: " + written + " is not in hex or decimal form.\n"; }, 30},
        {"the text that the use before wrote",
         [](int use, const std::string& written) {
             return "isp root " + written + ", was " + (use > 0 ? WordOfUse(use - 1) : "unset") + "\n";
         },
         29},
        {"a table of one message, printed by the first ten uses",
         [](int use, const std::string&) {
             return use < 10 ? std::string("Clock Idx [0] Val [432000000]\nClock Idx [1] Val [384000000]\n") : "";
         },
         10},
    };
    for (const auto& run : kRuns) {
        ShapesOfUses shapes;
        for (int use = 0; use < kUses; ++use) {
            const std::string written = WordOfUse(use);
            shapes.Add(run.log(use, written), written);
        }
        EXPECT_EQ(shapes.Most(), run.uses) << run.what;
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
