#include "tools/content/convert.h"

#include <opencc/opencc.h>

#include <mutex>

#include "tools/content/text_util.h"

namespace content {

struct Converter::Impl {
    opencc_t handle = reinterpret_cast<opencc_t>(-1);
    mutable std::mutex lock;  // one OpenCC handle is not safe to share between threads
};

Converter::Converter() : impl_(std::make_unique<Impl>()) {
    impl_->handle = opencc_open("s2t.json");
    if (impl_->handle == reinterpret_cast<opencc_t>(-1))
        throw ContentError("s2t.json", std::string("OpenCC cannot open it: ") + opencc_error());
}

Converter::~Converter() {
    if (impl_->handle != reinterpret_cast<opencc_t>(-1)) opencc_close(impl_->handle);
}

std::string Converter::text(const std::string& simplified) const {
    if (simplified.empty()) return simplified;
    std::lock_guard<std::mutex> guard(impl_->lock);
    char* out = opencc_convert_utf8(impl_->handle, simplified.data(), simplified.size());
    if (!out) return simplified;
    std::string result(out);
    opencc_convert_utf8_free(out);
    return result;
}

std::string Converter::sameLength(const std::string& simplified) const {
    std::string out;
    for (const std::string& ch : utf8Chars(simplified)) {
        std::string t = text(ch);
        out += utf8Length(t) == 1 && t.size() == ch.size() ? t : ch;
    }
    return out;
}

std::string Converter::line(const std::string& simplified) const {
    std::string t = text(simplified);
    if (utf8Length(t) == utf8Length(simplified) && (!allThreeByte(simplified) || allThreeByte(t)))
        return t;
    return sameLength(simplified);
}

}  // namespace content
