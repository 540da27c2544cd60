#pragma once
// What the Post Message window decides, without the window: the values it is opened with and
// the article text it starts from. Built on the UI thread; a plain value.
#include <string>

class PostMessageModel {
public:
    std::string m_references;  // References value (a reply); empty: no References line
    std::string m_body;        // text after the headers (a reply's quote); empty: one empty line
    std::string m_subject;
    std::string m_newsgroups;  // the selected group
    std::string m_from;        // the user-information name

    // The values above come from outside (a group name, the settings, a read article). A value
    // holding CR, LF or NUL would add header lines of its own, so it is refused: the text says
    // which header. Empty when every value is safe.
    std::string RefusedHeader() const;

    // The text the editor starts with, CR LF line ends: Newsgroups, References (when set),
    // "Distribution: world", an empty Followup-To, From, an empty Organization, Subject, an
    // empty Keywords, then the body or one empty line. Empty when RefusedHeader() is not.
    std::string InitialText() const;
};
