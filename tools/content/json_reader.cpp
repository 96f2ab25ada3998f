/*
 * Reads JSON in two ways. The full way is a recursive descent parser with one cursor that moves
 * forward through the text and builds a tree of Value, which is then queried by key. The light way
 * cuts a large array into views of its items and picks plain string members out of them without
 * building a tree. Those views point into the caller's text, which must outlive them. Malformed
 * input throws ContentError with the file name, and the parser adds the line.
 */
#include "tools/content/json_reader.h"

#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "tools/content/text_util.h"

namespace content::json {
namespace {

// Good for one document. It refers to the text and the file name without copying them, so both
// must stay alive while it runs.
class Parser {
  public:
    Parser(std::string_view text, const std::string& file) : s_(text), file_(file) {}

    Value document() {
        Value v = value(0);
        space();
        if (p_ != s_.size()) fail("text after the value");
        return v;
    }

  private:
    // The line is counted from the start only when an error occurs, so normal parsing does no
    // bookkeeping for it.
    [[noreturn]] void fail(const std::string& why) {
        size_t line = 1;
        for (size_t i = 0; i < p_ && i < s_.size(); ++i)
            if (s_[i] == '\n') ++line;
        throw ContentError(file_, "line " + std::to_string(line) + ": " + why);
    }

    void space() {
        while (p_ < s_.size() &&
               (s_[p_] == ' ' || s_[p_] == '\n' || s_[p_] == '\r' || s_[p_] == '\t'))
            ++p_;
    }

    // Skips white space even when the character does not match. That is harmless between tokens,
    // but it must not be used inside a string.
    bool take(char c) {
        space();
        if (p_ < s_.size() && s_[p_] == c) {
            ++p_;
            return true;
        }
        return false;
    }

    void expect(char c) {
        if (!take(c)) fail(std::string("expected '") + c + "'");
    }

    Value value(int depth) {
        // Each nested value is a recursive call, so this limit bounds the stack. The outermost
        // value has depth 0, and depth 65 is refused.
        if (depth > 64) fail("nested too deeply");
        space();
        if (p_ >= s_.size()) fail("unexpected end");
        Value v;
        char c = s_[p_];
        if (c == '{') {
            ++p_;
            v.kind = Value::Kind::Object;
            // The empty object is handled first because the loop demands a member after each
            // comma. For the same reason a trailing comma, as in {"a":1,}, is refused; arrays work
            // alike.
            if (take('}')) return v;
            do {
                space();
                std::string key = string();
                expect(':');
                // Members keep the order of the text, and repeated keys are all kept.
                v.members.emplace_back(std::move(key), value(depth + 1));
            } while (take(','));
            expect('}');
        } else if (c == '[') {
            ++p_;
            v.kind = Value::Kind::Array;
            if (take(']')) return v;
            do v.items.push_back(value(depth + 1));
            while (take(','));
            expect(']');
        } else if (c == '"') {
            v.kind = Value::Kind::String;
            v.text = string();
        } else if (word("true")) {
            v.kind = Value::Kind::Bool;
            v.flag = true;
        } else if (word("false")) {
            v.kind = Value::Kind::Bool;
        } else if (word("null")) {
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            // A number stays as it was spelled, so 1.50 is kept as "1.50" and no precision is
            // lost; converting it is left to the user of the value.
            size_t start = p_++;
            while (p_ < s_.size() &&
                   (std::isdigit(static_cast<unsigned char>(s_[p_])) || s_[p_] == '.' ||
                    s_[p_] == 'e' || s_[p_] == 'E' || s_[p_] == '+' || s_[p_] == '-'))
                ++p_;
            v.kind = Value::Kind::Number;
            v.text = std::string(s_.substr(start, p_ - start));
        } else {
            fail(std::string("unexpected '") + c + "'");
        }
        return v;
    }

    // Near the end substr yields a shorter piece, which compares unequal, so no length test is
    // needed. The cursor moves only on a match.
    bool word(std::string_view w) {
        if (s_.substr(p_, w.size()) != w) return false;
        p_ += w.size();
        return true;
    }

    unsigned hex4() {
        if (p_ + 4 > s_.size()) fail("short \\u escape");
        unsigned v = 0;
        for (int i = 0; i < 4; ++i) {
            char h = s_[p_++];
            // Each digit shifts the earlier ones up by four bits: 00E9 ends as 0xE9.
            v <<= 4;
            if (h >= '0' && h <= '9')
                v |= static_cast<unsigned>(h - '0');
            else if (h >= 'a' && h <= 'f')
                v |= static_cast<unsigned>(h - 'a' + 10);
            else if (h >= 'A' && h <= 'F')
                v |= static_cast<unsigned>(h - 'A' + 10);
            else
                fail("bad \\u escape");
        }
        return v;
    }

    // The character of a \u escape whose four digits come next. A surrogate pair of escapes
    // makes one character; half of a pair would write bytes that are not UTF-8, so it is refused.
    char32_t escapedCodePoint() {
        const char32_t c = hex4();
        if (c >= 0xDC00 && c < 0xE000)
            fail("\\u" + hexDigits(c) +
                 " is the second half of a surrogate pair without its first");
        if (c < 0xD800 || c >= 0xDC00) return c;
        const char32_t low = s_.substr(p_, 2) == "\\u" ? (p_ += 2, hex4()) : 0;
        if (low < 0xDC00 || low >= 0xE000)
            fail("\\u" + hexDigits(c) +
                 " is the first half of a surrogate pair without its second");
        // Each half carries ten bits. D83D and DE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        return 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
    }

    static std::string hexDigits(char32_t c) {
        char digits[8];
        std::snprintf(digits, sizeof digits, "%04X", static_cast<unsigned>(c));
        return digits;
    }

    // Expects the cursor on the opening quote and leaves it after the closing one. Plain bytes are
    // copied in runs; in UTF-8 no byte of a multi-byte character equals a quote or a backslash, so
    // scanning by bytes cannot split one.
    std::string string() {
        if (p_ >= s_.size() || s_[p_] != '"') fail("expected a string");
        ++p_;
        std::string out;
        for (;;) {
            size_t run = p_;
            while (p_ < s_.size() && s_[p_] != '"' && s_[p_] != '\\') ++p_;
            out.append(s_.substr(run, p_ - run));
            if (p_ >= s_.size()) fail("unterminated string");
            if (s_[p_++] == '"') return out;
            if (p_ >= s_.size()) fail("unterminated string");
            char e = s_[p_++];
            switch (e) {
                case '"':
                    out += '"';
                    break;
                case '\\':
                    out += '\\';
                    break;
                case '/':
                    out += '/';
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'u':
                    out += utf8Char(escapedCodePoint());
                    break;
                default:
                    fail("bad escape");
            }
        }
    }

    std::string_view s_;
    const std::string& file_;
    size_t p_ = 0;
};

}  // namespace

// A linear search that returns the first of repeated keys. The pointer refers into this value and
// is good only while its members are unchanged.
const Value* Value::find(std::string_view key) const {
    for (const auto& [k, v] : members)
        if (k == key) return &v;
    return nullptr;
}

// A missing key, a value of another kind and an empty string all give the same empty result; use
// find() to tell them apart.
std::string Value::string(std::string_view key) const {
    const Value* v = find(key);
    return v && v->kind == Kind::String ? v->text : std::string();
}

// Items that are not strings are dropped, so positions can shift: ["a",1,"b"] gives two entries.
std::vector<std::string> Value::strings(std::string_view key) const {
    std::vector<std::string> out;
    if (const Value* v = find(key))
        for (const Value& item : v->items)
            if (item.kind == Kind::String) out.push_back(item.text);
    return out;
}

Value parse(std::string_view text, const std::string& file) {
    return Parser(text, file).document();
}

// Binary mode keeps the bytes as they are stored. An empty file gives an empty string, which
// parse() then refuses.
std::string readWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ContentError(path, "cannot read");
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

Value parseFile(const std::string& path) {
    return parse(readWhole(path), path);
}

// Returns only items that are objects or arrays; [{"a":1},[2],3] gives two views and passes over
// the 3. It counts brackets without checking what lies between them, and stops at the end of the
// array without looking at the text after it.
std::vector<std::string_view> arrayItems(std::string_view text, const std::string& file) {
    std::vector<std::string_view> out;
    size_t p = 0, n = text.size();
    auto fail = [&](const char* why) -> void { throw ContentError(file, why); };
    while (p < n && text[p] != '[') {
        if (text[p] != ' ' && text[p] != '\n' && text[p] != '\r' && text[p] != '\t')
            fail("is not a JSON array");
        ++p;
    }
    if (p == n) fail("is not a JSON array");
    ++p;
    int depth = 0;
    size_t start = std::string_view::npos;
    for (; p < n; ++p) {
        char c = text[p];
        if (c == '"') {
            // Strings are skipped whole so that brackets inside them do not count. Stepping over
            // the character after a backslash keeps an escaped quote from ending the string.
            for (++p; p < n && text[p] != '"'; ++p)
                if (text[p] == '\\') ++p;
            if (p >= n) fail("has an unterminated string");
            continue;
        }
        if (c == '{' || c == '[') {
            // Tests the depth before raising it, so only the opening of an outermost item sets the
            // start.
            if (depth++ == 0) start = p;
        } else if (c == '}' || c == ']') {
            if (depth == 0) return out;  // the end of the array
            if (--depth == 0) out.push_back(text.substr(start, p + 1 - start));
        }
    }
    throw ContentError(file, "ends inside the array");
}

// Takes the first place where the quoted key occurs, at whatever depth, so the wanted member must
// come before any other use of that name: in {"x":{"id":"1"},"id":"2"} the key id gives 1. The
// result is empty when the key is missing or its value is not a string.
std::string_view plainMember(std::string_view object, std::string_view key) {
    std::string quoted = "\"" + std::string(key) + "\"";
    size_t at = object.find(quoted);
    if (at == std::string_view::npos) return {};
    size_t p = at + quoted.size();
    while (p < object.size() && (object[p] == ' ' || object[p] == ':' || object[p] == '\n')) ++p;
    if (p >= object.size() || object[p] != '"') return {};
    size_t end = object.find('"', p + 1);
    if (end == std::string_view::npos) return {};
    std::string_view v = object.substr(p + 1, end - p - 1);
    // A view cannot hold decoded text, so a value with an escape gives an empty result. This also
    // covers an escaped quote, where the cut came too early: the piece then ends in the backslash.
    return v.find('\\') == std::string_view::npos ? v : std::string_view{};
}

}  // namespace content::json
