/*
 * Turns XML property lists into PlistValue trees and reads typed values out of them. readPlist()
 * loads an asset's bytes, parsePlist() has pugixml parse them and finds the value inside <plist>,
 * and PlistParser converts it recursively, stopping at the first error and keeping its message for
 * the caller. Numbers are checked during parsing but stored as text, which the scalar accessors
 * parse again on each call. The keyed accessors are find() followed by one of those. Names and
 * text are copied, so a finished tree does not depend on the XML buffer.
 */
#include "engine/store/plist.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <pugixml.hpp>
#include <type_traits>

#include "engine/core/log.h"
#include "engine/core/real_number.h"
#include "engine/store/files.h"

namespace engine {
namespace {

constexpr const char* kComponent = "plist";
// Deeper documents are refused rather than risking the stack on a hostile file.
constexpr int kMaxDepth = 256;

// The result is a view into the argument and lives no longer than the text behind it.
std::string_view trimmed(std::string_view text) {
    const char* space = " \t\r\n";
    std::size_t first = text.find_first_not_of(space);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

// The two overloads let parseNumber() choose its reader by the type of the output alone.
std::from_chars_result numberFromChars(const char* first, const char* last, long long& out) {
    return std::from_chars(first, last, out);
}

std::from_chars_result numberFromChars(const char* first, const char* last, double& out) {
    return readReal(first, last, out);
}

// The whole text must be the number; from_chars refuses a leading '+', which files may carry.
template <class Number>
bool parseNumber(std::string_view text, Number& out) {
    text = trimmed(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    auto [end, ec] = numberFromChars(text.data(), text.data() + text.size(), out);
    // A number that stops early is refused, so "12px" fails, and so does "12.5" when read as an
    // integer. Overflow arrives as an error code and fails too.
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return false;
    // "nan" and "inf" read as reals, but no caller can bound or draw them.
    if constexpr (std::is_floating_point_v<Number>) return std::isfinite(out);
    return true;
}

// Converting a double outside int's range is undefined, so this must come before the cast. The
// bounds lie one beyond int's limits because the cast drops the fraction: 2147483647.9 fits as
// 2147483647, while 2147483648.0 does not.
bool fitsInt(double value) {
    return std::isfinite(value) && value > static_cast<double>(INT_MIN) - 1.0 &&
           value < static_cast<double>(INT_MAX) + 1.0;
}

// dict() and array() return references, so their fallbacks must outlive the call; one shared
// static of each kind serves every miss.
const PlistValue& emptyValue() {
    static const PlistValue value;
    return value;
}

const std::vector<PlistValue>& emptyItems() {
    static const std::vector<PlistValue> items;
    return items;
}

}  // namespace

// Builds PlistValue trees from pugixml nodes; the only writer of PlistValue's fields.
class PlistParser {
  public:
    // `out` must be a fresh value, because children are appended to it. After a false return it
    // may be half filled, and parsePlist() then discards the whole tree.
    bool parse(const pugi::xml_node& node, PlistValue& out, int depth) {
        if (depth > kMaxDepth) return fail("nesting deeper than " + std::to_string(kMaxDepth));
        std::string_view name = node.name();
        if (name == "dict") return parseDict(node, out, depth);
        if (name == "array") {
            out.type_ = PlistValue::Type::Array;
            for (pugi::xml_node child : node.children()) {
                // Comments are skipped here, and so is the text node that the parse options keep
                // when an array contains nothing but spaces.
                if (child.type() != pugi::node_element) continue;
                out.items_.emplace_back();
                // The child is built in place. The reference stays valid because the recursion
                // adds to the child's own items, not to this vector.
                if (!parse(child, out.items_.back(), depth + 1)) return false;
            }
            return true;
        }
        out.text_ = node.text().get();
        // Numbers lose the layout around them, so " 12 " reads back as "12", while strings keep
        // their spaces.
        if (name == "integer" || name == "real") out.text_ = std::string(trimmed(out.text_));
        if (name == "string" || name == "date" || name == "data") {
            out.type_ = PlistValue::Type::String;
            return true;
        }
        if (name == "integer") {
            long long value;
            out.type_ = PlistValue::Type::Integer;
            // The parsed number is thrown away; this only validates the text. An integer too big
            // for long long fails the document, whereas 3000000000 is accepted and asInteger()
            // later answers it with the default.
            return parseNumber(out.text_, value) || fail("bad integer \"" + out.text_ + "\"");
        }
        if (name == "real") {
            double value;
            out.type_ = PlistValue::Type::Real;
            return parseNumber(out.text_, value) || fail("bad real \"" + out.text_ + "\"");
        }
        if (name == "true" || name == "false") {
            out.type_ = PlistValue::Type::Bool;
            // The element's name carries the value, and the accessors compare this text with
            // "true".
            out.text_ = std::string(name);
            return true;
        }
        return fail("unknown element <" + std::string(name) + ">");
    }

    const std::string& error() const { return error_; }

  private:
    // Children must alternate between <key> and a value; haveKey tells which of the two is due
    // next.
    bool parseDict(const pugi::xml_node& node, PlistValue& out, int depth) {
        out.type_ = PlistValue::Type::Dict;
        std::string key;
        bool haveKey = false;
        for (pugi::xml_node child : node.children()) {
            if (child.type() != pugi::node_element) continue;
            if (!haveKey) {
                if (std::string_view(child.name()) != "key") {
                    return fail("<" + std::string(child.name()) + "> where a <key> belongs");
                }
                key = child.text().get();
                haveKey = true;
                continue;
            }
            // Parsed into a local first, so a failed value never gets an entry.
            PlistValue value;
            if (!parse(child, value, depth + 1)) return false;
            haveKey = false;
            // A repeated key replaces the earlier value in place, keeping the first position.
            auto [it, inserted] = out.index_.try_emplace(key, out.items_.size());
            // keys_ and items_ grow together, so position i in both is the same entry and index_
            // maps the key to i. For a=1, b=2, a=3 the keys are a, b and the items 3, 2.
            if (inserted) {
                out.keys_.push_back(key);
                out.items_.push_back(std::move(value));
            } else {
                out.items_[it->second] = std::move(value);
            }
        }
        // A key still waiting at the end of the dict is an error.
        return !haveKey || fail("key \"" + key + "\" has no value");
    }

    bool fail(std::string message) {
        error_ = std::move(message);
        return false;
    }

    std::string error_;
};

std::string PlistValue::asString(std::string_view def) const {
    switch (type_) {
        case Type::String:
        case Type::Integer:
        case Type::Real:
        case Type::Bool:
            return text_;
        default:
            return std::string(def);
    }
}

int PlistValue::asInteger(int def) const {
    if (type_ == Type::Bool) return text_ == "true" ? 1 : 0;
    if (type_ != Type::String && type_ != Type::Integer && type_ != Type::Real) return def;
    long long whole;
    // Whole numbers are tried first, and one beyond int gives the default instead of being
    // clamped. Text such as "3.9" fails this parse and is cut to 3 by the real-number path below.
    if (parseNumber(text_, whole)) return whole >= INT_MIN && whole <= INT_MAX ? int(whole) : def;
    double real;
    if (parseNumber(text_, real) && fitsInt(real)) return static_cast<int>(real);
    return def;
}

double PlistValue::asReal(double def) const {
    if (type_ == Type::Bool) return text_ == "true" ? 1.0 : 0.0;
    if (type_ != Type::String && type_ != Type::Integer && type_ != Type::Real) return def;
    double real;
    return parseNumber(text_, real) ? real : def;
}

bool PlistValue::asBool(bool def) const {
    if (type_ == Type::Bool) return text_ == "true";
    // A number is true when it is not zero, so an Integer 2 is true, while the String "2" matches
    // no spelling below and gives the default.
    if (type_ == Type::Integer || type_ == Type::Real) return asReal(0.0) != 0.0;
    if (type_ == Type::String) {
        std::string_view t = trimmed(text_);
        if (t == "true" || t == "YES" || t == "1") return true;
        if (t == "false" || t == "NO" || t == "0") return false;
    }
    return def;
}

const PlistValue* PlistValue::find(std::string_view key) const {
    if (type_ != Type::Dict) return nullptr;
    // The map is looked up by std::string, so the view is copied. The pointer returned leads into
    // items_ and is valid only while this value is alive and unchanged.
    auto it = index_.find(std::string(key));
    return it == index_.end() ? nullptr : &items_[it->second];
}

std::string PlistValue::str(std::string_view key, std::string_view def) const {
    const PlistValue* v = find(key);
    return v ? v->asString(def) : std::string(def);
}

int PlistValue::integer(std::string_view key, int def) const {
    const PlistValue* v = find(key);
    return v ? v->asInteger(def) : def;
}

double PlistValue::real(std::string_view key, double def) const {
    const PlistValue* v = find(key);
    return v ? v->asReal(def) : def;
}

bool PlistValue::boolean(std::string_view key, bool def) const {
    const PlistValue* v = find(key);
    return v ? v->asBool(def) : def;
}

// A miss gives an empty value instead of null, so lookups can be chained: dict("a").integer("b",
// 3) gives 3 when "a" is absent. The reference may point into this tree, so the tree must outlive
// it.
const PlistValue& PlistValue::dict(std::string_view key) const {
    const PlistValue* v = find(key);
    return v && v->isDict() ? *v : emptyValue();
}

const std::vector<PlistValue>& PlistValue::array(std::string_view key) const {
    const PlistValue* v = find(key);
    return v && v->isArray() ? v->items_ : emptyItems();
}

std::optional<PlistValue> parsePlist(std::string_view xml, std::string* error) {
    // `error` is written only on failure; after a success it keeps whatever the caller had in it.
    auto report = [error](std::string message) -> std::optional<PlistValue> {
        if (error) *error = std::move(message);
        return std::nullopt;
    };
    if (xml.empty()) return report("empty document");
    pugi::xml_document doc;
    // Keep a string that is only spaces instead of dropping it as layout.
    pugi::xml_parse_result parsed =
        doc.load_buffer(xml.data(), xml.size(), pugi::parse_default | pugi::parse_ws_pcdata_single);
    if (!parsed) {
        return report(std::string(parsed.description()) + " at byte " +
                      std::to_string(parsed.offset));
    }
    pugi::xml_node root = doc.document_element();
    if (std::string_view(root.name()) != "plist") return report("the root element is not <plist>");
    // The first element is taken as the value, passing over comments before it; elements after it
    // are not read.
    pugi::xml_node top =
        root.find_child([](const pugi::xml_node& n) { return n.type() == pugi::node_element; });
    if (!top) return report("<plist> holds no value");

    PlistParser parser;
    PlistValue value;
    if (!parser.parse(top, value, 0)) return report(parser.error());
    return value;
}

std::optional<PlistValue> readPlist(std::string_view assetName) {
    std::optional<std::vector<unsigned char>> bytes = files().readAsset(assetName);
    if (!bytes) {
        log::warnOnce(kComponent, assetName, "missing plist " + std::string(assetName));
        return std::nullopt;
    }
    std::string error;
    // The view carries the length, so the bytes need no terminating NUL.
    std::optional<PlistValue> value = parsePlist(
        std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), &error);
    if (!value) {
        log::warnOnce(kComponent, assetName,
                      "malformed plist " + std::string(assetName) + ": " + error);
    }
    return value;
}

}  // namespace engine
