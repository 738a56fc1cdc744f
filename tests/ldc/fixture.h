// An LDC device with one instance, and the records of a block. The model reads no memory, so the buffers are made up.
#pragma once

#include <gmock/gmock.h>
#include <vemo/ldc.h>

#include "sim/ldc.h"
#include "tests/cmdq/cmdq_rig.h"

namespace vemo::test {

inline const std::string kFiles = "/sys/class/velq/ldc/";

// Only wraps the number: nothing is allocated or mapped at the address.
constexpr LdcAddress At(u32 bus) {
    return {BusAddr{bus}};
}

// Default member initialisers run before the constructor body, in order of declaration, so the
// model is on the chip before the module loads and the device is created. `board` has to stay
// above `model`, whose initialiser uses it. The checks are EXPECT because an ASSERT returns from
// its function, which does not compile in a constructor.
struct LdcRig {
    LdcRig() {
        board.Load();
        EXPECT_EQ(VEMO_LDC_CreateDevice(0, &device), kLdcOk);
        EXPECT_EQ(VEMO_LDC_CreateInstance(device, &instance), kLdcOk);
    }

    void Describe(LdcInstance* who, CmdqInterface* queue) const {
        EXPECT_EQ(VEMO_LDC_SetFrmAttr(who, &frame, queue), kLdcOk);
        EXPECT_EQ(VEMO_LDC_SetBlkAttr(who, &block, queue), kLdcOk);
        EXPECT_EQ(VEMO_LDC_SetWDmaAttr(who, &output, queue), kLdcOk);
    }

    // The fence goes to the instance and takes no queue, unlike the attributes and the trigger
    // around it. A caller that gives no fence sets it to 0.
    void Submit(LdcInstance* who, CmdqInterface* queue, u32 fence = 0) const {
        Describe(who, queue);
        EXPECT_EQ(VEMO_LDC_SetBlkFence(who, fence), kLdcOk);
        EXPECT_EQ(VEMO_LDC_Trigger(who, queue), kLdcOk);
    }

    u32 Config(u32 id) const {
        LdcDevConfigParam parameter{{sizeof parameter, 1}};
        EXPECT_EQ(VEMO_LDC_GetDevConfig(device, id, &parameter), kLdcOk);
        return parameter.value;
    }

    // The handler keeps `this`, so the rig has to stay at its address while interrupts can arrive.
    // `results` gets one return value for each run, in order.
    void ServeInterrupts() {
        board.OnInterrupt(Config(kLdcConfigIrq), [this] { results.push_back(VEMO_LDC_IsrProc(device)); });
    }

    u32 Register(u32 offset) const { return board.chip.registers.Peek(sim::Ldc::kBase + offset); }

    Board board;
    sim::Ldc& model = board.chip.Add<sim::Ldc>();
    LdcDevice* device = nullptr;
    LdcInstance* instance = nullptr;
    std::vector<s32> results;

    // The addresses of the planes and tables, here and in `output`, all differ, so a register that
    // got another's address shows in a comparison. The first has bit 31 set.
    LdcFrmAttr frame{.format = kLdcInputI420,
                     .fbMode = 2,
                     .planes = {At(0x8123'4560), At(0x0234'5680), At(0x0345'67A0)},
                     .pitch = 1920};
    LdcBlkAttr block{.source = {11, 12, 13, 14},
                     .destination = {21, 22, 23, 24},
                     .grid = {5, 3},
                     .option = 1,
                     .positionTable = At(0x0440'0020),
                     .deltaTable = At(0x0460'0040),
                     .maskTable = At(0x0480'0060)};
    LdcWDmaAttr output{.format = kLdcOutputI420,
                       .planes = {At(0x0512'3458), At(0x0608'0010), At(0x0710'0018)},
                       .pitch = 1280,
                       .chromaPitch = 640,
                       .mirror = 1,
                       .width = 64,
                       .height = 32};
};

class LdcTest : public ::testing::Test, public LdcRig {};

}  // namespace vemo::test
