#include "disp/drv/text_file.h"

#include <algorithm>

#include "disp/os.h"

namespace vemo::disp {
namespace {

constexpr size_t kLongestLine = 1023;

struct Scratch {
    WordList lines;
    WordList words;
};

bool OpensComment(std::string_view word) {
    return word.starts_with('#');
}

// Answers whether the line has a name.
bool ParseLine(std::string_view line, WordList& list, DrvDispOsTxtConfig::Entry& entry) {
    DrvDispOsSplitByToken(list, {line.data(), std::min(line.size(), kLongestLine)}, " ");
    const std::span<const std::string_view> words = list.Words();
    if (words.empty() || words.front().empty() || OpensComment(words.front())) {
        return false;
    }
    CopyText(words.front(), entry.name.data(), entry.name.size());
    for (const std::string_view word : words.subspan(1)) {
        if (OpensComment(word)) {
            break;
        }
        if (!word.empty() && word != "=") {
            CopyText(word, entry.value.data(), entry.value.size());
        }
    }
    return true;
}

DrvDispOsTxtConfig ParseText(std::string_view text) {
    const Owned<Scratch> scratch = New<Scratch>();
    if (!scratch) {
        return {};
    }
    DrvDispOsTxtConfig config;
    config.entries = Buffer<DrvDispOsTxtConfig::Entry>(DrvDispOsSplitByToken(scratch->lines, text, "\n"));
    if (!config.entries) {
        return {};
    }
    for (const std::string_view line : scratch->lines.Words()) {
        if (ParseLine(line, scratch->words, config.entries[config.count])) {
            ++config.count;
        }
    }
    return config;
}

}  // namespace

DrvDispOsTxtConfig DrvDispOsParsingTxt(const char* path) {
    File file = DrvDispOsOpenFile(path, CAM_FS_O_RDONLY, 0);
    const u32 size = file.Size();
    if (size == 0) {
        return {};
    }
    const Buffer<u8> bytes(size);
    const std::span<const u8> read = bytes.Span().first(DrvDispOsReadFile(file, bytes.Span()));
    const auto length = static_cast<size_t>(std::ranges::find(read, u8{0}) - read.begin());
    return ParseText({reinterpret_cast<const char*>(read.data()), length});
}

}  // namespace vemo::disp
