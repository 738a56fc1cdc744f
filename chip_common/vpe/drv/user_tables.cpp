#include "vpe/drv/user_tables.h"

#include <bit>

#include "base/file.h"
#include "base/tokeniser.h"
#include "vpe/drv/contexts.h"
#include "vpe/hal/debug.h"
#include "vpe/hal/log.h"
#include "vpe/hal/switches.h"

namespace vemo::vpe {
namespace {

constexpr const char* kLogTag = "DRV_SCL_DBG";

constexpr u32 kLongestPath = 256;
constexpr u32 kLargestFilterFile = 64 * 1024;
constexpr PerDirection<const char*> kTableNames{"VTable", "HTable"};
constexpr PerDirection<const char*> kSramNames{"VSRAM", "HSRAM"};

// Both tables' nodes open files: the refusal goes through `printer`, the limit of the node that asked.
File Open(std::string_view path, Printer printer) {
    char terminated[kLongestPath];
    File file = CopyText(path, terminated, sizeof terminated) ? File::ForReading(terminated) : File();
    if (!file) {
        SCL_ERROR_THROUGH(printer, "Open File Fail [%s]", terminated);
    }
    return file;
}

// Two blanks in a row skip a byte, and bytes past the last word stay as they are.
void ParseFilter(std::string_view text, Direction direction, CoefficientSet& table) {
    constexpr u32 kRowBytes = sizeof(CoefficientRow);
    Tokeniser words(WithoutNewline(text), " ", Tokeniser::EmptyWords::Kept);
    const u32 count = std::min<size_t>(Words<1>(words).size(), sizeof table);
    VEMO_PRINT_LIMITED(VEMO_DEBUG "[%s @ %d] %s entry cnt [%d]\n", __func__, __LINE__, kTableNames[direction], count);

    for (u32 index = 0; index < count; ++index) {
        const std::string_view word = *words.Next();
        if (word.empty()) {
            VEMO_PRINT_LIMITED(VEMO_DEBUG "NULL pointer at [%d]\n", index);
            continue;
        }
        u8& byte = table[index / kRowBytes][index % kRowBytes];
        byte = static_cast<u8>(ParseLeadingNumber(word, Radix::Hex).value_or(0));
        VEMO_PRINT_LIMITED(VEMO_DEBUG "[%s @ %d] Arg_%d [%.*s]\n", __func__, __LINE__, index, VEMO_TEXT_ARGS(word));
        VEMO_PRINT_LIMITED(VEMO_DEBUG "[%s @ %d] %s %.*s  [0x%x]\n", __func__, __LINE__, kSramNames[direction],
                           VEMO_TEXT_ARGS(word), byte);
    }
}

void LoadFilter(u32 port, Direction direction, std::string_view path, Printer printer) {
    const Buffer<u8> text = Open(path, printer).ReadAll(kLargestFilterFile);
    if (!text) {
        return;
    }
    const Guard guard(gstSclCtxLockTbl);
    CoefficientSet* table = HalSclGetHvspSramDataBuffer(port, direction);
    if (table == nullptr) {
        SCL_NODE_ERROR("Allocate Buffer Fail [%.*s]", VEMO_TEXT_ARGS(path));
        return;
    }
    ParseFilter({reinterpret_cast<const char*>(text.data()), text.size()}, direction, *table);
}

// Port 0 for a name that is none of them.
u32 PortOf(std::string_view scaler) {
    static constexpr std::array<std::string_view, kOutputPorts> kNames{"hvsp0", "hvsp1", "hvsp2",
                                                                       "hvsp3", "hvsp4", "hvsp5"};
    const auto found = std::ranges::find(kNames, scaler);
    return found != kNames.end() ? found - kNames.begin() : 0;
}

void DrvSclDebugDumpHvspSramData(u32 port, bool enlarging) {
    const Guard guard(gstSclCtxLockTbl);
    ForceUserFilters(port, enlarging);
    // A filter is judged best when it does all of the scaling.
    gbFunc[Switch::Dda] = 0;
}

std::optional<ColourMatrix> MatrixOf(ColourPath target, std::string_view matrix, std::string_view path,
                                     Printer printer) {
    if (matrix == "601" || matrix == "709") {
        return PresetMatrix(target, matrix == "601" ? ColourStandard::Bt601 : ColourStandard::Bt709);
    }
    std::array<u8, sizeof(ColourMatrix)> bytes;
    if (matrix == "user" && !path.empty() && Open(path, printer).Read(bytes) == bytes.size()) {
        return std::bit_cast<ColourMatrix>(bytes);
    }
    return std::nullopt;
}

}  // namespace

void LoadUserFilters(std::string_view scaler, std::string_view purpose, PerDirection<std::string_view> paths,
                     Printer printer) {
    const u32 port = PortOf(scaler);
    for (const Direction direction : kDirections) {
        LoadFilter(port, direction, paths[direction], printer);
    }
    DrvSclDebugDumpHvspSramData(port, purpose == "up");
}

void DrvSclDebugSetDmaCsc(std::string_view target, std::string_view matrix, std::string_view path, Printer printer) {
    if (target != "wdma" && target != "rdma") {
        return;
    }
    const ColourPath colourPath = target == "wdma" ? ColourPath::Output : ColourPath::Input;
    if (const std::optional<ColourMatrix> chosen = MatrixOf(colourPath, matrix, path, printer)) {
        const Guard guard(gstSclCtxLockTbl);
        HalSclCscChange(colourPath, *chosen);
    }
}

}  // namespace vemo::vpe
