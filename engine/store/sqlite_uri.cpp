#include "engine/store/sqlite_uri.h"

#include <cstdio>

namespace engine {

std::string immutableSqliteUri(const std::string& path) {
    std::string out = path.starts_with('/') ? "file://" : "file:";
    for (const unsigned char c : path) {
        if (c == '%' || c == '?' || c == '#' || c < 0x20) {
            // Room for one escape, such as "%3F", and its terminating null.
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "?immutable=1";
}

}  // namespace engine
