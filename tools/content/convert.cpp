#include "tools/content/convert.h"

#include <opencc/opencc.h>

#include <mutex>

#include "tools/content/text_util.h"

namespace content {
namespace {

// Every three-byte character from general punctuation on (ideographs of the basic block and
// extension A, CJK and full-width marks), converted once so that character by character
// conversion needs no lock. Surrogate code points are not characters and map to themselves.
constexpr char32_t kTableFirst = 0x2000;
constexpr char32_t kTableLast = 0xFFFF;

bool surrogate(char32_t c) {
    return c >= 0xD800 && c <= 0xDFFF;
}

}  // namespace

struct Converter::Impl {
    opencc_t handle = reinterpret_cast<opencc_t>(-1);
    mutable std::mutex lock;  // one OpenCC handle is not safe to share between threads
    std::vector<std::string> table;

    std::string convert(const std::string& s) const {
        if (s.empty()) return s;
        std::lock_guard<std::mutex> guard(lock);
        char* out = opencc_convert_utf8(handle, s.data(), s.size());
        if (!out) return s;
        std::string result(out);
        opencc_convert_utf8_free(out);
        return result;
    }
    std::string single(const std::string& ch) const {
        std::string t = convert(ch);
        return utf8Length(t) == 1 && t.size() == ch.size() ? t : ch;
    }
};

Converter::Converter(const std::string& config) : impl_(std::make_unique<Impl>()) {
    impl_->handle = opencc_open(config.c_str());
    if (impl_->handle == reinterpret_cast<opencc_t>(-1))
        throw ContentError(config, std::string("OpenCC cannot open it: ") + opencc_error());
    // One pass over every ideograph, joined by newlines so that no phrase spans two.
    std::string all;
    for (char32_t c = kTableFirst; c <= kTableLast; ++c) {
        all += surrogate(c) ? utf8Char(0x3000) : utf8Char(c);
        all += '\n';
    }
    std::string converted = impl_->convert(all);
    size_t start = 0;
    for (char32_t c = kTableFirst; c <= kTableLast; ++c) {
        size_t end = converted.find('\n', start);
        if (end == std::string::npos) break;
        impl_->table.push_back(converted.substr(start, end - start));
        start = end + 1;
    }
    if (impl_->table.size() != kTableLast - kTableFirst + 1)
        throw ContentError(config, "OpenCC changed the number of lines of the character table");
    for (size_t i = 0; i < impl_->table.size(); ++i) {
        const std::string& t = impl_->table[i];
        char32_t c = kTableFirst + static_cast<char32_t>(i);
        if (surrogate(c) || utf8Length(t) != 1 || t.size() != 3) impl_->table[i] = utf8Char(c);
    }
}

Converter::~Converter() {
    if (impl_->handle != reinterpret_cast<opencc_t>(-1)) opencc_close(impl_->handle);
}

std::string Converter::text(const std::string& source) const {
    return impl_->convert(source);
}

std::string Converter::sameLength(const std::string& source) const {
    std::string out;
    out.reserve(source.size());
    for (const std::string& ch : utf8Chars(source)) {
        char32_t c = codePoint(ch);
        if (ch.size() == 3 && c >= kTableFirst && c <= kTableLast)
            out += impl_->table[c - kTableFirst];
        else if (ch.size() == 1)
            out += ch;
        else
            out += impl_->single(ch);
    }
    return out;
}

std::string Converter::line(const std::string& source) const {
    std::string t = text(source);
    if (utf8Length(t) == utf8Length(source) && (!allThreeByte(source) || allThreeByte(t))) return t;
    return sameLength(source);
}

}  // namespace content
