/*
 * Parses one JSON text into a tree of Value objects by recursive descent. parse() puts a Parser
 * over the text, value() chooses a branch by the next character and calls itself for nested
 * members, and parseAll() accepts the result only if nothing but space follows. An empty optional
 * from a nested value is passed up through each level, so a partly filled tree is not returned.
 */
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// Just enough JSON to read the driver's answers: one value per line, parsed strictly.
namespace json_lite {

struct Value;
using Object = std::map<std::string, Value>;
using Array = std::vector<Value>;

// Arrays and objects sit behind shared_ptr because Value is still incomplete inside its own
// definition; copying a Value therefore shares the container instead of duplicating it. A default
// Value is null, the first alternative. The accessors throw std::bad_variant_access when the value
// is of another kind.
struct Value {
    std::variant<std::nullptr_t, bool, double, std::string, std::shared_ptr<Array>,
                 std::shared_ptr<Object>>
        v;

    bool isNull() const { return std::holds_alternative<std::nullptr_t>(v); }
    bool isBool() const { return std::holds_alternative<bool>(v); }
    bool isNumber() const { return std::holds_alternative<double>(v); }
    bool isString() const { return std::holds_alternative<std::string>(v); }
    bool isArray() const { return std::holds_alternative<std::shared_ptr<Array>>(v); }
    bool isObject() const { return std::holds_alternative<std::shared_ptr<Object>>(v); }
    bool boolean() const { return std::get<bool>(v); }
    double number() const { return std::get<double>(v); }
    const std::string& string() const { return std::get<std::string>(v); }
    const Array& array() const { return *std::get<std::shared_ptr<Array>>(v); }
    const Object& object() const { return *std::get<std::shared_ptr<Object>>(v); }
    bool has(const std::string& key) const { return isObject() && object().count(key) != 0; }
    // Throws std::bad_variant_access if this is not an object and std::out_of_range if the key is
    // absent; ask has() first where a key may be missing.
    const Value& operator[](const std::string& key) const { return object().at(key); }
};

// Keeps a view of the text and a read position that only moves forward. The text must outlive the
// parser, while the returned values own their strings.
class Parser {
  public:
    explicit Parser(std::string_view text) : s_(text) {}

    // The whole text as one value, or nothing when it is not exactly one JSON value.
    std::optional<Value> parseAll() {
        auto v = value();
        skipSpace();
        // Leftover characters make the whole text invalid: "1 2" yields nothing rather than 1.
        if (!v || i_ != s_.size()) return std::nullopt;
        return v;
    }

  private:
    void skipSpace() {
        while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\n')) ++i_;
    }
    // Skips space first, so callers need not; on a mismatch only that space has been consumed.
    bool eat(char c) {
        skipSpace();
        if (i_ < s_.size() && s_[i_] == c) {
            ++i_;
            return true;
        }
        return false;
    }
    // Does not look at what follows the word: for "truex" it accepts "true", and the x left over
    // then fails in the caller.
    bool word(std::string_view w) {
        if (s_.substr(i_, w.size()) != w) return false;
        i_ += w.size();
        return true;
    }
    std::optional<std::string> str() {
        if (!eat('"')) return std::nullopt;
        std::string out;
        while (i_ < s_.size() && s_[i_] != '"') {
            char c = s_[i_++];
            // The character after a backslash is consumed together with it, so an escaped quote
            // does not end the string.
            if (c == '\\') {
                if (i_ >= s_.size()) return std::nullopt;
                char e = s_[i_++];
                if (e == 'n')
                    out += '\n';
                else if (e == 't')
                    out += '\t';
                else if (e == 'r')
                    out += '\r';
                else if (e == 'u') {
                    if (i_ + 4 > s_.size()) return std::nullopt;
                    out += static_cast<char>(std::stoi(std::string(s_.substr(i_, 4)), nullptr, 16));
                    i_ += 4;
                } else
                    out += e;
            } else {
                out += c;
            }
        }
        // The text ended before the closing quote.
        if (i_ >= s_.size()) return std::nullopt;
        ++i_;
        return out;
    }
    std::optional<Value> value() {
        skipSpace();
        if (i_ >= s_.size()) return std::nullopt;
        char c = s_[i_];
        if (c == '{') {
            ++i_;
            auto obj = std::make_shared<Object>();
            // An empty object has to be handled before the loop, which demands a member at the
            // start and after each comma and so rejects {"a":1,}.
            if (eat('}')) return Value{obj};
            do {
                // A repeated key keeps its last value, since the assignment below overwrites the
                // earlier one.
                auto k = str();
                if (!k || !eat(':')) return std::nullopt;
                auto v = value();
                if (!v) return std::nullopt;
                (*obj)[*k] = *v;
            } while (eat(','));
            if (!eat('}')) return std::nullopt;
            return Value{obj};
        }
        if (c == '[') {
            ++i_;
            auto arr = std::make_shared<Array>();
            if (eat(']')) return Value{arr};
            do {
                auto v = value();
                if (!v) return std::nullopt;
                arr->push_back(*v);
            } while (eat(','));
            if (!eat(']')) return std::nullopt;
            return Value{arr};
        }
        if (c == '"') {
            auto s = str();
            if (!s) return std::nullopt;
            return Value{*s};
        }
        if (word("true")) return Value{true};
        if (word("false")) return Value{false};
        if (word("null")) return Value{nullptr};
        std::size_t start = i_;
        // Takes the longest run of number characters, all of which std::stod must then use. For
        // "1.2.3" the run has 5 characters but stod reads 3, so it is rejected. A lone "-" or a
        // number beyond the range of double makes stod throw, which also ends as nothing.
        while (i_ < s_.size() &&
               (std::isdigit(static_cast<unsigned char>(s_[i_])) || s_[i_] == '-' ||
                s_[i_] == '+' || s_[i_] == '.' || s_[i_] == 'e' || s_[i_] == 'E'))
            ++i_;
        // No value starts at this character; a bare nan ends here too.
        if (start == i_) return std::nullopt;
        try {
            std::size_t used = 0;
            double d = std::stod(std::string(s_.substr(start, i_ - start)), &used);
            if (used != i_ - start) return std::nullopt;
            return Value{d};
        } catch (...) {
            return std::nullopt;
        }
    }

    std::string_view s_;
    std::size_t i_ = 0;
};

inline std::optional<Value> parse(std::string_view text) {
    return Parser(text).parseAll();
}

}  // namespace json_lite
