#include "scan/RegProgram.h"

namespace regprogram {

namespace {
// The program is a row of nodes, each followed by its zero-terminated operand if it has one, so
// it can be walked from the magic byte on.
std::vector<int> ProgramNodes(const std::vector<uint8_t>& program) {
    std::vector<int> nodes;
    for (size_t node = 1; node + kNodeSize <= program.size();) {
        nodes.push_back(static_cast<int>(node));
        const uint8_t op = program[node];
        node += kNodeSize;
        if (HasOperandBytes(op)) node += std::strlen(reinterpret_cast<const char*>(&program[node])) + 1;
    }
    return nodes;
}

// The operand bytes of a set or literal node as a byte set: every member, or only the first byte.
ByteSet OperandBytes(const std::vector<uint8_t>& program, int node, bool firstOnly) {
    ByteSet bits{};
    for (const uint8_t* member = program.data() + Operand(node); *member; ++member) {
        bits[*member >> 6] |= uint64_t{1} << (*member & 63);
        if (firstOnly) break;
    }
    return bits;
}

void Add(ByteSet& into, const ByteSet& bits) {
    for (size_t i = 0; i < into.size(); ++i) into[i] |= bits[i];
}

// What a match from the simple node can begin with; false for ".".
bool AddSimpleStart(const std::vector<uint8_t>& program, int node, ByteSet& bytes) {
    switch (program[node]) {
    case kExactly: Add(bytes, OperandBytes(program, node, true)); return true;
    case kAnyOf: Add(bytes, OperandBytes(program, node, false)); return true;
    case kAnyBut: {
        ByteSet members = OperandBytes(program, node, false);
        members[0] |= 1;  // not the end of the text either
        for (uint64_t& word : members) word = ~word;
        Add(bytes, members);
        return true;
    }
    default: return false;
    }
}
}  // namespace

ChoicePoints FindChoicePoints(const std::vector<uint8_t>& program) {
    ChoicePoints points;
    points.index.assign(program.size(), 0);
    std::vector<bool> laterAlternative(program.size(), false);
    const std::vector<int> nodes = ProgramNodes(program);
    auto isChain = [&](int node) {
        const int next = NextNode(program, node);
        return program[node] == kBranch && next != kNoNode && program[next] == kBranch;
    };
    for (int node : nodes)
        if (isChain(node)) laterAlternative[NextNode(program, node)] = true;
    for (int node : nodes)
        if (program[node] == kStar || program[node] == kPlus) {
            const bool perPosition = program[Operand(node)] != kAny;
            int32_t& ofItsKind = perPosition ? points.perPositionRepeats : points.singleSlotRepeats;
            points.repeats.push_back({perPosition, ofItsKind++});
            points.index[node] = static_cast<uint16_t>(++points.count);
        }
    for (int node : nodes)
        if (isChain(node) && !laterAlternative[node]) points.index[node] = static_cast<uint16_t>(++points.count);
    return points;
}

SetMembers FindSetMembers(const std::vector<uint8_t>& program) {
    SetMembers sets;
    sets.index.assign(program.size(), 0);
    for (const int node : ProgramNodes(program)) {
        if (program[node] != kAnyOf && program[node] != kAnyBut) continue;
        sets.bits.push_back(OperandBytes(program, node, false));
        sets.index[static_cast<size_t>(node)] = static_cast<uint16_t>(sets.bits.size());
    }
    return sets;
}

// Walks every way from the first node that consumes nothing yet, up to the node that takes the
// first byte. No way can come back to a node without consuming (a loop's body is never empty),
// so a node reached again adds nothing new; a work list keeps a long row of optional pieces off
// the call stack.
bool FindStartBytes(const std::vector<uint8_t>& program, ByteSet& bytes) {
    bytes = {};
    std::vector<bool> reached(program.size(), false);
    std::vector<int> ways{1};
    while (!ways.empty()) {
        int node = ways.back();
        ways.pop_back();
        for (bool walking = true; walking;) {
            if (node == kNoNode) return false;
            if (reached[static_cast<size_t>(node)]) break;
            reached[static_cast<size_t>(node)] = true;
            const uint8_t op = program[node];
            const int next = NextNode(program, node);
            switch (op) {
            case kExactly:
            case kAnyOf:
            case kAnyBut:
                AddSimpleStart(program, node, bytes);
                walking = false;
                break;
            case kStar:
            case kPlus:
                if (!AddSimpleStart(program, Operand(node), bytes)) return false;
                walking = op == kStar;  // a star may take nothing: what follows may begin the match
                node = next;
                break;
            case kBranch:
                if (next == kNoNode || program[next] != kBranch) {
                    node = Operand(node);
                    break;
                }
                for (int branch = node; branch != kNoNode && program[branch] == kBranch; branch = NextNode(program, branch))
                    ways.push_back(Operand(branch));
                walking = false;
                break;
            case kNothing:
                node = next;
                break;
            default:
                if ((op > kOpen && op < kOpen + kGroupSlots) || (op > kClose && op < kClose + kGroupSlots)) {
                    node = next;
                    break;
                }
                return false;  // the end, "^", "$", ".", or a loop's way back
            }
        }
    }
    return true;
}

}  // namespace regprogram
