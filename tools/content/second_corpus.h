#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "tools/content/convert.h"

// The second corpus: the chinese-poetry collection (Tang and Song poems in traditional
// characters, poets' biographies, the form tags of its 唐诗三百首 and the prologues of its
// 水墨唐诗), read from the folder that scripts/install-deps fills.
namespace content {

struct SourcePoem {
    std::string collection;  // "唐诗三百首", "全唐诗", "全宋诗" or "水墨唐诗"
    std::string title;       // simplified, character by character
    std::string author;
    std::vector<std::string> lines;  // the paragraphs, simplified character by character
    std::string traditionalTitle;    // as the source gives them
    std::string traditionalAuthor;
    std::vector<std::string> traditionalLines;
    std::vector<std::string> tags;  // 唐诗三百首 only: form and theme tags
    std::string prologue;           // 水墨唐诗 only: a modern-Chinese prologue
};

struct Biography {
    std::string name;  // simplified
    std::string text;  // classical text as the source gives it, in traditional characters
};

struct SecondCorpus {
    std::string folder;
    std::vector<SourcePoem>
        poems;  // 唐诗三百首, 水墨唐诗, then the authors' poems of 全唐诗, 全宋诗
    std::map<std::string, std::vector<Biography>> tangPoets;  // by simplified name
    std::map<std::string, std::vector<Biography>> songPoets;
};

// The files a complete copy of the package holds, relative to its folder.
std::vector<std::string> secondCorpusLandmarks();

// Reads the collection. Of 全唐诗 and 全宋诗 only the poems of the given authors (simplified
// names) are kept. Throws ContentError with one line when the folder or a file is missing.
SecondCorpus readSecondCorpus(const std::string& folder, const std::set<std::string>& authors,
                              const Converter& simplify, unsigned threads);

}  // namespace content
