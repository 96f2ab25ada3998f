/*
 * Checks text in one forward pass by recursive descent: isOneValue starts a reader at position 0,
 * value picks a branch by the next character, and objects and arrays call value again one level
 * deeper. The branches share the position at_, which never moves back. A branch that returns true
 * leaves it just past what it read; after a false it may stand anywhere, so callers give up at
 * once instead of trying another branch.
 */
#pragma once

#include <cstddef>
#include <string_view>

namespace fuzz {

// Whether `text` is exactly one JSON value (RFC 8259) with nothing but spaces around it, its
// strings valid UTF-8 with every control character escaped. Strict where a lenient reader would
// guess: what a script or the web page reads from the driver must parse anywhere.
class JsonCheck {
  public:
    static bool isOneValue(std::string_view text) {
        JsonCheck check(text);
        check.space();
        if (!check.value(0)) return false;
        check.space();
        // Anything left after the value fails here: "1 2" reads the 1, skips the space and stops
        // at position 2 of 3.
        return check.at_ == text.size();
    }

  private:
    explicit JsonCheck(std::string_view text) : s_(text) {}

    bool value(int depth) {
        // Bounds the recursion, so deep nesting ends in false and not in a stack overflow: 201
        // nested arrays pass if the innermost, at depth 200, is empty, and one more is refused.
        // The end of the text is caught before s_[at_] is read.
        if (depth > 200 || at_ >= s_.size()) return false;
        switch (s_[at_]) {
            case '{':
                return object(depth);
            case '[':
                return array(depth);
            case '"':
                return string();
            case 't':
                return word("true");
            case 'f':
                return word("false");
            case 'n':
                return word("null");
            default:
                // A character that starts no value, such as a stray ']', ends up here and fails
                // for want of a digit.
                return number();
        }
    }
    bool object(int depth) {
        ++at_;
        space();
        if (eat('}')) return true;
        do {
            space();
            // After a comma another key must follow, so the closing brace of {"a":1,} is refused
            // here.
            if (!string()) return false;
            space();
            if (!eat(':')) return false;
            space();
            if (!value(depth + 1)) return false;
            space();
        } while (eat(','));
        return eat('}');
    }
    bool array(int depth) {
        ++at_;
        space();
        if (eat(']')) return true;
        do {
            space();
            if (!value(depth + 1)) return false;
            space();
        } while (eat(','));
        return eat(']');
    }
    bool string() {
        if (!eat('"')) return false;
        while (at_ < s_.size()) {
            const unsigned char c = static_cast<unsigned char>(s_[at_]);
            if (c == '"') {
                ++at_;
                return true;
            }
            if (c < 0x20) return false;
            if (c == '\\') {
                // A backslash at the very end has nothing to escape.
                if (++at_ >= s_.size()) return false;
                const char e = s_[at_++];
                if (e == 'u') {
                    for (int i = 0; i < 4; ++i)
                        if (at_ >= s_.size() || !isHex(s_[at_++])) return false;
                } else if (std::string_view("\"\\/bfnrt").find(e) == std::string_view::npos) {
                    return false;
                }
            } else if (c < 0x80) {
                ++at_;
            } else if (!character()) {
                return false;
            }
        }
        return false;
    }
    // One UTF-8 character of two to four bytes: no overlong form, surrogate or value past
    // U+10FFFF.
    bool character() {
        const unsigned char lead = static_cast<unsigned char>(s_[at_]);
        int more = 0;
        char32_t v = 0, least = 0;
        if (lead >= 0xC2 && lead <= 0xDF)
            more = 1, v = lead & 0x1F, least = 0x80;
        else if (lead >= 0xE0 && lead <= 0xEF)
            more = 2, v = lead & 0x0F, least = 0x800;
        else if (lead >= 0xF0 && lead <= 0xF4)
            more = 3, v = lead & 0x07, least = 0x10000;
        else
            return false;
        // The last byte of the sequence is at at_ + more; a sequence cut off by the end of the
        // text is refused before that byte is read.
        if (at_ + static_cast<std::size_t>(more) >= s_.size()) return false;
        for (int i = 1; i <= more; ++i) {
            const unsigned char c =
                static_cast<unsigned char>(s_[at_ + static_cast<std::size_t>(i)]);
            if ((c & 0xC0) != 0x80) return false;
            // Each further byte adds six bits: E2 82 AC begins as 2, becomes 130 and then 8364,
            // which is U+20AC.
            v = (v << 6) | (c & 0x3F);
        }
        // E0 80 80 gets this far with v = 0, under the least value 0x800 of three bytes, and is
        // refused as overlong.
        if (v < least || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return false;
        at_ += static_cast<std::size_t>(more) + 1;
        return true;
    }
    bool number() {
        eat('-');
        // A leading zero stands alone: of "01" just the 0 is taken, and the 1 left over makes the
        // caller fail.
        if (eat('0')) {
        } else if (!digits()) {
            return false;
        }
        if (eat('.') && !digits()) return false;
        if (eat('e') || eat('E')) {
            if (!eat('+')) eat('-');
            if (!digits()) return false;
        }
        return true;
    }
    bool digits() {
        const std::size_t from = at_;
        while (at_ < s_.size() && s_[at_] >= '0' && s_[at_] <= '9') ++at_;
        return at_ > from;
    }
    bool word(std::string_view w) {
        // substr stops at the end of the text, so a cut-off "tru" simply compares unequal.
        if (s_.substr(at_, w.size()) != w) return false;
        at_ += w.size();
        return true;
    }
    // Moves on only when it returns true, so optional parts such as a sign can be tried without
    // losing the place.
    bool eat(char c) {
        if (at_ < s_.size() && s_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }
    void space() {
        while (at_ < s_.size() &&
               (s_[at_] == ' ' || s_[at_] == '\t' || s_[at_] == '\n' || s_[at_] == '\r'))
            ++at_;
    }
    static bool isHex(char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    }

    std::string_view s_;
    std::size_t at_ = 0;
};

}  // namespace fuzz
