#include "scan/RegProgram.h"

namespace regprogram {

// The program is a row of nodes, each followed by its zero-terminated operand if it has one, so
// it can be walked from the magic byte on.
std::pair<std::vector<uint16_t>, int32_t> ChoiceTable(const std::vector<uint8_t>& program) {
    std::vector<uint16_t> index(program.size(), 0);
    std::vector<bool> laterAlternative(program.size(), false);
    std::vector<int> nodes;
    for (size_t node = 1; node + kNodeSize <= program.size();) {
        nodes.push_back(static_cast<int>(node));
        const uint8_t op = program[node];
        node += kNodeSize;
        if (HasOperandBytes(op)) node += std::strlen(reinterpret_cast<const char*>(&program[node])) + 1;
    }
    auto isChain = [&](int node) {
        const int next = NextNode(program, node);
        return program[node] == kBranch && next != kNoNode && program[next] == kBranch;
    };
    for (int node : nodes)
        if (isChain(node)) laterAlternative[NextNode(program, node)] = true;
    int32_t count = 0;
    for (int node : nodes) {
        const uint8_t op = program[node];
        if (op == kStar || op == kPlus || (isChain(node) && !laterAlternative[node]))
            index[node] = static_cast<uint16_t>(++count);
    }
    return {std::move(index), count};
}

}  // namespace regprogram
