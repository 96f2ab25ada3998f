/*
 * Checks that source files include only what the rules for their folder allow. checkTree gathers
 * the files under the rules' folders and passes each text to checkFile, which finds the governing
 * rule once and tests the include lines one by one. Paths are compared as text, relative to the
 * root and with forward slashes, so both files and includes are brought into that form first. The
 * preprocessor is not run: an include inside an inactive #if block counts as well.
 */
#include "tools/layering/layering.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

namespace layering {

namespace fs = std::filesystem;

namespace {

// Two characters long; ruleFor and checkTree both cut it off by that length.
constexpr const char* kAnySubfolder = "/*";

bool startsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

bool isInFolder(const std::string& path, const std::string& folder) {
    // The added slash keeps "engine2/a.h" from counting as part of "engine".
    return startsWith(path, folder + "/");
}

// The rule that governs a file and the folder that counts as the file's own under it; null
// when no rule names the file's folder.
const Rule* ruleFor(const std::string& file, const std::vector<Rule>& rules, std::string& own) {
    const Rule* best = nullptr;
    bool bestIsPattern = false;
    for (const Rule& rule : rules) {
        std::string folder = rule.folder;
        bool pattern = folder.size() > 2 && folder.ends_with(kAnySubfolder);
        if (pattern) {
            std::string parent = folder.substr(0, folder.size() - 2);
            if (!isInFolder(file, parent)) continue;
            std::size_t slash = file.find('/', parent.size() + 1);
            if (slash == std::string::npos) continue;  // a file directly in the parent
            folder = file.substr(0, slash);
        } else if (!isInFolder(file, folder)) {
            continue;
        }
        // The deepest folder wins; a named folder over a pattern of the same depth.
        bool better = !best || folder.size() > own.size() ||
                      (folder.size() == own.size() && bestIsPattern && !pattern);
        if (better) {
            best = &rule;
            // `own` is written only together with `best`, so it stays as the caller passed it when
            // the result is null.
            own = folder;
            bestIsPattern = pattern;
        }
    }
    return best;
}

// The name is held without its delimiters; `system` records that they were angle brackets.
struct Include {
    std::string name;
    bool system = false;
};

// The header an "#include" line names, if the line is one.
bool parseInclude(const std::string& line, Include& out) {
    std::size_t i = line.find_first_not_of(" \t");
    if (i == std::string::npos || line[i] != '#') return false;
    // Blanks may stand before and after the "#", as in "  # include <x>".
    i = line.find_first_not_of(" \t", i + 1);
    if (i == std::string::npos || line.compare(i, 7, "include") != 0) return false;
    i = line.find_first_not_of(" \t", i + 7);
    // Demanding a delimiter here rejects includes that name a macro, and longer words that merely
    // begin with "include".
    if (i == std::string::npos || (line[i] != '"' && line[i] != '<')) return false;
    const char close = line[i] == '"' ? '"' : '>';
    std::size_t end = line.find(close, i + 1);
    if (end == std::string::npos) return false;
    // What follows the closing delimiter is ignored, be it a comment or a carriage return. `out`
    // is filled only once the whole line has matched.
    out.name = line.substr(i + 1, end - i - 1);
    out.system = close == '>';
    return true;
}

// Where a quoted include is read from, as a path from the root.
std::string resolve(const std::string& file, const std::string& name,
                    const std::vector<std::string>& topFolders) {
    // A path whose first part is a top folder is read from the root, even if the including file
    // has a subfolder of that name beside it. A bare file name has no such part and is looked up
    // beside the file.
    std::string first = name.substr(0, name.find('/'));
    if (name.find('/') != std::string::npos &&
        std::find(topFolders.begin(), topFolders.end(), first) != topFolders.end())
        return name;
    // Normalizing removes the dots, so that "../core/y.h" in "platform/win/x.cpp" is judged as
    // "platform/core/y.h".
    return (fs::path(file).parent_path() / name).lexically_normal().generic_string();
}

bool mayInclude(const Rule& rule, const std::string& own, const Include& include,
                const std::string& file, const std::vector<std::string>& topFolders) {
    // System headers are allowed unless a prefix forbids them, so "SDL" covers both <SDL.h> and
    // <SDL3/SDL.h>. Quoted ones work the other way: they are refused unless a folder allows them.
    if (include.system) {
        return std::none_of(
            rule.forbiddenSystem.begin(), rule.forbiddenSystem.end(),
            [&](const std::string& prefix) { return startsWith(include.name, prefix); });
    }
    const std::string path = resolve(file, include.name, topFolders);
    // For a pattern this is the one subfolder that matched, so "platform/win" gains no access to
    // its neighbours under the same rule.
    if (isInFolder(path, own)) return true;
    return std::any_of(rule.mayUse.begin(), rule.mayUse.end(),
                       [&](const std::string& folder) { return isInFolder(path, folder); });
}

bool isSourceOrHeader(const fs::path& path) {
    // The comparison is case-sensitive and looks at the last extension only.
    static const std::vector<std::string> kExtensions = {".h", ".hpp", ".cpp", ".cc", ".inl"};
    const std::string ext = path.extension().string();
    return std::find(kExtensions.begin(), kExtensions.end(), ext) != kExtensions.end();
}

}  // namespace

std::vector<Rule> houseRules() {
    // A row gives the folder, the folders it may use besides its own, and the prefixes of system
    // headers it may not use. Allowing "platform" covers all its subfolders, while an empty middle
    // list, as for "tools", leaves only the folder itself.
    return {
        {"engine", {}, {"SDL"}},
        {"game", {"engine"}, {"SDL"}},
        {"platform/core", {"engine"}, {}},
        {"platform/*", {"engine", "platform/core"}, {}},
        {"apps", {"engine", "game", "platform"}, {}},
        {"tools", {}, {}},
    };
}

std::string describe(const Violation& v) {
    // checkFile keeps the angle brackets in the stored name and leaves quoted names bare, so the
    // first character tells them apart here. A line reads: game/a.cpp:3: includes <SDL.h>, which
    // game may not use.
    const bool system = !v.include.empty() && v.include.front() == '<';
    return v.file + ":" + std::to_string(v.line) + ": includes " +
           (system ? v.include : "\"" + v.include + "\"") + ", which " + v.rule + " may not use";
}

// `file` must be relative to the root with forward slashes, as the rules are written. A file that
// no rule governs has no violations.
std::vector<Violation> checkFile(const std::string& file, const std::string& text,
                                 const std::vector<Rule>& rules,
                                 const std::vector<std::string>& topFolders) {
    std::vector<Violation> found;
    std::string own;
    const Rule* rule = ruleFor(file, rules, own);
    if (!rule) return found;
    std::istringstream lines(text);
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
        ++number;
        Include include;
        // parseInclude must come first: mayInclude relies on the fields it fills.
        if (!parseInclude(line, include) || mayInclude(*rule, own, include, file, topFolders))
            continue;
        // `own` is reported instead of the rule's folder, so a pattern's violation names the real
        // subfolder.
        found.push_back(
            {file, number, include.system ? "<" + include.name + ">" : include.name, own});
    }
    return found;
}

std::vector<Violation> checkTree(const fs::path& root, const std::vector<Rule>& rules) {
    std::vector<std::string> topFolders;
    std::error_code ec;
    // These names let resolve tell a path from the root from one beside the file, so they come
    // from the disk and include folders without a rule.
    for (const fs::directory_entry& entry : fs::directory_iterator(root, ec))
        if (entry.is_directory()) topFolders.push_back(entry.path().filename().string());

    std::vector<std::string> files;
    for (const Rule& rule : rules) {
        std::string folder = rule.folder;
        // A pattern walks its whole parent folder. Files directly in the parent are collected too,
        // and ruleFor then decides whether any rule governs them.
        if (folder.ends_with(kAnySubfolder)) folder.resize(folder.size() - 2);
        for (auto it = fs::recursive_directory_iterator(root / folder, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            if (it->is_regular_file() && isSourceOrHeader(it->path()))
                files.push_back(it->path().lexically_relative(root).generic_string());
        }
        ec.clear();
    }
    // Nested rules walk some folders twice.
    std::sort(files.begin(), files.end());
    // unique removes only neighbouring duplicates, so the sort must come first. It also makes the
    // report's order independent of how the file system lists its entries.
    files.erase(std::unique(files.begin(), files.end()), files.end());

    std::vector<Violation> found;
    for (const std::string& file : files) {
        std::ifstream in(root / file, std::ios::binary);
        std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        // Violations come out by path, and within a file by line.
        for (Violation& v : checkFile(file, text, rules, topFolders)) found.push_back(std::move(v));
    }
    return found;
}

}  // namespace layering
