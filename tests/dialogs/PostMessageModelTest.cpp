/*
 * Checks PostMessageModel, whose InitialText builds the editor's starting text from its fields.
 * The headers come in a fixed order, each ending in CR LF, with References right after Newsgroups
 * only when it is set; one empty line and the body follow. RefusedHeader names a header whose
 * value holds CR, LF or NUL, and InitialText then returns an empty string.
 */
#include <gtest/gtest.h>

#include <string>

#include "dialogs/PostMessageModel.h"

namespace {
PostMessageModel Model() {
    PostMessageModel model;
    model.m_newsgroups = "alt.test";
    model.m_from = "Tester <tester@example.com>";
    model.m_subject = "Hello";
    return model;
}

TEST(PostMessageModel, InitialTextHasTheHeadersInOrderAndOneEmptyLine) {
    // Headers without a value still appear as label, colon and blank; Distribution starts as
    // "world".
    EXPECT_EQ(Model().InitialText(),
              "Newsgroups: alt.test\r\n"
              "Distribution: world\r\n"
              "Followup-To: \r\n"
              "From: Tester <tester@example.com>\r\n"
              "Organization: \r\n"
              "Subject: Hello\r\n"
              "Keywords: \r\n"
              "\r\n");
}

TEST(PostMessageModel, ReferencesAndABodyFollowTheirPlaces) {
    PostMessageModel model = Model();
    model.m_references = "<a@x> <b@x>";
    model.m_body = "\r\n> quoted\r\n> \r\n";
    // The body is appended after the empty line as given, including its own leading CR LF.
    EXPECT_EQ(model.InitialText(),
              "Newsgroups: alt.test\r\n"
              "References: <a@x> <b@x>\r\n"
              "Distribution: world\r\n"
              "Followup-To: \r\n"
              "From: Tester <tester@example.com>\r\n"
              "Organization: \r\n"
              "Subject: Hello\r\n"
              "Keywords: \r\n"
              "\r\n> quoted\r\n> \r\n");
}

TEST(PostMessageModel, AnEmptyFromGivesTheLabelAndTheLineEnd) {
    PostMessageModel model = Model();
    model.m_from.clear();
    EXPECT_NE(model.InitialText().find("\r\nFrom: \r\nOrganization: "), std::string::npos);
}

TEST(PostMessageModel, ValuesWithLineBreaksOrNulAreRefusedNamingTheHeader) {
    struct Case {
        // A pointer to member lets one table set a different field in each case.
        std::string PostMessageModel::*field;
        std::string value;
        const char* header;
    };
    const Case cases[] = {
        {&PostMessageModel::m_subject, "Hi\rNewsgroups: evil.group", "Subject"},
        {&PostMessageModel::m_subject, "Hi\nX: y", "Subject"},
        {&PostMessageModel::m_from, std::string("me\0you", 6), "From"},
        {&PostMessageModel::m_newsgroups, "alt.test\r\nControl: cancel <x>", "Newsgroups"},
        {&PostMessageModel::m_references, "<a@x>\r", "References"},
    };
    for (const Case& c : cases) {
        PostMessageModel model = Model();
        model.*c.field = c.value;
        const std::string refusal = model.RefusedHeader();
        EXPECT_NE(refusal.find(std::string("The ") + c.header + " header"), std::string::npos) << refusal;
        EXPECT_EQ(model.InitialText(), "") << c.header;
    }
    // A model with clean values refuses nothing.
    EXPECT_EQ(Model().RefusedHeader(), "");
}
}  // namespace
