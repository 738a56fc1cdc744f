// /proc/divp. Its files are marked read-only, so only root can set the switches.
#include "base/nodes.h"
#include "base/tokeniser.h"
#include "base/user.h"
#include "divp/drv/info.h"
#include "divp/hal/debug.h"
#include "divp/hal/engine.h"
#include "module/steps.h"

namespace vemo::divp {
namespace {

// "0x0000" and the character after it.
constexpr size_t kBytesPerNumber = 7;

// After DRV_DIVP_PROC_Init() this holds either the complete directory or nothing, and both entry
// points below go by that.
constinit Slot<ProcDirectory> gDirectory;

// Sets all of the switches from the text, or none. Answers the bytes taken. A writer that goes on with the rest would
// print a line for each piece of a long text: the refusal goes through the limit of the file's `handler`.
template <typename... Switch>
long SetSwitches(const char* handler, Printer printer, const CamUserMemory* buffer, size_t size, Switch&... switches) {
    const UserText<kBytesPerNumber * sizeof...(Switch)> text(buffer, size);
    if (!text) {
        return -CAM_EFAULT;
    }
    // The switches come in by value, so Scan() fills copies and a half-read text leaves the real
    // ones alone. "640" written to ddaOutSize gives one number where two are wanted, so neither
    // the width nor the height changes.
    const auto scan = [&](Switch... values) {
        const bool parsed = Tokeniser(text.View()).Scan(Radix::FromPrefix, values...) == sizeof...(Switch);
        if (parsed) {
            ((switches = values), ...);
        }
        return parsed;
    };
    if (!scan(switches...)) {
        VEMO_PRINT(printer, "\033[1;31m[%s] %s is not in hex or decimal form.\n\033[0m", handler, text.CStr());
    }
    // Refused text counts as taken too: the writer gets no error, and only the printed line tells
    // of the refusal.
    return static_cast<long>(text.BytesTaken());
}

void ShowDebugLevel(PageWriter& page) {
    page.Append("0: disbale, 1: message 1, 2: register, 7: all\n");
    page.Printf("dbglvl = 0x%04x\n", gDivpDbgLvl.Get());
}

long WriteDebugLevel(const CamUserMemory* buffer, size_t size) {
    // The mask is reached through Get() and Set(), so the text is read into a copy. After a
    // refusal the copy still holds the old level, and that is what gets written back.
    u32 level = gDivpDbgLvl.Get();
    VEMO_NODE_PRINTER(printer);
    const long taken = SetSwitches(__func__, printer, buffer, size, level);
    gDivpDbgLvl.Set(level);
    return taken;
}

void ShowForceDipr(PageWriter& page) {
    page.Append("0: normal, 1: Force Dipr\n");
    page.Printf("forceDipr = 0x%04x\n", gDivpForceDipr);
}

long WriteForceDipr(const CamUserMemory* buffer, size_t size) {
    VEMO_NODE_PRINTER(printer);
    const long taken = SetSwitches(__func__, printer, buffer, size, gDivpForceDipr);
    // A refused text does not give a negative count, so this goes by the switch as it now stands.
    // Going back to 0 writes no register here: the input changes when the next job passes through
    // _HAL_DIVP_SetInputSrc().
    if (taken >= 0 && gDivpForceDipr != 0) {
        HAL_DIVP_ForceDipr();
    }
    return taken;
}

void ShowDdaOutSize(PageWriter& page) {
    page.Append("Set DDA output size (default=0)\n");
    page.Append("echo [width] [height]\n");
    page.Printf("Current: %d x %d\n", gDdaOutW, gDdaOutH);
}

long WriteDdaOutSize(const CamUserMemory* buffer, size_t size) {
    VEMO_NODE_PRINTER(printer);
    return SetSwitches(__func__, printer, buffer, size, gDdaOutW, gDdaOutH);
}

void ShowClockRateEnable(PageWriter& page) {
    page.Append("0: disable, 1: enable\n");
    page.Printf("gbClkRateEn = 0x%04x\n", gbClkRateEn);
}

long WriteClockRateEnable(const CamUserMemory* buffer, size_t size) {
    VEMO_NODE_PRINTER(printer);
    return SetSwitches(__func__, printer, buffer, size, gbClkRateEn);
}

// An entry without a fourth member has no write handler; info holds no switch to set.
constexpr ProcEntry kFiles[] = {
    {"dbglvl", kReadOnly, ShowDebugLevel, WriteDebugLevel},
    {"info", kReadOnly, ShowInfo},
    {"forceDipr", kReadOnly, ShowForceDipr, WriteForceDipr},
    {"ddaOutSize", kReadOnly, ShowDdaOutSize, WriteDdaOutSize},
    {"clkRateEn", kReadOnly, ShowClockRateEnable, WriteClockRateEnable},
};

}  // namespace
}  // namespace vemo::divp

using namespace vemo::divp;

int DRV_DIVP_PROC_Init() {
    if (gDirectory) {
        return 0;
    }
    CamOsPrintf("[%s]\n", __func__);
    // Emplace() fills the slot before the directory exists, so each failure below has to empty it
    // again. Otherwise the next call would return at the check above and never retry.
    if (!gDirectory.Emplace().Create("divp")) {
        DIVP_ERROR("_gpRootDir == NULL");
        gDirectory.Reset();
    } else if (gDirectory->Add(kFiles) != nullptr) {
        gDirectory.Reset();
    }
    return 0;
}

void DRV_DIVP_PROC_DeInit() {
    // A second call, or one after a failed init, does nothing.
    if (gDirectory) {
        CamOsPrintf("[%s]\n", __func__);
        gDirectory.Reset();
    }
}
