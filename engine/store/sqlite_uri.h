#pragma once

#include <string>

namespace engine {

// The URI SQLite opens a file by, read-only and immutable: nothing changes the file while it is
// open, so SQLite takes no locks and looks for no journal beside it. The characters a URI gives
// a meaning of its own are written as escapes, so that no file name can add or change a query
// parameter, and an absolute path follows an empty authority ("file:///..."), so that a path
// that starts with two slashes is not read as a host name.
std::string immutableSqliteUri(const std::string& path);

}  // namespace engine
