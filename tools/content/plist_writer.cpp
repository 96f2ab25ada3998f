/*
 * Builds a property list in memory as a tree of dictionaries and turns it into XML text. The
 * setters and child() fill one map per dictionary, with numbers already formatted as text, and
 * document() puts the XML header and the plist element around what write() yields by recursion.
 * Setting a key again replaces its earlier value, even one of another type.
 */
#include "tools/content/plist_writer.h"

#include <cstdio>

namespace content {

// Quotes stay as they are, so the result suits element content but not attribute values. Going
// byte by byte leaves UTF-8 whole, as no byte of a multi-byte character equals one of these ASCII
// marks.
std::string xmlEscape(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

void PlistDict::setString(const std::string& key, const std::string& value) {
    Value v;
    v.type = Value::Type::String;
    v.text = value;
    values_[key] = v;
}

void PlistDict::setInteger(const std::string& key, long long value) {
    Value v;
    v.type = Value::Type::Integer;
    v.text = std::to_string(value);
    values_[key] = v;
}

void PlistDict::setReal(const std::string& key, double value) {
    Value v;
    v.type = Value::Type::Real;
    char buffer[64];
    // Keeps six significant digits: 0.5 gives "0.5", 1234567 gives "1.23457e+06".
    std::snprintf(buffer, sizeof buffer, "%.6g", value);
    v.text = buffer;
    values_[key] = v;
}

PlistDict& PlistDict::child(const std::string& key) {
    Value& v = values_[key];
    // A new key starts as an empty String value and becomes a dictionary here; a later call finds
    // the same dictionary again. The returned reference survives the adding of other keys, because
    // map nodes do not move.
    if (v.type != Value::Type::Dict || v.dict.empty()) {
        v.type = Value::Type::Dict;
        v.dict.assign(1, {key, PlistDict()});
    }
    return v.dict.front().second;
}

void PlistDict::write(std::string& out, int depth) const {
    std::string pad(static_cast<size_t>(depth) * 2, ' ');
    out += pad + "<dict>\n";
    for (const auto& [key, v] : values_) {
        out += pad + "  <key>" + xmlEscape(key) + "</key>\n";
        switch (v.type) {
            case Value::Type::String:
                out += pad + "  <string>" + xmlEscape(v.text) + "</string>\n";
                break;
            case Value::Type::Integer:
                out += pad + "  <integer>" + v.text + "</integer>\n";
                break;
            case Value::Type::Real:
                out += pad + "  <real>" + v.text + "</real>\n";
                break;
            case Value::Type::Dict:
                // front() relies on child() having put exactly one entry there.
                v.dict.front().second.write(out, depth + 1);
                break;
        }
    }
    out += pad + "</dict>\n";
}

std::string PlistDict::document() const {
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n";
    write(out, 0);
    out += "</plist>\n";
    return out;
}

}  // namespace content
