#pragma once
// The program's own regular-expression engine: RegCompile turns a pattern into a compiled
// expression, RegExecute tells whether it matches somewhere in a text. Matching is byte-wise and
// case-sensitive; callers that ignore case lower-case both pattern and text first.
//
// Syntax: branches separated by "|"; pieces are an atom with an optional "*", "+" or "?";
// atoms are "(...)" (at most 9 groups), "^", "$", ".", "[set]", "\x" (the byte x itself) or a
// run of ordinary bytes. "^" and "$" mean start and end of the text wherever they stand.
//
// Threads: RegCompile and RegExecute run on any thread, several at once; each call keeps its
// working state to itself. A compiled expression is never changed after RegCompile, so any
// number of threads may match with one at the same time. Errors go through RegErrorHook.
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "scan/RegProgram.h"

namespace regprogram {
class RegCompiler;
}

// The compiled form: the program (the magic byte, then the nodes) and the shortcuts that let a
// match skip start positions that cannot succeed. Made only by RegCompile, so the matcher can
// rely on a well-formed program; owned by RegCompile's caller.
class CompiledRegex {
public:
    // Every match starts with this byte; 0 when there is none.
    uint8_t FirstByte() const { return m_firstByte; }
    // The expression can match only at the start of the text.
    bool Anchored() const { return m_anchored; }
    // A literal run that every match contains (empty when there is none).
    std::string_view MustString() const;
    // Whether the bytes a match can begin with are known; then a match can begin only at a
    // position whose byte MayStartWith.
    bool KnowsStartBytes() const { return m_knowsStartBytes; }
    bool MayStartWith(unsigned char byte) const { return regprogram::InSet(m_startBytes, byte); }
    const std::vector<uint8_t>& Program() const { return m_program; }
    // For the matcher's memory of failed positions: per program offset, 1 + the index of the
    // choice node there (a branch with alternatives, a star or a plus), 0 elsewhere.
    const std::vector<uint16_t>& ChoiceIndex() const { return m_choices.index; }
    int32_t ChoiceCount() const { return m_choices.count; }
    // The star and plus nodes, by their choice index, and their kinds of memory.
    const regprogram::ChoicePoints& Choices() const { return m_choices; }
    // The member bytes of the set nodes.
    const regprogram::SetMembers& Sets() const { return m_sets; }

private:
    friend class regprogram::RegCompiler;
    CompiledRegex(std::vector<uint8_t> program, uint8_t firstByte, bool anchored, int32_t mustOffset,
                  int32_t mustLength, regprogram::ChoicePoints choices, regprogram::SetMembers sets);

    std::vector<uint8_t> m_program;
    uint8_t m_firstByte;
    bool m_anchored;
    int32_t m_mustOffset;  // into m_program; -1 when there is no must string
    int32_t m_mustLength;
    bool m_knowsStartBytes = false;
    regprogram::ByteSet m_startBytes{};
    regprogram::ChoicePoints m_choices;
    regprogram::SetMembers m_sets;
};

// Where a successful match lies, as byte offsets into the text: entry 0 the whole match,
// entries 1 to 9 the groups by the order of their opening parentheses. A group that took no
// part has -1 in both. A group inside a loop keeps its last round.
struct RegGroups {
    std::array<std::ptrdiff_t, 10> start;
    std::array<std::ptrdiff_t, 10> end;
};

// Takes the message of a compile or match error. Called on the thread that compiles or matches.
using RegErrorFunction = void (*)(const char* message);

// The process-wide error hook; null (the default) makes errors silent. Users set it to
// RegexpError before compiling.
extern std::atomic<RegErrorFunction> RegErrorHook;

// Compiles a zero-terminated pattern. Null on an error, after the message has gone to the hook:
// "NULL argument", "regexp too big" (a program of 32767 bytes or more), "out of space", or one of
// the parse errors ("unmatched ()", "too many ()", "nested *?+", "?+* follows nothing",
// "*+ operand could be empty", "invalid [] range", "unmatched []", "trailing \").
std::unique_ptr<CompiledRegex> RegCompile(const char* pattern);

// 1 when the expression matches at some position of the zero-terminated text, else 0 (also on
// an error, reported through the hook). When groups is given it receives the match's positions
// (all -1 when there is no match).
int RegExecute(const CompiledRegex* expression, const char* text, RegGroups* groups = nullptr);

// The error report that the program installs as RegErrorHook: writes the message to the debug
// log as it is, and shows "Regular expression:<message>\n" as an error through ShowMessage
// (which the application routes to the window). Any thread.
void RegexpError(const char* message);
