#include "nzb/NzbFileName.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
TEST(NzbFileName, ExtensionInAnyCase) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {"/dl/show.nzb", true}, {"/dl/show.NZB", true}, {"/dl/show.Nzb", true}, {"show.nzb.txt", false},
        {"/dl/notes.txt", false}, {"/dl/shownzb", false}, {"nzb", false}, {"", false}, {".nzb", true}};
    for (const auto& [path, isNzb] : cases) EXPECT_EQ(IsNzbPath(path), isNzb) << path;
}

TEST(NzbFileName, BaseName) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"/home/me/dl/show.nzb", "show"},
        {"/home/me/dl/SHOW.NZB", "SHOW"},
        // Every occurrence of the extension goes, in folders and inside the name as well.
        {"/home/me/my.nzb.files/show.nzb.backup.nzb", "show.backup"},
        {"/dl/ spaced name .nzb", "spaced name"},
        {"relative.nzb", "relative"},
        // Names that would not stay inside the download directory get the fixed name.
        {"/dl/.nzb", kNzbFallbackName},
        {"/dl/..nzb", kNzbFallbackName},
        {"/dl/...nzb", kNzbFallbackName},
        {"/dl/ .nzb", kNzbFallbackName},
        {"/dl/\x01.nzb", kNzbFallbackName},
        {".nzb", kNzbFallbackName},
        // A backslash is an ordinary character here; the sanitiser turns it into '_'.
        {"/dl/a\\b.nzb", "a_b"},
    };
    for (const auto& [path, base] : cases) EXPECT_EQ(NzbBaseName(path), base) << path;
}
}  // namespace
