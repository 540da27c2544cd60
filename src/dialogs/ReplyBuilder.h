#pragma once
// Post Reply: the Post Message values for a follow-up to the article shown in the Read Message
// window. Display-free; any thread.
#include <string>
#include <string_view>

#include "dialogs/PostMessageModel.h"

// `shownText` is the article as the window shows it (headers, an empty line, the body; CR LF, LF
// or CR line ends). Subject, References and Message-ID are taken from its header block only,
// names in any case. The reply gets:
// - Subject: the shown one when it starts with "re:" in any case, else "Re: " + the shown one;
// - References: the valid message ids of the shown References, then the shown Message-ID,
//   separated by single blanks; what is no valid id is left out. A line that would grow past
//   what a posted line may hold keeps the first id and the latest ones, dropping ids from the
//   second on;
// - the body: an empty line, every body line as "> " + line, then "> " and an empty line
//   (CR LF line ends); a text without an empty line quotes nothing;
// - Newsgroups and From as given (the selected group and the user-information name).
PostMessageModel BuildReply(std::string_view shownText, std::string newsgroups, std::string from);
