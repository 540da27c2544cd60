// Fuzzes compiling and matching. The input is a pattern, a zero byte and a text. Every match is
// checked against a plain recursive matcher over the same program that tries every start
// position with no shortcuts, so the shortcuts and the matcher's memory of failed positions
// must never change the result or the groups.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "scan/RegExp.h"
#include "scan/RegProgram.h"

using namespace regprogram;

namespace {

// Backtracking search over the compiled program, node by node: `input` is the current position,
// `starts` and `ends` hold the group marks, and `budget` caps the steps of the whole search.
class PlainMatcher {
public:
    PlainMatcher(const std::vector<uint8_t>& program, const unsigned char* text) : program(program), text(text) {}

    // 1 or 0; -1 when the step budget ran out.
    int Search(RegGroups& groups) {
        // Starts run up to and including the position of the terminating zero, so an empty match
        // at the text's end is still tried.
        for (const unsigned char* start = text;; ++start) {
            input = start;
            for (int i = 0; i < kGroupSlots; ++i) starts[i] = ends[i] = nullptr;
            const bool matched = Match(1);
            // Checked before the result: once the budget is spent, a false from Match proves
            // nothing, so -1 tells the caller to skip the comparison.
            if (budget < 0) return -1;
            if (matched) {
                // Offsets count from the text's start, with the end one past the last matched
                // byte: "bc" in "abc" gives 1 and 3.
                groups.start[0] = start - text;
                groups.end[0] = input - text;
                for (int i = 1; i < kGroupSlots; ++i) {
                    // A group never passed stays -1, the value RegExecute must give an unmatched
                    // slot.
                    groups.start[i] = starts[i] ? starts[i] - text : -1;
                    groups.end[i] = ends[i] ? ends[i] - text : -1;
                }
                return 1;
            }
            if (*start == '\0') return 0;
        }
    }

private:
    bool Match(int node) {
        for (; node != kNoNode; node = NextNode(program, node)) {
            if (--budget < 0) return false;
            const uint8_t op = program[node];
            const char* operand = OperandText(program, node);
            switch (op) {
            case kEnd:
                return true;
            case kBol:
                // Only the text's first byte counts as a line start, and only the terminating zero
                // as its end; newlines play no part.
                if (input != text) return false;
                break;
            case kEol:
                if (*input != '\0') return false;
                break;
            case kAny:
                if (*input == '\0') return false;
                ++input;
                break;
            case kExactly: {
                const size_t length = std::strlen(operand);
                // strncmp stops at the text's zero, so a literal longer than the rest of the text
                // fails.
                if (std::strncmp(operand, reinterpret_cast<const char*>(input), length) != 0) return false;
                input += length;
                break;
            }
            case kAnyOf:
            case kAnyBut:
                // The zero is refused first because strchr finds an operand's own terminator when
                // asked for '\0'.
                if (*input == '\0' || (std::strchr(operand, *input) != nullptr) != (op == kAnyOf)) return false;
                ++input;
                break;
            case kNothing:
            case kBack:
                break;
            case kBranch: {
                const int next = NextNode(program, node);
                // A branch with no alternative after it is just entered; nothing is left to back
                // up to.
                if (next == kNoNode || program[next] != kBranch) return Match(Operand(node));
                for (int branch = node; branch != kNoNode && program[branch] == kBranch;
                     branch = NextNode(program, branch)) {
                    // Every alternative starts from the same position, restored after each
                    // failure.
                    const unsigned char* saved = input;
                    if (Match(Operand(branch))) return true;
                    input = saved;
                }
                return false;
            }
            case kStar:
            case kPlus: {
                const int next = NextNode(program, node);
                const int following = next != kNoNode && program[next] == kExactly ? program[Operand(next)] : -1;
                const unsigned char* saved = input;
                // Greedy: the longest run is tried first, then shorter ones down to 1 for plus or
                // 0 for star; "a*" on "aab" tries 2, 1, then 0.
                long count = Repeat(Operand(node));
                for (const long minimum = op == kPlus ? 1 : 0; count >= minimum; --count) {
                    input = saved + count;
                    if ((following < 0 || *input == following) && Match(next)) return true;
                }
                return false;
            }
            default: {
                const bool open = op > kOpen && op < kOpen + kGroupSlots;
                const int slot = open ? op - kOpen : op - kClose;
                const unsigned char* saved = input;
                // The mark is set only after the rest has matched, and only if still empty; on the
                // way back the group's last pass in the text sets it first, so that pass is kept.
                if (!Match(NextNode(program, node))) return false;
                const unsigned char*& mark = open ? starts[slot] : ends[slot];
                if (!mark) mark = saved;
                return true;
            }
            }
        }
        return false;
    }

    // Counts how far the single operand node repeats from `input`, without moving `input`.
    long Repeat(int operand) {
        const unsigned char* scan = input;
        const char* members = OperandText(program, operand);
        switch (program[operand]) {
        case kAny:
            scan += std::strlen(reinterpret_cast<const char*>(scan));
            break;
        case kExactly:
            while (*scan == static_cast<unsigned char>(members[0])) ++scan;
            break;
        default:
            while (*scan != '\0' && (std::strchr(members, *scan) != nullptr) == (program[operand] == kAnyOf)) ++scan;
        }
        return scan - input;
    }

    const std::vector<uint8_t>& program;
    const unsigned char* text;
    const unsigned char* input = nullptr;
    const unsigned char* starts[kGroupSlots] = {};
    const unsigned char* ends[kGroupSlots] = {};
    long budget = 200000;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    // The pattern ends at the first zero byte; the text is everything after it, empty when there
    // is none.
    const size_t split = input.find('\0');
    const std::string pattern = input.substr(0, split);
    const std::string text = split == std::string::npos ? std::string() : input.substr(split + 1);

    const auto regex = RegCompile(pattern.c_str());
    if (!regex) return 0;
    RegGroups groups;
    const int matched = RegExecute(regex.get(), text.c_str(), &groups);
    // Further zero bytes in the text cut it short for both matchers, so bounds are checked against
    // the length before the first of them.
    const auto length = static_cast<std::ptrdiff_t>(std::strlen(text.c_str()));
    for (size_t i = 0; i < groups.start.size(); ++i) {
        if (!matched && (groups.start[i] != -1 || groups.end[i] != -1)) std::abort();
        if (groups.start[i] < -1 || groups.start[i] > length || groups.end[i] < -1 || groups.end[i] > length)
            std::abort();
    }
    if (matched && groups.start[0] > groups.end[0]) std::abort();

    // The plain matcher runs only on texts of at most 512 bytes, and a spent budget skips the
    // comparison.
    if (length <= 512) {
        RegGroups plain;
        const int expected = PlainMatcher(regex->Program(), reinterpret_cast<const unsigned char*>(text.c_str()))
                                 .Search(plain);
        if (expected >= 0 && (expected != matched || (matched && (plain.start != groups.start || plain.end != groups.end))))
            std::abort();
    }
    return 0;
}
