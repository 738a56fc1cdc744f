// Runs the platform contract against the host platform, over several schedules.
#include <gtest/gtest.h>

#include <array>

#include "tests/contract/contract.h"
#include "tests/support/board.h"

using namespace vemo;
using test::Board;

namespace {

// Runs each case of the contract as a googletest case on a simulated board, and plays the world
// around the platform. Expanding cases.def here turns each name into a test, which RunCase repeats
// under several seeds. The Harness functions find the current board through Board::The(), because
// the plain C cases have no board to pass to them.
constexpr u32 kSeeds = 5;

class Eeprom : public sim::I2cDevice {
public:
    explicit Eeprom(sim::Chip& chip) { chip.i2c.Attach(kHarnessI2cBus, kHarnessEepromAddress, this); }

    bool Write(u16, std::span<const u8> bytes) override {
        // A single byte only moves the position. {0x10, 0xAB, 0xCD} fills cells 0x10 and 0x11 and
        // leaves the position at 0x12. At least one byte is needed.
        _position = bytes.front();
        for (const u8 byte : bytes.subspan(1)) {
            _cells[_position++] = byte;
        }
        return true;
    }

    bool Read(u16, std::span<u8> bytes) override {
        for (u8& byte : bytes) {
            byte = _cells[_position++];
        }
        return true;
    }

private:
    std::array<u8, 256> _cells{};
    // Wraps from 255 to 0, which keeps it inside the 256 cells.
    u8 _position = 0;
};

void RunCase(void (*contractCase)()) {
    test::ForEachSeed(kSeeds, [contractCase](Board& board) {
        board.chip.Add<Eeprom>();
        contractCase();
    });
}

// The path that is left when the link in it, if any, has been followed.
std::string Resolve(const std::string& path) {
    for (const auto& [name, node] : Board::The().system.nodes) {
        const auto* link = std::get_if<host::Link>(&node);
        // The slash keeps a link from matching a longer name that merely begins alike. One link is
        // followed: ".../second/peer/text" becomes the target of "peer" plus "/text".
        if (link != nullptr && path.starts_with(name + "/")) {
            return link->target + path.substr(name.size());
        }
    }
    return path;
}

}  // namespace

#define CONTRACT_CASE(name) \
    TEST(Contract, name) {  \
        RunCase(name);      \
    }
#include "tests/contract/cases.def"

void HarnessFail(const char* file, int line, const char* condition) {
    ADD_FAILURE_AT(file, line) << condition;
}

void HarnessSetIrqLine(u32 irq, bool raised) {
    Board::The().chip.interrupts.Drive(irq, raised);
}

void HarnessDriveGpio(u32 gpio, bool level) {
    Board::The().chip.gpios.SetInput(gpio, level);
}

bool HarnessGpioLevel(u32 gpio) {
    return Board::The().chip.gpios.Level(gpio);
}

bool HarnessExists(const char* path) {
    return test::NodeExists(Resolve(path));
}

long HarnessRead(const char* path, char* buffer, size_t size) {
    if (!std::string_view(path).starts_with("/dev/")) {
        // Copies at most size bytes and adds no terminator, so the caller has to provide one.
        return static_cast<long>(test::ReadNode(Resolve(path)).copy(buffer, size));
    }
    test::OpenDevice device(path);
    // If opening failed, its error is the answer and nothing is read.
    return device.OpenResult() != 0 ? device.OpenResult() : device.Read(buffer, size);
}

long HarnessWrite(const char* path, const char* text) {
    return test::WriteNode(Resolve(path), text);
}

long HarnessIoctl(const char* path, u32 command, u32* argument) {
    return test::OpenDevice(path).Ioctl(command, *argument);
}

bool HarnessIsReadable(const char* path) {
    return (test::OpenDevice(path).Poll() & CAM_POLLIN) != 0;
}

CamUserMemory* HarnessUnmappedUserMemory() {
    // Small but not null, so a mere null check in the platform would not catch it.
    return reinterpret_cast<CamUserMemory*>(sizeof(long));
}
