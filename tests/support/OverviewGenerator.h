#pragma once
// Realistic XOVER lines of a binary newsgroup, for benchmarks and large tests: files posted in
// several parts ("... yEnc (7/40)"), multi-file posts whose files share one quoted name apart
// from their numbers (about a fifth of the lines), and a few one-part posts. Every post has a
// tag of its own, so posts never merge. Lines are made on demand by article number from a small
// table of posts; the same arguments always give the same lines.
#include <cstdint>
#include <string>
#include <vector>

class OverviewGenerator {
public:
    OverviewGenerator(int64_t first, int64_t count, uint64_t seed = 1);

    int64_t First() const { return first; }
    int64_t Count() const { return count; }
    // The XOVER line of one article number (first .. first + count - 1), without CR LF.
    void Line(int64_t number, std::string& out) const;

    // What storing every line gives: files (attachment rows that are not parents) and
    // multi-file posts with at least two files (parent rows).
    int64_t Files() const { return files; }
    int64_t Families() const { return families; }

private:
    enum class Kind : uint8_t { SinglePart, MultiPart, Family };
    struct Post {
        int64_t firstLine;  // index of its first line, counted from `first`
        uint64_t random;
        uint32_t index;
        uint16_t fileCount;
        uint16_t partsPerFile;
        Kind kind;
    };
    const Post& PostOf(int64_t lineIndex) const;

    int64_t first;
    int64_t count;
    std::vector<Post> posts;
    int64_t files = 0;
    int64_t families = 0;
};
