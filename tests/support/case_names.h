#pragma once

#include <cctype>
#include <cmath>
#include <string>
#include <string_view>
#include <type_traits>

namespace test_support {

namespace detail {

// Words in CamelCase; anything but ASCII letters and digits separates words and is dropped.
inline void appendWords(std::string& name, std::string_view text) {
    bool startWord = true;
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (!std::isalnum(c)) {
            startWord = true;
            continue;
        }
        name += startWord ? static_cast<char>(std::toupper(c)) : ch;
        startWord = false;
    }
}

template <class Part>
void appendPart(std::string& name, const Part& part) {
    if constexpr (std::is_same_v<Part, bool>) {
        name += part ? "Yes" : "No";
    } else if constexpr (std::is_integral_v<Part>) {
        if (part < 0) name += "Minus";
        name += std::to_string(part < 0 ? -static_cast<long long>(part) : part);
    } else if constexpr (std::is_floating_point_v<Part>) {
        if (std::isnan(part)) {
            name += "None";
            return;
        }
        if (part < 0) name += "Minus";
        name += std::to_string(static_cast<long long>(std::lround(std::fabs(part))));
    } else {
        appendWords(name, std::string_view(part));
    }
}

}  // namespace detail

// A readable name for one case of a parameterised test, from words and numbers:
// caseName("budget", 12, "left", -5) is "Budget12LeftMinus5". Names must differ between the
// cases of one suite; the test program refuses to start otherwise.
template <class... Parts>
std::string caseName(const Parts&... parts) {
    std::string name;
    (detail::appendPart(name, parts), ...);
    return name.empty() ? std::string("Empty") : name;
}

// The same for a text in which spaces and signs matter: " +1" reads "SpacePlus1".
inline std::string spelledCaseName(std::string_view text) {
    std::string name;
    for (char ch : text) {
        switch (ch) {
            case ' ':
                name += "Space";
                break;
            case '+':
                name += "Plus";
                break;
            case '-':
                name += "Minus";
                break;
            default:
                if (std::isalnum(static_cast<unsigned char>(ch))) name += ch;
        }
    }
    return name.empty() ? std::string("Empty") : name;
}

}  // namespace test_support
