#pragma once
// The layout of a compiled program, shared by the compiler and the matcher.
//
// The program is the magic byte, then nodes. A node is an opcode byte and a 16-bit "next"
// offset, high byte first (0 = no next node), counted forward from the node's first byte, or
// backward for kBack. Literal and set nodes carry their bytes after that, ended by a zero byte.
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

namespace regprogram {

constexpr uint8_t kMagic = 0234;
// A whole program, magic byte included, must stay below this size so that offsets fit.
constexpr int64_t kMaxProgramSize = 32767;
constexpr int kNodeSize = 3;
constexpr int kNoNode = -1;

enum Opcode : uint8_t {
    kEnd = 0,       // success
    kBol = 1,       // start of the text
    kEol = 2,       // end of the text
    kAny = 3,       // any byte but the end
    kAnyOf = 4,     // a byte among the operand's
    kAnyBut = 5,    // a byte, not the end, not among the operand's
    kBranch = 6,    // the operand is one alternative; next is the next alternative's branch node
    kBack = 7,      // nothing; next leads backward to a loop's start
    kExactly = 8,   // the operand's bytes
    kNothing = 9,   // the empty string
    kStar = 10,     // the simple node that follows, 0 or more times, greedy
    kPlus = 11,     // the simple node that follows, 1 or more times, greedy
    kOpen = 20,     // kOpen + n: group n starts here (1 to 9)
    kClose = 30,    // kClose + n: group n ends here
};

constexpr int kGroupSlots = 10;

inline int NextNode(const std::vector<uint8_t>& program, int node) {
    const int offset = (program[node + 1] << 8) | program[node + 2];
    if (offset == 0) return kNoNode;
    return program[node] == kBack ? node - offset : node + offset;
}

inline int Operand(int node) { return node + kNodeSize; }

// The zero-terminated operand of a literal or set node.
inline const char* OperandText(const std::vector<uint8_t>& program, int node) {
    return reinterpret_cast<const char*>(program.data() + Operand(node));
}

inline bool HasOperandBytes(uint8_t op) { return op == kAnyOf || op == kAnyBut || op == kExactly; }

// Where the matcher keeps its memory of one repeat: a repeat over "." needs one slot (its runs all
// end at the end of the text), any other one per text position. The rows per position come
// first, then the single slots, each in the order of the repeats.
struct RepeatLayout {
    bool perPosition = false;
    int32_t before = 0;  // the rows of its kind before it
};

// The matcher's choice points: the star and plus nodes (the repeats) and the branch nodes that
// start a chain of alternatives. The repeats come first, so that choice index i < repeats.size()
// is a repeat, laid out as repeats[i] says.
struct ChoicePoints {
    std::vector<uint16_t> index;  // per program offset: 1 + the choice's index there, 0 elsewhere
    int32_t count = 0;
    std::vector<RepeatLayout> repeats;
    int32_t perPositionRepeats = 0;
    int32_t singleSlotRepeats = 0;
};
ChoicePoints FindChoicePoints(const std::vector<uint8_t>& program);

// 256 bits, one per byte value.
using ByteSet = std::array<uint64_t, 4>;
inline bool InSet(const ByteSet& set, unsigned char byte) { return (set[byte >> 6] >> (byte & 63)) & 1; }

// The members of each set node (any of, any but) as 256 bits, so that testing a byte is one
// lookup instead of a walk along the operand.
struct SetMembers {
    std::vector<uint16_t> index;  // per program offset: 1 + the set's number there, 0 elsewhere
    std::vector<ByteSet> bits;

    bool Has(int node, unsigned char byte) const { return InSet(bits[index[static_cast<size_t>(node)] - size_t{1}], byte); }
};
SetMembers FindSetMembers(const std::vector<uint8_t>& program);

// The bytes a match can begin with. False when a match may be empty, or begin at the start or
// the end of the text or with any byte ("^", "$", "."): then every position must be tried.
bool FindStartBytes(const std::vector<uint8_t>& program, ByteSet& bytes);

// Sends a message to RegErrorHook when one is set.
void ReportRegError(const char* message);

}  // namespace regprogram
