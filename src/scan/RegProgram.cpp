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
            points.repeats.push_back(node);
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
        std::array<uint64_t, 4> bits{};
        for (const uint8_t* member = program.data() + Operand(node); *member; ++member)
            bits[*member >> 6] |= uint64_t{1} << (*member & 63);
        sets.bits.push_back(bits);
        sets.index[static_cast<size_t>(node)] = static_cast<uint16_t>(sets.bits.size());
    }
    return sets;
}

}  // namespace regprogram
