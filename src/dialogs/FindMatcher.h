#pragma once
// Whether one row of the article list matches a Find/Filter request: the search text found in
// the row's subject or, failing that, in its poster, plainly or as a regular expression.
//
// Without "Match case" the text and both fields are lower-cased in the letters A to Z only, as
// the scan's header filter does. "Match whole word only" puts one blank before and one after
// the text, so a word counts only where blanks stand on both sides of it (not at the very start
// or end of a subject); with a regular expression it has no effect.
//
// One thread uses a matcher at a time (it keeps its lower-casing buffers and the compiled
// expression, whose match state the engine writes).
#include <memory>
#include <string>
#include <string_view>

#include "dialogs/FindRequest.h"
#include "scan/RegExp.h"

class FindMatcher {
public:
    // Takes the request's text and options. False when the request is a regular expression that
    // does not compile: RegexpError has then logged the engine's message and shown it once, and
    // the matcher matches nothing.
    bool Prepare(const FindRequest& request);

    // subject and poster as stored, each followed by a zero byte (the expression engine reads up
    // to it).
    bool Matches(std::string_view subject, std::string_view poster);

private:
    bool Contains(std::string_view text);

    std::string needle;
    bool matchCase = false;
    std::unique_ptr<CompiledRegex> expression;
    bool broken = false;
    std::string lowered;
};
