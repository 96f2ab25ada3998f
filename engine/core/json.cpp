/*
 * Builds JSON text by appending to one string, with a single flag that tells whether the next item
 * needs a comma. Values and closing brackets set the flag, and separate() writes the comma and
 * clears it. Nesting is not tracked, so the caller must balance begin and end calls and put a key
 * before each object member.
 */
#include "engine/core/json.h"

#include <cmath>
#include <cstdio>

#include "engine/core/utf8.h"

namespace engine {

void JsonWriter::separate() {
    if (needComma_) out_ += ',';
    needComma_ = false;
}

JsonWriter& JsonWriter::beginObject() {
    separate();
    out_ += '{';
    return *this;
}

JsonWriter& JsonWriter::endObject() {
    out_ += '}';
    needComma_ = true;
    return *this;
}

JsonWriter& JsonWriter::beginArray() {
    separate();
    out_ += '[';
    return *this;
}

JsonWriter& JsonWriter::endArray() {
    out_ += ']';
    needComma_ = true;
    return *this;
}

// Leaves needComma_ false, so the value that follows the colon gets no comma. Writing a:1 and b:2
// sets the flag after 1, and key b then emits the comma.
JsonWriter& JsonWriter::key(std::string_view k) {
    separate();
    out_ += quote(k);
    out_ += ':';
    return *this;
}

JsonWriter& JsonWriter::value(std::string_view s) {
    separate();
    out_ += quote(s);
    needComma_ = true;
    return *this;
}

JsonWriter& JsonWriter::value(double d) {
    separate();
    // JSON has no notation for infinity or NaN.
    if (!std::isfinite(d)) {
        out_ += "null";
    } else if (d == std::floor(d) && std::fabs(d) < 1e15) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.0f", d);
        out_ += buf;
    } else {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.6g", d);
        out_ += buf;
    }
    needComma_ = true;
    return *this;
}

JsonWriter& JsonWriter::value(int i) {
    return value(static_cast<long long>(i));
}

JsonWriter& JsonWriter::value(long long i) {
    separate();
    out_ += std::to_string(i);
    needComma_ = true;
    return *this;
}

JsonWriter& JsonWriter::value(bool b) {
    separate();
    out_ += b ? "true" : "false";
    needComma_ = true;
    return *this;
}

JsonWriter& JsonWriter::null() {
    separate();
    out_ += "null";
    needComma_ = true;
    return *this;
}

JsonWriter& JsonWriter::raw(std::string_view json) {
    separate();
    out_ += json;
    needComma_ = true;
    return *this;
}

std::string JsonWriter::quote(std::string_view text) {
    // Whatever bytes a text holds, the answer stays valid UTF-8: a byte that belongs to no
    // character becomes U+FFFD.
    std::string repaired;
    if (!isValidUtf8(text)) repaired = validUtf8(text);
    std::string_view s = repaired.empty() ? text : std::string_view(repaired);
    std::string q;
    q.reserve(s.size() + 2);
    q += '"';
    // Read as unsigned, because with a signed char the bytes of multi-byte characters would be
    // negative and fall into the control character branch below.
    for (unsigned char ch : s) {
        switch (ch) {
            case '"':
                q += "\\\"";
                break;
            case '\\':
                q += "\\\\";
                break;
            case '\n':
                q += "\\n";
                break;
            case '\r':
                q += "\\r";
                break;
            case '\t':
                q += "\\t";
                break;
            default:
                if (ch < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", ch);
                    q += buf;
                } else {
                    q += static_cast<char>(ch);
                }
        }
    }
    q += '"';
    return q;
}

}  // namespace engine
