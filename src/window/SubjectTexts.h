#pragma once
// What two list commands take from the subjects of rows: the web address that Jump to URL
// opens, and the text that Copy Subjects puts on the clipboard. Pure; any thread.
#include <optional>
#include <string>
#include <vector>

#include "store/Attachment.h"

// The first web address in a subject: from the first "http://" (lower case) to the character
// before the next blank, control character or quote, or to the end. The address goes to the
// desktop's opener as one argument, so it never holds a blank, a control character or a quote.
// None when the subject holds no "http://" or nothing follows it.
std::optional<std::string> FirstUrlIn(const std::string& subject);

// Each row's subject with its trailing white space removed, followed by CR LF, in the given
// order; the subjects as valid UTF-8. Empty for no rows (the clipboard is then left alone).
std::string JoinSubjects(const std::vector<Attachment>& rows);
