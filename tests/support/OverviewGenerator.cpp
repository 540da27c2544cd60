/*
 * Builds a table of posts once, covering the requested line count; each entry holds a kind, sizes,
 * a first line and a random word drawn from the seed and the post index. Line finds the post
 * holding an article number by binary search and writes the tab-separated overview fields from
 * those values alone. Files and Families are tallied while the table is built.
 */
#include "support/OverviewGenerator.h"

#include <algorithm>
#include <array>
#include <ctime>

namespace {
uint64_t Mix(uint64_t x) {  // splitmix64
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

// Letters only, so that a tag survives the removal of digits from multi-file keys.
std::string Tag(uint32_t index) {
    // Writes the index in base 26, least significant letter first, after a Q. Index 0 gives "Qa",
    // 26 gives "Qab" and 27 gives "Qbb".
    std::string tag = "Q";
    do {
        tag += static_cast<char>('a' + index % 26);
        index /= 26;
    } while (index);
    return tag;
}

// Collects digits in reverse, zero-pads to width, then copies them out in order. Value 7 with
// width 2 gives "07", and 0 gives "0" because the loop runs once.
void AppendNumber(std::string& out, int64_t value, int width = 0) {
    char digits[24];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value);
    for (int i = n; i < width; ++i) out += '0';
    while (n) out += digits[--n];
}

constexpr std::array<const char*, 8> kPosters = {
    "Poster Name <poster@example.com>", "Anonymous <nobody@news.example.net>", "Uploader <up@example.org>",
    "Binary Bot <bot@example.com>",     "fred <fred@example.org>",             "yEnc Poster <yp@example.com>",
    "Archiver <arch@example.net>",      "kim <kim@example.com>",
};
constexpr std::array<const char*, 6> kShows = {"Some.Show.S01E05.720p.HDTV.x264-GRP", "Documentary.2019.1080p.WEB.h264",
                                               "Linux.ISO.Collection",               "Various.Artists.Hits.FLAC",
                                               "Holiday.Pictures.Summer",            "Audio.Book.Unabridged"};
constexpr std::array<const char*, 4> kSingles = {"IMG_2041", "setup", "sample", "notes"};
constexpr std::array<const char*, 4> kExtensions = {".jpg", ".exe", ".mkv", ".pdf"};
constexpr int64_t kBaseDate = 1764547200;  // 1 December 2025, 00:00 UTC
constexpr std::array<const char*, 7> kDays = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr std::array<const char*, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
}  // namespace

// Posts are laid out one after the other; each new post is of the kind whose share of the
// lines lags most behind its target (families 20%, one-part posts 5%, the rest files of
// several parts).
OverviewGenerator::OverviewGenerator(int64_t firstNumber, int64_t lineCount, uint64_t seed)
    : first(firstNumber), count(lineCount) {
    int64_t linesOf[3] = {0, 0, 0};
    const double target[3] = {0.05, 0.75, 0.20};
    int64_t laid = 0;
    for (uint32_t index = 0; laid < count; ++index) {
        Post post{};
        post.firstLine = laid;
        post.index = index;
        post.random = Mix(seed * 0x100000001b3ull + index);
        int kind = 0;
        double worst = 1e300;
        // Picks the kind whose share lags furthest behind its target, with ties going to the lower
        // index. At the start every share is 0, so MultiPart (-0.75) comes first. Once MultiPart
        // holds 20 of 20 lines, Family (-0.20) beats SinglePart (-0.05).
        for (int k = 0; k < 3; ++k) {
            const double share = laid ? static_cast<double>(linesOf[k]) / static_cast<double>(laid) : 0;
            if (share - target[k] < worst) {
                worst = share - target[k];
                kind = k;
            }
        }
        post.kind = static_cast<Kind>(kind);
        switch (post.kind) {
        case Kind::SinglePart:
            post.fileCount = 1, post.partsPerFile = 1;
            break;
        case Kind::MultiPart:
            // Each file here has 2 to 40 parts. Families have 5 to 20 files of 10 to 50 parts,
            // taken from different bits of the random word.
            post.fileCount = 1, post.partsPerFile = static_cast<uint16_t>(2 + post.random % 39);
            break;
        case Kind::Family:
            post.fileCount = static_cast<uint16_t>(5 + post.random % 16);
            post.partsPerFile = static_cast<uint16_t>(10 + (post.random >> 8) % 41);
            break;
        }
        // The last post is cut off at count. A family of 5 files of 10 parts with 23 lines left
        // keeps 23 lines, and filesSeen is then 3.
        const int64_t lines = std::min<int64_t>(int64_t{post.fileCount} * post.partsPerFile, count - laid);
        linesOf[kind] += lines;
        laid += lines;
        const int64_t filesSeen = (lines + post.partsPerFile - 1) / post.partsPerFile;
        files += filesSeen;
        // A cut family left with a single file makes no parent row, so it is not counted.
        if (post.kind == Kind::Family && filesSeen >= 2) ++families;
        posts.push_back(post);
    }
}

const OverviewGenerator::Post& OverviewGenerator::PostOf(int64_t lineIndex) const {
    // upper_bound finds the first post starting after the line, and the one before it holds the
    // line. lineIndex must lie in 0..count-1; the first post starts at 0.
    auto after = std::upper_bound(posts.begin(), posts.end(), lineIndex,
                                  [](int64_t line, const Post& post) { return line < post.firstLine; });
    return *(after - 1);
}

void OverviewGenerator::Line(int64_t number, std::string& out) const {
    const int64_t lineIndex = number - first;
    const Post& post = PostOf(lineIndex);
    const int64_t within = lineIndex - post.firstLine;
    // For example, within 23 in a post with 10 parts per file is file 3, part 4.
    const int file = static_cast<int>(within / post.partsPerFile) + 1;
    const int part = static_cast<int>(within % post.partsPerFile) + 1;
    const std::string tag = Tag(post.index);

    AppendNumber(out, number);
    out += '\t';
    switch (post.kind) {
    case Kind::SinglePart:
        // The low bit chooses a discussion reply or a cover picture.
        if (post.random & 1) {
            out += "Re: ";
            out += tag;
            out += " discussion thread";
        } else {
            out += "\"cover-" + tag + ".jpg\" yEnc (1/1)";
        }
        break;
    case Kind::MultiPart:
        out += kShows[post.random % kShows.size()];
        out += " ";
        out += tag;
        out += " - \"";
        // The name and the extension read the same bits, so each name always comes with the same
        // extension.
        out += kSingles[(post.random >> 4) % kSingles.size()];
        out += '-';
        out += tag;
        out += kExtensions[(post.random >> 4) % kExtensions.size()];
        out += "\" yEnc (";
        AppendNumber(out, part);
        out += '/';
        AppendNumber(out, post.partsPerFile);
        out += ')';
        break;
    case Kind::Family:
        // Files of one family differ only in their two-digit numbers and share the show name and
        // tag.
        out += '[';
        AppendNumber(out, file, 2);
        out += '/';
        AppendNumber(out, post.fileCount, 2);
        out += "] - \"";
        out += kShows[post.random % kShows.size()];
        out += '.';
        out += tag;
        out += ".part";
        AppendNumber(out, file, 2);
        out += ".rar\" yEnc (";
        AppendNumber(out, part);
        out += '/';
        AppendNumber(out, post.partsPerFile);
        out += ')';
        break;
    }
    out += '\t';
    out += kPosters[(post.random >> 12) % kPosters.size()];
    out += '\t';

    // Consecutive lines are three seconds apart, so dates rise with the article number.
    const std::time_t date = static_cast<std::time_t>(kBaseDate + lineIndex * 3);
    std::tm utc{};
    gmtime_r(&date, &utc);
    out += kDays[static_cast<size_t>(utc.tm_wday)];
    out += ", ";
    AppendNumber(out, utc.tm_mday, 2);
    out += ' ';
    out += kMonths[static_cast<size_t>(utc.tm_mon)];
    out += ' ';
    AppendNumber(out, utc.tm_year + 1900);
    out += ' ';
    AppendNumber(out, utc.tm_hour, 2);
    out += ':';
    AppendNumber(out, utc.tm_min, 2);
    out += ':';
    AppendNumber(out, utc.tm_sec, 2);
    out += " +0000\t<part";
    AppendNumber(out, part);
    out += "of";
    AppendNumber(out, post.partsPerFile);
    out += '.';
    out += tag;
    out += '.';
    AppendNumber(out, number);
    // The empty field between the two tabs is References, which comes before the byte and line
    // counts.
    out += "@powerpost.example>\t\t";
    // Sizes differ per post and grow by 7 bytes per part; the line count is the size divided by
    // 128.
    const int64_t bytes = 380000 + static_cast<int64_t>((post.random >> 20) % 400000) + part * 7;
    AppendNumber(out, bytes);
    out += '\t';
    AppendNumber(out, bytes / 128);
    out += "\tXref: news.example.com alt.binaries.test:";
    AppendNumber(out, number);
}
