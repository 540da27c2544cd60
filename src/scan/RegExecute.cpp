// Matching a compiled program against a text.
//
// The matcher backtracks, trying alternatives and repetition counts in the order the program
// gives them, and takes the first path that reaches the end node. Its choice points live on a
// heap stack, not on the call stack, so a long text with a loop cannot exhaust a thread's stack.
//
// Whether the rest of the program matches from a node at an input position depends on nothing
// else (there are no back-references, and every loop consumes at least one byte). So once a
// choice point has been entered at a position, entering it there again can only fail again:
// the matcher remembers those (choice, position) pairs and skips them. This keeps the work
// polynomial for patterns like "(a|aa)*b" without changing which match is found. (A text so
// long that this memory would pass kMaxTriedBits is matched without it: same result, slower.)
#include <cstring>

#include "scan/RegExp.h"
#include "scan/RegProgram.h"

using namespace regprogram;

namespace {

// A choice point: where to resume when the path taken from it fails.
struct Choice {
    enum Kind : uint8_t { Alternative, Repeat } kind;
    int node;          // Alternative: the branch node to try next. Repeat: the node after the repetition.
    size_t base;       // Alternative: the input position. Repeat: where the repetition started.
    size_t count;      // Repeat: the count being tried
    size_t minimum;    // Repeat: 0 for a star, 1 for a plus
    int following;     // Repeat: the first byte of a literal that must follow, or -1
    size_t trailSize;  // the group marks made before this choice
};

// A group mark passed on the current path: slot 1-9 opens, 11-19 closes.
struct GroupMark {
    uint8_t slot;
    size_t position;
};

// The working memory of one RegExecute, kept per thread between calls to spare allocations.
struct MatchScratch {
    std::vector<Choice> choices;
    std::vector<GroupMark> trail;
    std::vector<uint64_t> tried;  // one bit per (choice node, position) entered
};

thread_local MatchScratch threadScratch;
thread_local bool threadScratchInUse = false;

// A thread keeps at most about this much scratch memory between matches.
constexpr size_t kKeptScratchBytes = size_t{1} << 20;

template <typename T>
void Trim(std::vector<T>& memory) {
    if (memory.capacity() * sizeof(T) > kKeptScratchBytes) memory = std::vector<T>();
}

// Above this many (choice, position) pairs the matcher does without its memory of failures.
constexpr size_t kMaxTriedBits = size_t{1} << 26;

enum class Outcome { Matched, Failed, Broken };

class RegMatcher {
public:
    RegMatcher(const CompiledRegex& regex, const char* text, MatchScratch& scratch)
        : program(regex.Program()),
          choiceIndex(regex.ChoiceIndex()),
          choiceCount(static_cast<size_t>(regex.ChoiceCount())),
          text(reinterpret_cast<const unsigned char*>(text)),
          length(std::strlen(text)),
          scratch(scratch) {
        scratch.tried.clear();
    }

    size_t Length() const { return length; }
    Outcome RegTry(size_t start, RegGroups* groups);

private:
    Outcome RegMatch(int node, size_t position, size_t& matchEnd);
    bool Backtrack(int& node, size_t& position);
    bool FirstEntry(int node, size_t position);
    bool IsMember(int node, unsigned char byte) const;
    bool RegRepeat(int operand, size_t position, size_t& count) const;
    bool NextCount(Choice& repeat) const;
    void FillGroups(size_t start, size_t matchEnd, RegGroups& groups) const;

    const std::vector<uint8_t>& program;
    const std::vector<uint16_t>& choiceIndex;
    const size_t choiceCount;
    const unsigned char* const text;
    const size_t length;
    MatchScratch& scratch;
};

// A match at one start position.
Outcome RegMatcher::RegTry(size_t start, RegGroups* groups) {
    size_t matchEnd = 0;
    const Outcome outcome = RegMatch(1, start, matchEnd);
    if (outcome == Outcome::Matched && groups) FillGroups(start, matchEnd, *groups);
    return outcome;
}

// The last mark of each group on the matching path gives its position.
void RegMatcher::FillGroups(size_t start, size_t matchEnd, RegGroups& groups) const {
    groups.start[0] = static_cast<std::ptrdiff_t>(start);
    groups.end[0] = static_cast<std::ptrdiff_t>(matchEnd);
    for (const GroupMark& mark : scratch.trail) {
        auto& slots = mark.slot < kGroupSlots ? groups.start : groups.end;
        slots[mark.slot % kGroupSlots] = static_cast<std::ptrdiff_t>(mark.position);
    }
}

Outcome RegMatcher::RegMatch(int node, size_t position, size_t& matchEnd) {
    scratch.choices.clear();
    scratch.trail.clear();
    for (;;) {
        if (node == kNoNode) {
            ReportRegError("corrupted pointers");
            return Outcome::Broken;
        }
        const uint8_t op = program[node];
        const int next = NextNode(program, node);
        bool ok = true;
        switch (op) {
        case kEnd:
            matchEnd = position;
            return Outcome::Matched;
        case kBol:
            ok = position == 0;
            break;
        case kEol:
            ok = position == length;
            break;
        case kAny:
            ok = position < length;
            position += ok;
            break;
        case kAnyOf:
        case kAnyBut:
            ok = position < length && IsMember(node, text[position]) == (op == kAnyOf);
            position += ok;
            break;
        case kExactly: {
            // The text is zero-terminated, so a literal running past its end stops at a mismatch.
            const unsigned char* literal = program.data() + Operand(node);
            size_t at = position;
            while (*literal && *literal == text[at]) ++literal, ++at;
            ok = *literal == 0;
            position = ok ? at : position;
            break;
        }
        case kNothing:
        case kBack:
            break;
        case kBranch:
            if (next == kNoNode || program[next] != kBranch) {
                node = Operand(node);  // a single alternative: simply enter it
                continue;
            }
            if (!FirstEntry(node, position)) {
                ok = false;
                break;
            }
            scratch.choices.push_back({Choice::Alternative, next, position, 0, 0, -1, scratch.trail.size()});
            node = Operand(node);
            continue;
        case kStar:
        case kPlus: {
            if (!FirstEntry(node, position)) {
                ok = false;
                break;
            }
            size_t count = 0;
            if (!RegRepeat(Operand(node), position, count)) return Outcome::Broken;
            const int following = next != kNoNode && program[next] == kExactly ? program[Operand(next)] : -1;
            Choice repeat{Choice::Repeat, next, position, count + 1, op == kPlus ? 1u : 0u, following,
                          scratch.trail.size()};
            if (!NextCount(repeat)) {
                ok = false;
                break;
            }
            if (repeat.count > repeat.minimum) scratch.choices.push_back(repeat);
            node = next;
            position = repeat.base + repeat.count;
            continue;
        }
        default:
            if (op > kOpen && op < kOpen + kGroupSlots) {
                scratch.trail.push_back({static_cast<uint8_t>(op - kOpen), position});
            } else if (op > kClose && op < kClose + kGroupSlots) {
                scratch.trail.push_back({static_cast<uint8_t>(op - kClose + kGroupSlots), position});
            } else {
                ReportRegError("memory corruption");
                return Outcome::Broken;
            }
            break;
        }
        if (ok)
            node = next;
        else if (!Backtrack(node, position))
            return Outcome::Failed;
    }
}

// Resumes at the latest choice point that has a way left; false when none has.
bool RegMatcher::Backtrack(int& node, size_t& position) {
    auto& choices = scratch.choices;
    if (!choices.empty() && scratch.tried.empty() && choiceCount > 0 &&
        choiceCount <= kMaxTriedBits / (length + 1))
        scratch.tried.assign((choiceCount * (length + 1) + 63) / 64, 0);  // from the first real backtrack on
    while (!choices.empty()) {
        Choice& top = choices.back();
        scratch.trail.resize(top.trailSize);
        if (top.kind == Choice::Alternative) {
            const int branch = top.node;
            position = top.base;
            choices.pop_back();
            const int after = NextNode(program, branch);
            if (after != kNoNode && program[after] == kBranch)
                choices.push_back({Choice::Alternative, after, position, 0, 0, -1, scratch.trail.size()});
            node = Operand(branch);
            return true;
        }
        if (NextCount(top)) {
            node = top.node;
            position = top.base + top.count;
            if (top.count == top.minimum) choices.pop_back();
            return true;
        }
        choices.pop_back();
    }
    return false;
}

// False when the choice node was entered at this position before (in this call): it failed then.
bool RegMatcher::FirstEntry(int node, size_t position) {
    if (scratch.tried.empty() || choiceIndex[node] == 0) return true;
    const size_t bit = (choiceIndex[node] - size_t{1}) * (length + 1) + position;
    uint64_t& word = scratch.tried[bit / 64];
    const uint64_t mask = uint64_t{1} << (bit % 64);
    if (word & mask) return false;
    word |= mask;
    return true;
}

bool RegMatcher::IsMember(int node, unsigned char byte) const {
    for (const uint8_t* member = program.data() + Operand(node); *member; ++member)
        if (*member == byte) return true;
    return false;
}

// How often the simple node at operand matches from position on. False for a node that is not
// simple (a program this compiler never makes).
bool RegMatcher::RegRepeat(int operand, size_t position, size_t& count) const {
    const unsigned char* scan = text + position;
    switch (program[operand]) {
    case kAny:
        count = length - position;
        return true;
    case kExactly: {
        const unsigned char wanted = program[Operand(operand)];
        while (*scan == wanted) ++scan;
        break;
    }
    case kAnyOf:
        while (*scan != 0 && IsMember(operand, *scan)) ++scan;
        break;
    case kAnyBut:
        while (*scan != 0 && !IsMember(operand, *scan)) ++scan;
        break;
    default:
        ReportRegError("internal foulup");
        return false;
    }
    count = static_cast<size_t>(scan - (text + position));
    return true;
}

// Moves a repetition to the next smaller count worth trying: at least its minimum and, when a
// literal follows, one after which the input shows that literal's first byte.
bool RegMatcher::NextCount(Choice& repeat) const {
    if (repeat.count <= repeat.minimum) return false;
    const size_t from = repeat.base + repeat.minimum;
    const size_t to = repeat.base + repeat.count - 1;  // the highest position left to try
    if (repeat.following < 0) {
        --repeat.count;
        return true;
    }
    const void* found = memrchr(text + from, repeat.following, to - from + 1);
    if (!found) return false;
    repeat.count = static_cast<size_t>(static_cast<const unsigned char*>(found) - text) - repeat.base;
    return true;
}

void ClearGroups(RegGroups* groups) {
    if (!groups) return;
    groups->start.fill(-1);
    groups->end.fill(-1);
}

int Search(const CompiledRegex& regex, const char* text, RegGroups* groups, MatchScratch& scratch) {
    RegMatcher matcher(regex, text, scratch);
    const std::string_view must = regex.MustString();
    if (!must.empty() && std::string_view(text, matcher.Length()).find(must) == std::string_view::npos) return 0;

    if (regex.Anchored()) return matcher.RegTry(0, groups) == Outcome::Matched;
    const size_t length = matcher.Length();
    if (const uint8_t first = regex.FirstByte()) {
        for (const char* at = text; (at = static_cast<const char*>(std::memchr(at, first, length - (at - text))));
             ++at) {
            const Outcome outcome = matcher.RegTry(static_cast<size_t>(at - text), groups);
            if (outcome != Outcome::Failed) return outcome == Outcome::Matched;
        }
        return 0;
    }
    for (size_t start = 0; start <= length; ++start) {
        const Outcome outcome = matcher.RegTry(start, groups);
        if (outcome != Outcome::Failed) return outcome == Outcome::Matched;
    }
    return 0;
}

}  // namespace

int RegExecute(const CompiledRegex* expression, const char* text, RegGroups* groups) {
    ClearGroups(groups);
    if (!expression || !text) {
        ReportRegError("NULL parameter");
        return 0;
    }
    if (expression->Program().empty() || expression->Program()[0] != kMagic) {
        ReportRegError("corrupted program");
        return 0;
    }
    // A call made from inside another (by an error hook) works in scratch memory of its own.
    if (threadScratchInUse) {
        MatchScratch own;
        return Search(*expression, text, groups, own);
    }
    struct Borrow {
        Borrow() { threadScratchInUse = true; }
        ~Borrow() {
            Trim(threadScratch.choices);
            Trim(threadScratch.trail);
            Trim(threadScratch.tried);
            threadScratchInUse = false;
        }
    } borrow;
    return Search(*expression, text, groups, threadScratch);
}
