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
// polynomial for patterns like "(a|aa)*b" without changing which match is found.
//
// A repeat (a star or plus over one simple node) entered at p can end anywhere in the run of
// bytes that node matches from p, and every entry inside the same run ends at the same place. So
// the matcher remembers, per repeat and run, the lowest end from which the rest has failed, and
// the end of the run for each position it has measured; a later entry tries only the ends not
// tried before. Without this, "(.*)(.*)(.*)x" on a text without x re-tries the rest of the text
// from every entry, a cube of its length; with it the work grows with the length alone.
// The memory starts once a match has backtracked a few times. (A text so long that this memory
// would pass its bounds is matched without it: same result, slower.)
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "scan/RegExp.h"
#include "scan/RegProgram.h"

using namespace regprogram;

namespace {

// A choice point: where to resume when the path taken from it fails.
struct Choice {
    size_t base = 0;       // Alternative: the input position. Repeat: where the repetition started.
    size_t count = 0;      // Repeat: the count being tried
    size_t runEnd = 0;     // Repeat: where the run of its simple node ends, so base + the most counts
    size_t trailSize = 0;  // the group marks made before this choice
    int node = kNoNode;    // Alternative: the branch node to try next. Repeat: the node after the repetition.
    int following = -1;    // Repeat: the first byte of a literal that must follow, or -1
    int repeat = kNoNode;  // Repeat: the star or plus node
    uint8_t minimum = 0;   // Repeat: 0 for a star, 1 for a plus
    enum Kind : uint8_t { Alternative, Repeat } kind = Alternative;

    static Choice AlternativeAt(int branch, size_t position, size_t trailSize) {
        return {.base = position, .trailSize = trailSize, .node = branch, .kind = Alternative};
    }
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
    // Per repeat, 0 while unknown, else: at a position inside a run of its simple node, the run's
    // end; at the end of a run (where the node does not match), 1 + the lowest end from which
    // the rest of the program has failed, every end above it up to the run's end having failed
    // too.
    std::vector<uint32_t> repeatSlots;  // laid out as ChoicePoints::repeats says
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
// Above this many repeat slots (4 bytes each) it does without its memory of repeats.
constexpr size_t kMaxRepeatSlots = size_t{1} << 24;
// The memory of failures starts with the backtrack after these, so that the many subjects that
// are settled in a few backtracks never pay for it; what was tried before may be tried once more.
constexpr int kBacktracksWithoutMemory = 16;

enum class Outcome { Matched, Failed, Broken };

class RegMatcher {
public:
    RegMatcher(const CompiledRegex& regex, const char* text, MatchScratch& scratch)
        : program(regex.Program()),
          choiceIndex(regex.ChoiceIndex()),
          choiceCount(static_cast<size_t>(regex.ChoiceCount())),
          choices(regex.Choices()),
          sets(regex.Sets()),
          text(reinterpret_cast<const unsigned char*>(text)),
          length(std::strlen(text)),
          scratch(scratch) {
        scratch.tried.clear();
    }
    RegMatcher(const RegMatcher&) = delete;
    RegMatcher& operator=(const RegMatcher&) = delete;

    size_t Length() const { return length; }
    Outcome RegTry(size_t start, RegGroups* groups);

private:
    Outcome RegMatch(int node, size_t position, size_t& matchEnd);
    bool Backtrack(int& node, size_t& position);
    void StartMemory();
    bool FirstEntry(int node, size_t position);
    bool IsMember(int node, unsigned char byte) const;
    bool SimpleMatches(int operand, unsigned char byte) const;
    bool RunLength(int node, size_t position, size_t& count);
    bool MeasureRun(int node, int operand, size_t position, size_t& count);
    bool RegRepeat(int operand, size_t position, size_t& count) const;
    uint32_t* RepeatSlot(int node, size_t position);
    bool NextCount(Choice& repeat);
    bool NextUntriedCount(Choice& repeat);
    void FillGroups(size_t start, size_t matchEnd, RegGroups& groups) const;

    const std::vector<uint8_t>& program;
    const std::vector<uint16_t>& choiceIndex;
    const size_t choiceCount;
    const ChoicePoints& choices;
    const SetMembers& sets;
    const unsigned char* const text;
    const size_t length;
    MatchScratch& scratch;
    bool memoryStarted = false;
    bool repeatMemory = false;  // scratch.repeatSlots serves this match
    int backtracks = 0;         // until the memory starts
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
            scratch.choices.push_back(Choice::AlternativeAt(next, position, scratch.trail.size()));
            node = Operand(node);
            continue;
        case kStar:
        case kPlus: {
            if (!FirstEntry(node, position)) {
                ok = false;
                break;
            }
            size_t count = 0;
            if (!RunLength(node, position, count)) return Outcome::Broken;
            const int following = next != kNoNode && program[next] == kExactly ? program[Operand(next)] : -1;
            // The count past the most is where NextCount starts counting down.
            Choice repeat{.base = position,
                          .count = count + 1,
                          .runEnd = position + count,
                          .trailSize = scratch.trail.size(),
                          .node = next,
                          .following = following,
                          .repeat = node,
                          .minimum = static_cast<uint8_t>(op == kPlus ? 1 : 0),
                          .kind = Choice::Repeat};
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
    if (!memoryStarted && !choices.empty() && ++backtracks > kBacktracksWithoutMemory) StartMemory();
    while (!choices.empty()) {
        Choice& top = choices.back();
        scratch.trail.resize(top.trailSize);
        if (top.kind == Choice::Alternative) {
            const int branch = top.node;
            position = top.base;
            choices.pop_back();
            const int after = NextNode(program, branch);
            if (after != kNoNode && program[after] == kBranch)
                choices.push_back(Choice::AlternativeAt(after, position, scratch.trail.size()));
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

// The memory of failures, each part only when it stays within its bound for this text.
[[gnu::noinline]] void RegMatcher::StartMemory() {
    memoryStarted = true;
    if (choiceCount > 0 && choiceCount <= kMaxTriedBits / (length + 1))
        scratch.tried.assign((choiceCount * (length + 1) + 63) / 64, 0);
    if (choices.repeats.empty() || length >= UINT32_MAX) return;
    const size_t rows = static_cast<size_t>(choices.perPositionRepeats);
    if (rows > (kMaxRepeatSlots - static_cast<size_t>(choices.singleSlotRepeats)) / (length + 1)) return;
    scratch.repeatSlots.assign(rows * (length + 1) + static_cast<size_t>(choices.singleSlotRepeats), 0);
    repeatMemory = true;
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

bool RegMatcher::IsMember(int node, unsigned char byte) const { return sets.Has(node, byte); }

bool RegMatcher::SimpleMatches(int operand, unsigned char byte) const {
    switch (program[operand]) {
    case kExactly: return byte == program[Operand(operand)];
    case kAnyOf: return byte != 0 && IsMember(operand, byte);
    case kAnyBut: return byte != 0 && !IsMember(operand, byte);
    default: return byte != 0;  // kAny
    }
}

// How often the repeat's simple node matches from position on, so how far its run goes.
bool RegMatcher::RunLength(int node, size_t position, size_t& count) {
    const int operand = Operand(node);
    if (repeatMemory && program[operand] != kAny) return MeasureRun(node, operand, position, count);
    return RegRepeat(operand, position, count);
}

// RunLength with the memory of repeats: a position inside a run measured before answers at once,
// and a new measurement stops where it meets one; every position it passes learns the run's end,
// so each run is walked about once. Kept out of line, off the path of matches that never
// backtrack.
[[gnu::noinline]] bool RegMatcher::MeasureRun(int node, int operand, size_t position, size_t& count) {
    if (program[operand] != kExactly && program[operand] != kAnyOf && program[operand] != kAnyBut) {
        ReportRegError("internal foulup");
        return false;
    }
    uint32_t* slots = RepeatSlot(node, 0);
    size_t at = position;
    size_t end = 0;
    for (;; ++at) {
        if (!SimpleMatches(operand, text[at])) {
            end = at;
            break;
        }
        if (slots[at] != 0) {
            end = slots[at];
            break;
        }
    }
    for (size_t inside = position; inside < at; ++inside) slots[inside] = static_cast<uint32_t>(end);
    count = end - position;
    return true;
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

// The slot of a repeat node for a position (see MatchScratch), or null without the memory of
// repeats.
uint32_t* RegMatcher::RepeatSlot(int node, size_t position) {
    if (!repeatMemory) return nullptr;
    const RepeatLayout& layout = choices.repeats[choiceIndex[node] - size_t{1}];
    const size_t before = static_cast<size_t>(layout.before);
    if (layout.perPosition) return &scratch.repeatSlots[before * (length + 1) + position];
    return &scratch.repeatSlots[static_cast<size_t>(choices.perPositionRepeats) * (length + 1) + before];
}

// Moves a repetition to the next smaller count worth trying: at least its minimum and, when a
// literal follows, one after which the input shows that literal's first byte. The count it had
// has failed (or is the one past the most, at the start).
bool RegMatcher::NextCount(Choice& repeat) {
    if (repeat.count <= repeat.minimum) return false;
    if (repeatMemory) return NextUntriedCount(repeat);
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

// NextCount with the memory of repeats: records that the count it had has failed, and skips the
// counts whose ends are known to have failed. Kept out of line, off the path of matches that
// never backtrack.
[[gnu::noinline]] bool RegMatcher::NextUntriedCount(Choice& repeat) {
    uint32_t& lowestFailed = *RepeatSlot(repeat.repeat, repeat.runEnd);  // 1 + that end, 0: none
    // The rest has failed from every end of the run from `from` up.
    const auto failedFrom = [&lowestFailed, &repeat](size_t from) {
        if (from <= repeat.runEnd && (lowestFailed == 0 || from + 1 < lowestFailed))
            lowestFailed = static_cast<uint32_t>(from + 1);
    };
    failedFrom(repeat.base + repeat.count);
    const size_t untried = lowestFailed != 0 ? std::min<size_t>(repeat.base + repeat.count, lowestFailed - 1)
                                             : repeat.base + repeat.count;  // every end below is untried
    const size_t from = repeat.base + repeat.minimum;
    if (untried <= from) return false;  // what is left from `from` on has failed already
    size_t to = untried - 1;            // the highest position left to try
    if (repeat.following >= 0) {
        const void* found = memrchr(text + from, repeat.following, to - from + 1);
        if (!found) {
            failedFrom(from);
            return false;
        }
        to = static_cast<size_t>(static_cast<const unsigned char*>(found) - text);
    }
    repeat.count = to - repeat.base;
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
    if (regex.KnowsStartBytes()) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(text);
        for (size_t start = 0; start < length; ++start) {
            if (!regex.MayStartWith(bytes[start])) continue;
            const Outcome outcome = matcher.RegTry(start, groups);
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
            Trim(threadScratch.repeatSlots);
            threadScratchInUse = false;
        }
    } borrow;
    return Search(*expression, text, groups, threadScratch);
}
