// A process that does anything to any node of the loaded driver. It names no component: what is registered is fuzzed.
// Build: RUNS 3000 MAX_LEN 512
#include <fuzzer/FuzzedDataProvider.h>

#include <cstring>
#include <map>
#include <memory>

#include "tests/support/board.h"
#include "tests/support/on_demand.h"

using namespace vemo;
using namespace vemo::test;

namespace {

constexpr int kMaxActions = 12;
constexpr int kMaxWords = 12;
constexpr size_t kMaxRawBytes = 256;
constexpr size_t kUserBufferBytes = 64 * 1024;
// After this long, the process that waits in a node gets a signal.
constexpr Time kPatience = 20ms;
constexpr Time kLongestRun = 10min;

constexpr const char* kEdgeNumbers[] = {"-1",    "255",        "256",        "4096",       "65535",
                                        "65536", "0x7fffffff", "0x80000000", "4294967295", "99999999999999999999"};

std::vector<std::string> WordsOf(std::string_view text) {
    std::vector<std::string> words(1);
    for (const char character : text) {
        if (std::isalnum(character) != 0 || character == '_') {
            words.back() += character;
        } else if (!words.back().empty()) {
            words.emplace_back();
        }
    }
    return words;
}

class Process {
public:
    Process(const u8* data, size_t size) : _input(data, size) {}

    void Run() {
        for (int action = 0; action < kMaxActions && _input.remaining_bytes() > 0; ++action) {
            Act();
        }
    }

private:
    enum class Word { kSmallNumber, kEdgeNumber, kHexNumber, kFromHelp, kRaw, kMaxValue = kRaw };
    enum class Call { kWrite, kIoctl, kRead, kPoll, kClose, kMaxValue = kClose };

    void Act() {
        // Listed anew each time, since a write may make or remove nodes.
        const std::vector<std::string> nodes = ListNodes();
        if (nodes.empty()) {
            return;
        }
        const std::string& path = Pick(nodes);
        if (path.starts_with("/dev/")) {
            UseDevice(path);
        } else {
            WriteNode(path, Command(ReadNode(path)));
        }
    }

    const std::string& Pick(const std::vector<std::string>& choices) {
        return choices[_input.ConsumeIntegralInRange<size_t>(0, choices.size() - 1)];
    }

    // Most nodes show the commands that they take, so a line is made of numbers and of the words of that help.
    std::string Command(std::string_view help) {
        const std::vector<std::string> helpWords = WordsOf(help);
        std::string line = NextWord(helpWords);
        for (int more = _input.ConsumeIntegralInRange(0, kMaxWords - 1); more > 0; --more) {
            line += " " + NextWord(helpWords);
        }
        return _input.ConsumeBool() ? line : line + "\n";
    }

    std::string NextWord(const std::vector<std::string>& helpWords) {
        switch (_input.ConsumeEnum<Word>()) {
        case Word::kSmallNumber:
            return std::to_string(_input.ConsumeIntegralInRange(0, 63));
        case Word::kEdgeNumber:
            return _input.PickValueInArray(kEdgeNumbers);
        case Word::kHexNumber:
            return sim::Format("0x%x", _input.ConsumeIntegral<u32>());
        case Word::kFromHelp:
            return Pick(helpWords);
        case Word::kRaw:
            break;
        }
        return _input.ConsumeRandomLengthString(kMaxRawBytes);
    }

    // A device stays open from one action to the next, so that calls can build on one another.
    void UseDevice(const std::string& path) {
        std::unique_ptr<OpenDevice>& device = _devices[path];
        if (device == nullptr) {
            device = std::make_unique<OpenDevice>(path, _input.ConsumeBool());
        }
        switch (_input.ConsumeEnum<Call>()) {
        case Call::kWrite:
            // A device prints its help to the log.
            device->Write(Command(Board::The().TakeLog()));
            break;
        case Call::kIoctl:
            Ioctl(*device);
            break;
        case Call::kRead: {
            std::vector<u8> buffer(_input.ConsumeIntegralInRange<size_t>(0, kUserBufferBytes));
            device->Read(buffer.data(), buffer.size());
            break;
        }
        case Call::kPoll:
            device->Poll();
            break;
        case Call::kClose:
            device.reset();
            break;
        }
    }

    // The fuzzer finds the commands by watching the driver's comparisons. It cannot guess an address, so one
    // pointer-sized member of the argument may be given that of a second buffer.
    void Ioctl(OpenDevice& device) {
        constexpr size_t kPointerSlots = 8;
        const auto command = _input.ConsumeIntegral<u32>();
        std::string argument = UserBuffer();
        std::string pointedAt = UserBuffer();
        const UserMemory reachable(pointedAt.data(), pointedAt.size());
        if (_input.ConsumeBool()) {
            const CamUserMemory* address = reachable.Address();
            const size_t slot = _input.ConsumeIntegralInRange<size_t>(0, kPointerSlots - 1);
            std::memcpy(argument.data() + slot * sizeof address, &address, sizeof address);
        }
        const bool isBadAddress = _input.ConsumeIntegral<u8>() == 0xFF;
        device.Ioctl(command, isBadAddress ? nullptr : argument.data(), argument.size());
    }

    std::string UserBuffer() {
        std::string bytes = _input.ConsumeRandomLengthString(kMaxRawBytes);
        bytes.resize(kUserBufferBytes);
        return bytes;
    }

    FuzzedDataProvider _input;
    std::map<std::string, std::unique_ptr<OpenDevice>> _devices;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const u8* data, size_t size) {
    Board board;
    board.Load();
    OnDemand onDemand{};
    if (!StartOnDemandComponents(&onDemand)) {
        sim::Fatal("a component does not start:\n" + board.Log());
    }

    UpperThread process([&] { Process(data, size).Run(); });
    // A call may wait for hardware that this board does not have, but only until a time-out or a signal.
    while (!board.RunUntil([&] { return process.Finished(); }, kPatience)) {
        process.Signal();
        if (board.Now() > kLongestRun) {
            sim::Fatal("a node keeps its caller waiting in spite of signals");
        }
    }
    process.Join();

    StopOnDemandComponents(&onDemand);
    return 0;
}
