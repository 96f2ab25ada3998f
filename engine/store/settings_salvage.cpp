/*
 * Recovers settings rows from the raw bytes of an SQLite file without asking SQLite to open it.
 * Pages are visited in numeric order instead of through the tree, so a broken link between pages
 * does not hide the rows behind it. Pages on the free list are passed over first; each cell of a
 * remaining index page then goes to the record decoder, which accepts only bytes shaped like a
 * settings row. Damage costs the cell or page it touches, and the scan carries on.
 */
#include "engine/store/settings_salvage.h"

#include <cstdint>
#include <optional>
#include <unordered_set>

#include "engine/core/utf8.h"

namespace engine {
namespace {

// The store's table is a WITHOUT ROWID table, kept as an index tree: its rows sit in the cells
// of interior (2) and leaf (10) index pages.
constexpr std::uint8_t kInteriorIndexPage = 2;
constexpr std::uint8_t kLeafIndexPage = 10;
constexpr std::size_t kHeaderBytes = 100;
constexpr std::size_t kMostKeyBytes = 1024;

// Big-endian reads over bytes it does not own, so the file data must outlive it. u8 and be do no
// bounds check; callers establish the range first.
class Bytes {
  public:
    explicit Bytes(std::string_view data) : data_(data) {}
    std::size_t size() const { return data_.size(); }
    // Subtracting after the first test keeps a huge n from wrapping at + n past the check.
    bool has(std::size_t at, std::size_t n) const { return at <= size() && n <= size() - at; }
    std::uint8_t u8(std::size_t at) const { return static_cast<std::uint8_t>(data_[at]); }
    std::uint32_t be(std::size_t at, int n) const {
        std::uint32_t v = 0;
        for (int i = 0; i < n; ++i) v = (v << 8) | u8(at + static_cast<std::size_t>(i));
        return v;
    }
    std::string_view view(std::size_t at, std::size_t n) const { return data_.substr(at, n); }

    // A variable-length integer at `at` within `end`; advances `at`.
    std::optional<std::uint64_t> varint(std::size_t& at, std::size_t end) const {
        std::uint64_t v = 0;
        for (int i = 0; i < 9; ++i) {
            if (at >= end) return std::nullopt;
            std::uint8_t b = u8(at++);
            // The ninth byte gives all eight bits, as 8 * 7 + 8 = 64. Earlier bytes give seven
            // each: 0x81 0x00 is 128.
            if (i == 8) return (v << 8) | b;
            v = (v << 7) | (b & 0x7f);
            if (!(b & 0x80)) return v;
        }
        return std::nullopt;
    }

  private:
    std::string_view data_;
};

// A record of exactly (text key, text type, integer value), or nothing.
std::optional<SettingsStore::Entry> decodeRecord(const Bytes& b, std::size_t at, std::size_t end) {
    const std::size_t start = at;
    auto headerSize = b.varint(at, end);
    // The stored header size counts its own varint, so it is measured from start.
    if (!headerSize || *headerSize > end - start) return std::nullopt;
    const std::size_t headerEnd = start + static_cast<std::size_t>(*headerSize);
    std::uint64_t types[3];
    for (std::uint64_t& t : types) {
        auto v = b.varint(at, headerEnd);
        if (!v) return std::nullopt;
        t = *v;
    }
    // A fourth column, or a header size that disagrees with its varints, leaves at short of
    // headerEnd.
    if (at != headerEnd) return std::nullopt;
    auto textBytes = [](std::uint64_t t) -> std::optional<std::size_t> {
        // Text has an odd type code of 13 or more, twice its length plus 13: "int" is 19, "bool"
        // is 21.
        if (t < 13 || t % 2 == 0 || (t - 13) / 2 > kMostKeyBytes) return std::nullopt;
        return static_cast<std::size_t>((t - 13) / 2);
    };
    auto keyBytes = textBytes(types[0]), typeBytes = textBytes(types[1]);
    if (!keyBytes || !typeBytes) return std::nullopt;
    static constexpr int kIntBytes[] = {0, 1, 2, 3, 4, 6, 8};
    const std::uint64_t valueType = types[2];
    // Codes 1 to 6 are stored integers; 8 and 9 mean the constants 0 and 1 and take no body bytes.
    // NULL, real and blob values are refused.
    if (!(valueType >= 1 && valueType <= 6) && valueType != 8 && valueType != 9)
        return std::nullopt;
    const std::size_t valueBytes = valueType <= 6 ? kIntBytes[valueType] : 0;

    std::size_t body = headerEnd;
    if (!b.has(body, *keyBytes + *typeBytes + valueBytes) ||
        body + *keyBytes + *typeBytes + valueBytes > end)
        return std::nullopt;
    SettingsStore::Entry entry;
    entry.key = std::string(b.view(body, *keyBytes));
    body += *keyBytes;
    std::string_view type = b.view(body, *typeBytes);
    body += *typeBytes;
    if (!isValidUtf8(entry.key) || (type != "int" && type != "bool")) return std::nullopt;
    entry.type = type == "bool" ? SettingsStore::Type::Bool : SettingsStore::Type::Int;

    std::int64_t value = valueType == 9 ? 1 : 0;
    if (valueBytes > 0) {
        std::uint64_t raw = 0;
        for (std::size_t i = 0; i < valueBytes; ++i) raw = (raw << 8) | b.u8(body + i);
        // Sign-extend from the stored width.
        const int shift = 64 - static_cast<int>(valueBytes) * 8;
        // One byte 0xFE gives shift 56, and the arithmetic shift back yields -2.
        value = static_cast<std::int64_t>(raw << shift) >> shift;
    }
    if (entry.type == SettingsStore::Type::Bool && value != 0 && value != 1) return std::nullopt;
    // Out-of-range values are clamped, not dropped: 3000000000 becomes 2147483647.
    entry.value = value > INT32_MAX ? INT32_MAX : value < INT32_MIN ? INT32_MIN : int(value);
    return entry;
}

// Page numbers on the free list, as far as its chain can be followed.
std::unordered_set<std::uint32_t> freePages(const Bytes& b, std::size_t pageSize,
                                            std::uint32_t pageCount) {
    std::unordered_set<std::uint32_t> free;
    std::uint32_t trunk = b.be(32, 4);
    // A failed insert means the page was already seen, which ends a chain that loops.
    while (trunk >= 1 && trunk <= pageCount && free.insert(trunk).second) {
        const std::size_t at = (trunk - 1) * pageSize;
        const std::uint32_t leaves = b.be(at + 4, 4);
        // The leaf count may be garbage, so the page size also bounds the loop: 126 entries at
        // most in a 512-byte page.
        for (std::uint32_t i = 0; i < leaves && 8 + 4 * (i + 1) <= pageSize; ++i)
            free.insert(b.be(at + 8 + 4 * i, 4));
        trunk = b.be(at, 4);
    }
    return free;
}

}  // namespace

// Returns rows in page order without merging, so a key found in two cells appears twice. An
// unusable file header gives an empty result.
std::vector<SettingsStore::Entry> salvageSettingsPages(std::string_view file) {
    std::vector<SettingsStore::Entry> rows;
    Bytes b(file);
    if (b.size() < kHeaderBytes || file.substr(0, 16) != std::string_view("SQLite format 3\0", 16))
        return rows;
    std::size_t pageSize = b.be(16, 2);
    // 65536 does not fit the two-byte field, so the format stores it as 1.
    if (pageSize == 1) pageSize = 65536;
    if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1))) return rows;
    const std::size_t reserved = b.u8(20);
    if (reserved >= pageSize - 480) return rows;
    const std::size_t usable = pageSize - reserved;
    // Rounding down drops a partial last page, which keeps reads within a counted page inside the
    // file.
    const auto pageCount = static_cast<std::uint32_t>(b.size() / pageSize);
    const std::unordered_set<std::uint32_t> free = freePages(b, pageSize, pageCount);
    // Cells longer than this spill to overflow pages, which a row of the store never needs.
    const std::size_t mostLocal = (usable - 12) * 64 / 255 - 23;

    for (std::uint32_t page = 1; page <= pageCount; ++page) {
        // Freed pages can still hold old cells, which would bring back outdated rows.
        if (free.count(page)) continue;
        const std::size_t base = (page - 1) * pageSize;
        const std::size_t header = base + (page == 1 ? kHeaderBytes : 0);
        const std::uint8_t kind = b.u8(header);
        if (kind != kInteriorIndexPage && kind != kLeafIndexPage) continue;
        const std::size_t headerBytes = kind == kLeafIndexPage ? 8 : 12;
        const std::uint32_t cells = b.be(header + 3, 2);
        const std::size_t pageEnd = base + usable;
        for (std::uint32_t i = 0; i < cells; ++i) {
            const std::size_t pointer = header + headerBytes + 2 * i;
            if (pointer + 2 > pageEnd) break;
            // Cell offsets count from the start of the page, even on page 1, where the page header
            // sits after the file header.
            std::size_t at = base + b.be(pointer, 2);
            if (at < header + headerBytes || at >= pageEnd) continue;
            if (kind == kInteriorIndexPage) at += 4;  // the child page number
            auto payload = b.varint(at, pageEnd);
            // The varint fails if at has passed pageEnd, so the subtraction here cannot wrap.
            if (!payload || *payload > mostLocal || *payload > pageEnd - at) continue;
            if (auto entry = decodeRecord(b, at, at + static_cast<std::size_t>(*payload)))
                rows.push_back(std::move(*entry));
        }
    }
    return rows;
}

}  // namespace engine
