/*
 * Prepare stores the needle, lower-cased unless case matters, and compiles the expression if one
 * is asked for. Matches tries the subject, then the poster, through Contains, which lower-cases
 * into a reused buffer and runs either the expression or a plain substring search.
 */
#include "dialogs/FindMatcher.h"

#include "store/AsciiLower.h"

bool FindMatcher::Prepare(const FindRequest& request) {
    matchCase = request.matchCase;
    needle = matchCase ? request.text : LowerAscii(request.text);
    expression.reset();
    broken = false;
    if (request.regex) {
        RegErrorHook = RegexpError;
        expression = RegCompile(needle.c_str());
        // A failed compile marks the matcher broken, so every later Matches returns false until
        // the next Prepare.
        broken = expression == nullptr;
        return !broken;
    }
    // The padding is reached only for plain searches, because the regex branch has already
    // returned.
    if (request.wholeWord) needle = " " + needle + " ";
    return true;
}

bool FindMatcher::Matches(std::string_view subject, std::string_view poster) {
    if (broken) return false;
    return Contains(subject) || Contains(poster);
}

bool FindMatcher::Contains(std::string_view text) {
    const char* searched = text.data();  // zero-terminated
    // The lowered buffer is reused, so this pointer holds only until the next Contains call.
    if (!matchCase) searched = LowerAsciiInto(lowered, text).data();
    if (expression) return RegExecute(expression.get(), searched) != 0;
    return std::string_view(searched, text.size()).find(needle) != std::string_view::npos;
}
