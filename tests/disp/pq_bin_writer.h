// Builds PQ bins, as the tuning tool does.
#pragma once

#include <vemo/types.h>

#include <vector>

namespace vemo::test {

using Bytes = std::vector<u8>;

struct PqIp {
    struct Row {
        u16 address;  // within the banks 0x1100 to 0x11FF
        u8 mask;
        Bytes values;  // one for each table
    };

    static PqIp Registers(u16 type, const std::vector<Row>& rows, const std::vector<Row>& common = {}) {
        return {type,
                static_cast<u16>(common.size()),
                static_cast<u16>(rows.size()),
                static_cast<u16>(rows.front().values.size()),
                Pack(common),
                Pack(rows)};
    }

    // Plain values, one list for each table, in a type that is never written. Were it, 0x116E08 would show them.
    static PqIp Values(const std::vector<Bytes>& tables) {
        std::vector<Row> rows(tables.front().size(), Row{0x6E08, 0xFF, {}});
        for (const Bytes& table : tables) {
            for (size_t row = 0; row < rows.size(); ++row) {
                rows[row].values.push_back(table[row]);
            }
        }
        return Registers(51, rows);
    }

    static PqIp Sram(u16 type, const std::vector<std::vector<u16>>& tables) {
        PqIp ip{type, 0, static_cast<u16>(2 * tables.front().size()), static_cast<u16>(tables.size())};
        for (const auto& table : tables) {
            for (const u16 entry : table) {
                ip.tables.insert(ip.tables.end(), {static_cast<u8>(entry), static_cast<u8>(entry >> 8)});
            }
        }
        return ip;
    }

    static Bytes Pack(const std::vector<Row>& rows) {
        Bytes bytes;
        for (const auto& [address, mask, values] : rows) {
            bytes.insert(bytes.end(), {static_cast<u8>(address >> 8), static_cast<u8>(address), mask});
            bytes.insert(bytes.end(), values.begin(), values.end());
        }
        return bytes;
    }

    u16 type;
    u16 commonCount;
    u16 registerCount;
    u16 tableCount;
    Bytes common;
    Bytes tables;
    u16 skip = 0;
};

// One panel, one X rule and one G rule. The rules' arrays count 100, 101, ... so that a look-up shows where it read.
struct PqBin {
    static constexpr u16 kRuleIps = 2, kRuleSources = 2, kRuleGroups = 3;

    Bytes Build() const {
        constexpr size_t kDataBase = 16;
        const size_t headBytes =
            64 + (4 + 14 + 6 * gRulePanels) + (18 + 12) + 22 + (18 + 16 * ips.size()) + (18 + 8 * panels);
        Bytes head(64, 'T');
        Bytes data;
        const auto put16 = [](Bytes& to, size_t value) {
            to.insert(to.end(), {static_cast<u8>(value), static_cast<u8>(value >> 8)});
        };
        const auto words = [&](std::initializer_list<size_t> values) {
            for (const size_t value : values) {
                put16(head, value);
            }
        };
        const auto tag = [&] { head.resize(head.size() + 16, 'T'); };
        const auto pointToNextData = [&] {
            const size_t offset = headBytes - kDataBase + data.size();
            words({offset & 0xFFFF, offset >> 16});
        };
        const auto countingArray = [&](size_t count) {
            pointToNextData();
            for (size_t index = 0; index < count; ++index) {
                put16(data, 100 + index);
            }
        };

        words({1, gRulePanels, kRuleIps, kRuleSources, kRuleGroups});
        countingArray(kRuleIps);
        countingArray(kRuleSources * kRuleGroups * kRuleIps);
        for (size_t panel = 0; panel < gRulePanels; ++panel) {
            words({kRuleGroups - panel});
            countingArray(kRuleGroups - panel);
        }

        tag();
        words({1, kRuleIps, 0});
        countingArray(kRuleIps);
        countingArray(2 * kRuleIps);

        tag();
        words({0});
        if (skipsBeyondTheEnd) {
            words({0xFFFF, 0});
        } else {
            pointToNextData();
        }
        for (const PqIp& ip : ips) {
            put16(data, ip.skip);
        }

        tag();
        words({ips.size()});
        for (const PqIp& ip : ips) {
            words({ip.type, ip.commonCount, ip.registerCount, ip.tableCount});
            for (const Bytes& bytes : {ip.common, ip.tables}) {
                pointToNextData();
                data.insert(data.end(), bytes.begin(), bytes.end());
            }
        }

        tag();
        words({panels});
        const size_t sourceOffset = headBytes - kDataBase + data.size();
        for (size_t panel = 0; panel < panels; ++panel) {
            words({sources.size(), sources.empty() ? ips.size() : sources.front().size(), sourceOffset & 0xFFFF,
                   sourceOffset >> 16});
        }
        for (const auto& source : sources) {
            for (const u16 table : source) {
                put16(data, table);
            }
        }
        for (const u16 table : after) {
            put16(data, table);
        }
        head.insert(head.end(), data.begin(), data.end());
        return head;
    }

    std::vector<PqIp> ips;
    std::vector<std::vector<u16>> sources;  // the table of each IP, or of the first few
    std::vector<u16> after;                 // words that follow the source table, as another panel's would
    bool skipsBeyondTheEnd = false;         // the skip list's offset points past the bin
    size_t gRulePanels = 1;                 // each with one level fewer than the one before
    size_t panels = 1;                      // all with the same source table
};

inline Bytes PqKey(u8 device, u8 interface, u16 width, u16 height) {
    return {device,
            interface,
            static_cast<u8>(width),
            static_cast<u8>(width >> 8),
            static_cast<u8>(height),
            static_cast<u8>(height >> 8)};
}

// Green halved, brightness 100, 110, 120, otherwise neutral; the matrix is 1, 1, -1 on its diagonal.
inline Bytes PqPicture(const Bytes& sharpness) {
    Bytes data{128, 64, 128, 100, 110, 120, 50, 128, 128};
    data.insert(data.end(), sharpness.begin(), sharpness.end());
    data.insert(data.end(), {0, 0x04, 0, 0, 0, 0, 0, 0, 0, 0x04, 0, 0, 0, 0, 0, 0, 0, 0x14});
    return data;
}

inline std::vector<u16> SramRamp(size_t count, u16 first) {
    std::vector<u16> entries;
    while (entries.size() < count) {
        entries.push_back(static_cast<u16>(first + 3 * entries.size()));
    }
    return entries;
}

// Sources 0 to 3 are for device 1, and each leaves 0x10 times its number plus one in the high byte of 0x116E02.
inline PqBin SamplePqBin() {
    constexpr u16 kNone = 0xFFFF;
    PqIp skipped = PqIp::Registers(50, {{0x6E06, 0xFF, {0xEE}}});
    skipped.skip = 1;
    return {
        .ips{
            PqIp::Values(
                {PqKey(1, 3, 720, 576), PqKey(1, 0, 1920, 1080), PqKey(1, 1, 1920, 1080), PqKey(1, 7, 800, 480)}),
            PqIp::Values({PqPicture({1, 2, 3, 4, 5, 6, 7, 8})}),
            PqIp::Registers(50, {{0x6E03, 0xF0, {0x1F, 0x2F, 0x3F, 0x4F}}}, {{0x6E04, 0xFF, {0xC0}}}),
            PqIp::Registers(52, {{0x6F20, 0x80, {0x00, 0x80}}}),
            PqIp::Sram(65, {SramRamp(1024, 0), SramRamp(1024, 7)}),
            PqIp::Sram(64, {SramRamp(1089, 1)}),
            skipped,
        },
        .sources{
            {0, kNone, 0, 0, kNone, kNone, 0},
            {1, kNone, 1, 0, 0, kNone, 0},
            {2, 0, 2, 1, 1, 0, 0},
            {3, kNone, 3, 0, kNone, kNone, 0},
        },
    };
}

}  // namespace vemo::test
