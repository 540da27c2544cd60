/*
 * Builds the editor's starting article from the model's header values, after checking that none of
 * them could add header lines of its own.
 */
#include "dialogs/PostMessageModel.h"

#include <string_view>

namespace {
bool HoldsLineBreak(const std::string& value) {
    // The explicit length 3 keeps NUL in the set; the plain literal would end at the NUL and miss
    // it.
    return value.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos;
}
}  // namespace

std::string PostMessageModel::RefusedHeader() const {
    // Checked in this order; only the first offending header is named.
    const std::pair<const char*, const std::string*> values[] = {
        {"Newsgroups", &m_newsgroups}, {"References", &m_references}, {"From", &m_from}, {"Subject", &m_subject}};
    for (const auto& [name, value] : values)
        if (HoldsLineBreak(*value))
            return std::string("The ") + name + " header holds a line break or NUL character, so the message cannot be posted.";
    return {};
}

std::string PostMessageModel::InitialText() const {
    // A refused value yields no text at all, so no article with a split header is offered.
    if (!RefusedHeader().empty()) return {};
    std::string text = "Newsgroups: " + m_newsgroups + "\r\n";
    if (!m_references.empty()) text += "References: " + m_references + "\r\n";
    text += "Distribution: world\r\nFollowup-To: \r\n";
    text += "From: " + m_from + "\r\n";
    text += "Organization: \r\n";
    text += "Subject: " + m_subject + "\r\nKeywords: \r\n";
    // An empty body still gets the blank line that ends the header block.
    text += m_body.empty() ? std::string("\r\n") : m_body;
    return text;
}
