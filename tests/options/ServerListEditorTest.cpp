/*
 * Tests the editor behind the news server list. The editor holds the servers, a host text box, the
 * fields shown for the current server and a selected row. Edits to user, password, port, SSL and
 * disabled go into the listed server whose host is exactly the box's text. Add appends the box's
 * trimmed host as a new row and selects it, while Select, MoveUp, MoveDown and Delete move the
 * selection and reload the fields. Each test builds the editor from servers made with Server and
 * compares whole servers through Fields.
 */
#include "options/ServerListEditor.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace {
// The defaults give an enabled server on port 119 without SSL, the values Delete resets the fields
// to. Newsserver is brace-initialised with the password first and the host third, so this helper
// takes the host first to keep the tests readable.
Newsserver Server(const std::string& host, const std::string& user = {}, const std::string& password = {},
                  int32_t disabled = 0, int32_t port = 119, int32_t ssl = 0) {
    return Newsserver{password, user, host, disabled, port, ssl};
}

// Ties the six fields in host-first order, so two servers compare field by field in one EXPECT_EQ
// and a mismatch prints every field.
auto Fields(const Newsserver& s) { return std::tie(s.host, s.user, s.password, s.disabled, s.port, s.ssl); }

std::vector<std::string> Hosts(const ServerListEditor& editor) {
    std::vector<std::string> hosts;
    for (const auto& server : editor.Servers()) hosts.push_back(server.host);
    return hosts;
}
}  // namespace

TEST(ServerListEditor, AddTakesTheFieldsAndSelectsTheNewServer) {
    ServerListEditor editor({Server("news.one.example")});
    // The blanks around the host are trimmed: both the stored host and HostText after Add are the
    // bare name.
    editor.SetHostText("  news.two.example ");
    editor.SetUser("me");
    editor.SetPassword("secret");
    ASSERT_TRUE(editor.SetPort(8119));
    editor.SetDisabled(true);
    ASSERT_TRUE(editor.Add());
    ASSERT_EQ(editor.Servers().size(), 2u);
    // SetDisabled(true) came before Add, yet the new row is expected with disabled 0 and the
    // fields read 0 after it. User, password and port are taken as typed.
    const Newsserver expected = Server("news.two.example", "me", "secret", 0, 8119, 0);
    EXPECT_EQ(Fields(editor.Servers()[1]), Fields(expected));
    // The new row is selected: index 1, after the one server that was already listed.
    EXPECT_EQ(editor.Selection(), 1);
    EXPECT_EQ(editor.HostText(), "news.two.example");
    EXPECT_EQ(editor.CurrentFields().disabled, 0);
    EXPECT_EQ(editor.CurrentFields().ssl, 0);
}

TEST(ServerListEditor, EmptyOrListedHostInAnyCaseIsNotAdded) {
    ServerListEditor editor({Server("news.example.com", "user")});
    // Blank text and the listed host in any mix of case are each refused, so the list keeps its
    // single entry.
    for (const char* text : {"", "   ", "news.example.com", "NEWS.Example.COM"}) {
        editor.SetHostText(text);
        EXPECT_FALSE(editor.Add()) << text;
    }
    EXPECT_EQ(Hosts(editor), std::vector<std::string>{"news.example.com"});

    // Nor is it edited: the fields go only into a host that is exactly the box's text.
    editor.SetHostText("NEWS.example.com");
    // The box's text differs from the listed host only in case, so neither SetUser nor SetSsl
    // reaches server 0.
    editor.SetUser("someone else");
    editor.SetSsl(true);
    EXPECT_EQ(editor.Servers()[0].user, "user");
    EXPECT_EQ(editor.Servers()[0].ssl, 0);
}

TEST(ServerListEditor, EditsGoIntoTheServerInTheBox) {
    ServerListEditor editor({Server("a.example"), Server("b.example")});
    // Selecting row 1 puts b.example into the box, and the box decides where the next edits go.
    editor.Select(1);
    editor.SetUser("u");
    editor.SetPassword("p");
    editor.SetDisabled(true);
    // Port text is trimmed before it is read as a number.
    ASSERT_TRUE(editor.SetPortText(" 8119 "));
    EXPECT_EQ(Fields(editor.Servers()[1]), Fields(Server("b.example", "u", "p", 1, 8119, 0)));
    EXPECT_EQ(Fields(editor.Servers()[0]), Fields(Server("a.example")));
    // Selecting row 0 reloads the fields from that server, so the edits made to row 1 do not show.
    editor.Select(0);
    EXPECT_EQ(editor.CurrentFields().user, "");
    EXPECT_EQ(editor.CurrentFields().port, 119);
}

TEST(ServerListEditor, SslSwitchesThePort) {
    ServerListEditor editor({Server("a.example", "", "", 0, 8119)});
    editor.Select(0);
    // Turning SSL on sets port 563 whatever the port was, here 8119. Turning it off sets 119
    // rather than bringing back 8119.
    editor.SetSsl(true);
    EXPECT_EQ(editor.Servers()[0].port, 563);
    EXPECT_EQ(editor.Servers()[0].ssl, 1);
    EXPECT_EQ(editor.CurrentFields().port, 563);
    editor.SetSsl(false);
    EXPECT_EQ(editor.Servers()[0].port, 119);
    EXPECT_EQ(editor.CurrentFields().port, 119);
    editor.SetSsl(true);
    EXPECT_EQ(editor.Servers()[0].port, 563);
}

TEST(ServerListEditor, PortsOutsideTheRangeAreRefused) {
    ServerListEditor editor({Server("a.example", "", "", 0, 1119)});
    editor.Select(0);
    // 4'294'967'415 is 2^32 + 119, which would read as 119 if cut to 32 bits. SetPort takes an
    // int64_t, so it is refused with the rest.
    for (int64_t port : {int64_t{0}, int64_t{-1}, int64_t{65536}, int64_t{4'294'967'415}}) EXPECT_FALSE(editor.SetPort(port));
    for (const char* text : {"", "0", "65536", "12a", "-119", "+119", "99999999999999999999"})
        EXPECT_FALSE(editor.SetPortText(text)) << text;
    // Each refused value leaves both the stored port and the shown port at 1119.
    EXPECT_EQ(editor.Servers()[0].port, 1119);
    EXPECT_EQ(editor.CurrentFields().port, 1119);
    // 1 and 65535 are the two ends of the accepted range.
    EXPECT_TRUE(editor.SetPort(1));
    EXPECT_TRUE(editor.SetPortText("65535"));
    EXPECT_EQ(editor.Servers()[0].port, 65535);
}

// Without a keyring the password is kept scrambled in the settings file, where three control
// characters would break the line: such a password is refused as it is typed.
TEST(ServerListEditor, PasswordsTheSettingsFileCannotKeepAreRefused) {
    ServerListEditor editor({Server("a.example", "u", "old")});
    editor.Select(0);
    // Each refused password leaves the old one both in the server and in the fields.
    for (const char* refused : {"bad\x10pass", "bad\x1Apass", "\x1D"}) {
        EXPECT_FALSE(editor.SetPassword(refused)) << refused;
        EXPECT_EQ(editor.Servers()[0].password, "old");
        EXPECT_EQ(editor.CurrentFields().password, "old");
    }
    // An empty text, a blank, a tab and UTF-8 bytes are each kept exactly as given.
    for (const char* taken : {"", "new pass", "tab\there", "caf\xc3\xa9"}) {
        EXPECT_TRUE(editor.SetPassword(taken)) << taken;
        EXPECT_EQ(editor.Servers()[0].password, taken);
    }
}

TEST(ServerListEditor, UpAndDownKeepEveryField) {
    const Newsserver tls = Server("tls.example", "user", "pass", 1, 563, 1);
    ServerListEditor editor({Server("a.example"), tls, Server("c.example")});
    editor.Select(1);
    // MoveUp carries the selected row with all its fields, and the selection follows it to index
    // 0.
    ASSERT_TRUE(editor.MoveUp());
    EXPECT_EQ(Hosts(editor), (std::vector<std::string>{"tls.example", "a.example", "c.example"}));
    EXPECT_EQ(Fields(editor.Servers()[0]), Fields(tls));
    EXPECT_EQ(editor.Selection(), 0);
    EXPECT_FALSE(editor.MoveUp()) << "the first row goes no higher";
    // Two moves down carry the row from 0 to 2, past both other rows, and the box still shows its
    // host.
    ASSERT_TRUE(editor.MoveDown());
    ASSERT_TRUE(editor.MoveDown());
    EXPECT_EQ(Hosts(editor), (std::vector<std::string>{"a.example", "c.example", "tls.example"}));
    EXPECT_EQ(Fields(editor.Servers()[2]), Fields(tls));
    EXPECT_EQ(editor.Selection(), 2);
    EXPECT_EQ(editor.HostText(), "tls.example");
    EXPECT_FALSE(editor.MoveDown()) << "the last row goes no lower";
}

TEST(ServerListEditor, DeleteResetsTheFields) {
    ServerListEditor editor({Server("a.example"), Server("tls.example", "user", "pass", 1, 563, 1)});
    // With no row selected, Delete, MoveUp and MoveDown each return false and change nothing.
    EXPECT_FALSE(editor.Delete()) << "nothing selected";
    EXPECT_FALSE(editor.MoveUp());
    EXPECT_FALSE(editor.MoveDown());
    editor.Select(1);
    ASSERT_TRUE(editor.Delete());
    EXPECT_EQ(Hosts(editor), std::vector<std::string>{"a.example"});
    // After Delete nothing is selected, the box is empty and the fields go back to the defaults of
    // a new server.
    EXPECT_EQ(editor.Selection(), -1);
    EXPECT_EQ(editor.HostText(), "");
    const auto& f = editor.CurrentFields();
    EXPECT_EQ(std::tie(f.user, f.password, f.disabled, f.port, f.ssl), std::make_tuple("", "", 0, 119, 0));
}
