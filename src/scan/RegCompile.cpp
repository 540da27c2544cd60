// Compiling a pattern into the program that RegExecute walks.
//
// The pattern is parsed twice: the first pass only adds up the program's size (and finds every
// error), the second emits the nodes into a buffer of exactly that size.
#include <cstring>
#include <new>

#include "scan/RegExp.h"
#include "scan/RegProgram.h"

using namespace regprogram;

namespace {

// What the parser knows about a parsed piece of the pattern.
constexpr int kWorst = 0;      // nothing known
constexpr int kHasWidth = 1;   // never matches the empty string
constexpr int kSimple = 2;     // exactly one byte wide: may be the operand of a star or plus node
constexpr int kStarStart = 4;  // starts with a piece repeated by "*" or "?"

constexpr char kMeta[] = "^$.[()|?+*\\";

bool IsRepeat(unsigned char c) { return c == '*' || c == '+' || c == '?'; }

// Node positions are offsets into the program. While sizing, every node is kDummy (offset 0
// holds the magic byte, so it is never a real node); kFailed means an error was reported.
constexpr int kFailed = -1;
constexpr int kDummy = 0;

}  // namespace

namespace regprogram {

// One compilation. Its whole working state (parse position, group count, size count, the
// program being emitted) lives in this object, so compilations on several threads never meet.
class RegCompiler {
public:
    explicit RegCompiler(const char* pattern) : pattern(reinterpret_cast<const unsigned char*>(pattern)) {}

    std::unique_ptr<CompiledRegex> Compile();

private:
    bool RunPass(bool sizingPass, int& flags);
    int RegParse(bool paren, int& flags);
    int RegBranch(int& flags);
    int RegPiece(int& flags);
    int RegAtom(int& flags);
    int RegSet();
    int RegRun(int& flags);

    int RegNode(uint8_t op);
    void RegC(uint8_t byte);
    void RegInsert(uint8_t op, int operand);
    void RegTail(int node, int target);
    void RegOpTail(int node, int target);
    int Next(int node) const { return sizing || node == kDummy ? kNoNode : NextNode(program, node); }
    static int Fail(const char* message) {
        ReportRegError(message);
        return kFailed;
    }

    std::unique_ptr<CompiledRegex> Finish(int flags);

    const unsigned char* pattern;
    const unsigned char* parse = nullptr;  // the parse position
    int groupCount = 1;                    // the number of the next group
    bool sizing = true;
    int64_t size = 0;  // the program's size, counted while sizing
    std::vector<uint8_t> program;
};

std::unique_ptr<CompiledRegex> RegCompiler::Compile() {
    if (!pattern) {
        ReportRegError("NULL argument");
        return nullptr;
    }
    int flags = 0;
    if (!RunPass(true, flags)) return nullptr;
    if (size >= kMaxProgramSize) {
        ReportRegError("regexp too big");
        return nullptr;
    }
    try {
        program.reserve(static_cast<size_t>(size));
        if (!RunPass(false, flags)) return nullptr;
        // Both passes parse the same text, so they agree; this only guards the shortcuts below.
        if (static_cast<int64_t>(program.size()) != size) {
            ReportRegError("internal disaster");
            return nullptr;
        }
        return Finish(flags);
    } catch (const std::bad_alloc&) {
        ReportRegError("out of space");
        return nullptr;
    }
}

bool RegCompiler::RunPass(bool sizingPass, int& flags) {
    sizing = sizingPass;
    parse = pattern;
    groupCount = 1;
    if (sizing) size = 0;
    program.clear();
    RegC(kMagic);
    return RegParse(false, flags) != kFailed;
}

// The shortcuts of a one-branch expression: a first byte from a leading literal, the anchor from
// a leading "^", and, when the branch starts with something that can repeat, the longest literal
// on its main chain (the later one of equally long ones). The bytes any match can begin with are
// found by the compiled form itself.
std::unique_ptr<CompiledRegex> RegCompiler::Finish(int flags) {
    uint8_t firstByte = 0;
    bool anchored = false;
    int32_t mustOffset = -1;
    int32_t mustLength = 0;
    int scan = 1;  // the first top-level branch node
    const int afterFirst = NextNode(program, scan);
    if (afterFirst != kNoNode && program[afterFirst] == kEnd) {
        scan = Operand(scan);
        if (program[scan] == kExactly)
            firstByte = program[Operand(scan)];
        else if (program[scan] == kBol)
            anchored = true;
        if (flags & kStarStart) {
            for (; scan != kNoNode; scan = NextNode(program, scan)) {
                if (program[scan] != kExactly) continue;
                const auto length = static_cast<int32_t>(std::strlen(OperandText(program, scan)));
                if (length >= mustLength) {
                    mustOffset = Operand(scan);
                    mustLength = length;
                }
            }
        }
    }
    ChoicePoints choices = FindChoicePoints(program);
    SetMembers sets = FindSetMembers(program);
    return std::unique_ptr<CompiledRegex>(new CompiledRegex(std::move(program), firstByte, anchored, mustOffset,
                                                            mustLength, std::move(choices), std::move(sets)));
}

// An expression (paren false) or the inside of a group after its "(": branches separated by
// "|". Returns the first node: the group's open node, or the first branch node.
int RegCompiler::RegParse(bool paren, int& flags) {
    flags = kHasWidth;  // until a branch shows otherwise
    int first = kFailed;
    int groupNumber = 0;
    if (paren) {
        if (groupCount >= kGroupSlots) return Fail("too many ()");
        groupNumber = groupCount++;
        first = RegNode(static_cast<uint8_t>(kOpen + groupNumber));
    }

    int branchFlags = 0;
    int branch = RegBranch(branchFlags);
    if (branch == kFailed) return kFailed;
    if (paren)
        RegTail(first, branch);  // open -> first branch
    else
        first = branch;
    if (!(branchFlags & kHasWidth)) flags &= ~kHasWidth;
    flags |= branchFlags & kStarStart;
    while (*parse == '|') {
        ++parse;
        branch = RegBranch(branchFlags);
        if (branch == kFailed) return kFailed;
        RegTail(first, branch);  // branch -> branch
        if (!(branchFlags & kHasWidth)) flags &= ~kHasWidth;
        flags |= branchFlags & kStarStart;
    }

    // The closing node; every alternative's last node leads to it.
    const int ender = RegNode(static_cast<uint8_t>(paren ? kClose + groupNumber : kEnd));
    RegTail(first, ender);
    for (int node = first; node != kNoNode; node = Next(node)) RegOpTail(node, ender);

    if (paren) {
        if (*parse != ')') return Fail("unmatched ()");
        ++parse;
    } else if (*parse != '\0') {
        return Fail(*parse == ')' ? "unmatched ()" : "junk on end");
    }
    return first;
}

// One branch: a branch node followed by its pieces, or by a nothing node when it has none.
int RegCompiler::RegBranch(int& flags) {
    flags = kWorst;
    const int branch = RegNode(kBranch);
    int chain = kNoNode;
    while (*parse != '\0' && *parse != '|' && *parse != ')') {
        int pieceFlags = 0;
        const int latest = RegPiece(pieceFlags);
        if (latest == kFailed) return kFailed;
        flags |= pieceFlags & kHasWidth;
        if (chain == kNoNode)
            flags |= pieceFlags & kStarStart;
        else
            RegTail(chain, latest);
        chain = latest;
    }
    if (chain == kNoNode) RegNode(kNothing);
    return branch;
}

// An atom with its optional repetition. A simple atom is repeated by a star or plus node in
// front of it; anything else becomes a loop of branch and back nodes:
//   x*  ->  branch(x back->branch) branch(nothing)
//   x+  ->  x branch(back->x) branch(nothing)
//   x?  ->  branch(x) branch(nothing)
int RegCompiler::RegPiece(int& flags) {
    int atomFlags = 0;
    const int atom = RegAtom(atomFlags);
    if (atom == kFailed) return kFailed;
    const unsigned char op = *parse;
    if (!IsRepeat(op)) {
        flags = atomFlags;
        return atom;
    }
    if (!(atomFlags & kHasWidth) && op != '?') return Fail("*+ operand could be empty");
    flags = op != '+' ? (kWorst | kStarStart) : (kWorst | kHasWidth);

    if (op == '*' && (atomFlags & kSimple)) {
        RegInsert(kStar, atom);
    } else if (op == '*') {
        RegInsert(kBranch, atom);
        RegOpTail(atom, RegNode(kBack));
        RegOpTail(atom, atom);
        RegTail(atom, RegNode(kBranch));
        RegTail(atom, RegNode(kNothing));
    } else if (op == '+' && (atomFlags & kSimple)) {
        RegInsert(kPlus, atom);
    } else if (op == '+') {
        const int loop = RegNode(kBranch);
        RegTail(atom, loop);
        RegTail(RegNode(kBack), atom);
        RegTail(loop, RegNode(kBranch));
        RegTail(atom, RegNode(kNothing));
    } else {
        RegInsert(kBranch, atom);
        RegTail(atom, RegNode(kBranch));
        const int nothing = RegNode(kNothing);
        RegTail(atom, nothing);
        RegOpTail(atom, nothing);
    }
    ++parse;
    if (IsRepeat(*parse)) return Fail("nested *?+");
    return atom;
}

int RegCompiler::RegAtom(int& flags) {
    flags = kWorst;
    int node = kFailed;
    switch (*parse++) {
    case '^':
        node = RegNode(kBol);
        break;
    case '$':
        node = RegNode(kEol);
        break;
    case '.':
        node = RegNode(kAny);
        flags |= kHasWidth | kSimple;
        break;
    case '[':
        node = RegSet();
        flags |= kHasWidth | kSimple;
        break;
    case '(': {
        int groupFlags = 0;
        node = RegParse(true, groupFlags);
        if (node == kFailed) return kFailed;
        flags |= groupFlags & (kHasWidth | kStarStart);
        break;
    }
    case '\0':
    case '|':
    case ')':
        return Fail("internal urp");  // the branch loop stops before these
    case '?':
    case '+':
    case '*':
        return Fail("?+* follows nothing");
    case '\\':
        if (*parse == '\0') return Fail("trailing \\");
        node = RegNode(kExactly);
        RegC(*parse++);
        RegC('\0');
        flags |= kHasWidth | kSimple;
        break;
    default:
        --parse;
        node = RegRun(flags);
        break;
    }
    return node;
}

// A set after its "[": members up to the closing "]", ranges x-y taken unsigned. A "]" or "-"
// first (after a "^") and a "-" last are members.
int RegCompiler::RegSet() {
    int node;
    if (*parse == '^') {
        node = RegNode(kAnyBut);
        ++parse;
    } else {
        node = RegNode(kAnyOf);
    }
    if (*parse == ']' || *parse == '-') RegC(*parse++);
    while (*parse != '\0' && *parse != ']') {
        if (*parse != '-') {
            RegC(*parse++);
            continue;
        }
        ++parse;
        if (*parse == ']' || *parse == '\0') {
            RegC('-');
            continue;
        }
        // The range's first byte is already a member; add the ones after it.
        const int from = parse[-2] + 1;
        const int to = *parse;
        if (from > to + 1) return Fail("invalid [] range");
        for (int member = from; member <= to; ++member) RegC(static_cast<uint8_t>(member));
        ++parse;
    }
    RegC('\0');
    if (*parse != ']') return Fail("unmatched []");
    ++parse;
    return node;
}

// A run of ordinary bytes. Before a repetition the run's last byte stands alone, so that the
// repetition applies to that byte only.
int RegCompiler::RegRun(int& flags) {
    size_t length = std::strcspn(reinterpret_cast<const char*>(parse), kMeta);
    if (length == 0) return Fail("internal disaster");
    if (length > 1 && IsRepeat(parse[length])) --length;
    flags |= kHasWidth;
    if (length == 1) flags |= kSimple;
    const int node = RegNode(kExactly);
    for (; length > 0; --length) RegC(*parse++);
    RegC('\0');
    return node;
}

int RegCompiler::RegNode(uint8_t op) {
    if (sizing) {
        size += kNodeSize;
        return kDummy;
    }
    const int node = static_cast<int>(program.size());
    program.insert(program.end(), {op, 0, 0});
    return node;
}

void RegCompiler::RegC(uint8_t byte) {
    if (sizing)
        ++size;
    else
        program.push_back(byte);
}

// Puts a node in front of an already emitted operand (which moves up by one node).
void RegCompiler::RegInsert(uint8_t op, int operand) {
    if (sizing) {
        size += kNodeSize;
        return;
    }
    program.insert(program.begin() + operand, {op, 0, 0});
}

// Links the last node of the chain that starts at node to target.
void RegCompiler::RegTail(int node, int target) {
    if (sizing || node == kDummy) return;
    int last = node;
    for (int next = Next(last); next != kNoNode; next = Next(last)) last = next;
    const int offset = program[last] == kBack ? last - target : target - last;
    program[last + 1] = static_cast<uint8_t>((offset >> 8) & 0xff);
    program[last + 2] = static_cast<uint8_t>(offset & 0xff);
}

// RegTail on the operand of a branch node; nothing for other nodes.
void RegCompiler::RegOpTail(int node, int target) {
    if (sizing || node == kDummy || program[node] != kBranch) return;
    RegTail(Operand(node), target);
}

}  // namespace regprogram

CompiledRegex::CompiledRegex(std::vector<uint8_t> program, uint8_t firstByte, bool anchored, int32_t mustOffset,
                             int32_t mustLength, ChoicePoints choices, SetMembers sets)
    : m_program(std::move(program)),
      m_firstByte(firstByte),
      m_anchored(anchored),
      m_mustOffset(mustOffset),
      m_mustLength(mustLength),
      m_choices(std::move(choices)),
      m_sets(std::move(sets)) {
    m_knowsStartBytes = FindStartBytes(m_program, m_startBytes);
}

std::string_view CompiledRegex::MustString() const {
    if (m_mustOffset < 0) return {};
    return {reinterpret_cast<const char*>(m_program.data() + m_mustOffset), static_cast<size_t>(m_mustLength)};
}

std::unique_ptr<CompiledRegex> RegCompile(const char* pattern) { return regprogram::RegCompiler(pattern).Compile(); }
