#pragma once
// The news servers page without its widgets: one ordered list of servers (enabled and disabled
// together; the order is the order they are tried in), the text of the host box, the selected
// row, and one set of fields (user name, password, Disabled, port, SSL) for the whole page.
//
// A field edit goes into every server whose host equals the host box's text exactly, so editing
// normally goes into the selected server; with no such server the edit changes only the field.
// The window shows `Servers()` as its rows, `HostText()` in the box and the fields in their
// controls, and calls the operations below on the UI thread. Nothing here is locked.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/Newsserver.h"

class ServerListEditor {
public:
    static constexpr int32_t kPlainPort = 119;
    static constexpr int32_t kTlsPort = 563;
    static constexpr const char* kTitle = "News Servers";
    static constexpr const char* kFirstServerText = "The first available server will be used for downloading the groupslist.";
    // Shown when the page is left (or OK pressed) while the port field holds no port.
    static constexpr const char* kPortMessage = "Please enter a port from 1 to 65535.";
    // Shown likewise while the password field holds a control character that the settings file
    // cannot keep, scrambled, on a desktop without a keyring.
    static constexpr const char* kPasswordMessage =
        "The password holds a control character that the settings file cannot keep. Please type it again.";

    // The fields of the page.
    struct Fields {
        std::string user;
        std::string password;
        int32_t disabled = 0;
        int32_t port = kPlainPort;
        int32_t ssl = 0;
    };

    ServerListEditor() = default;
    explicit ServerListEditor(std::vector<Newsserver> servers);

    const std::vector<Newsserver>& Servers() const { return servers; }
    const Fields& CurrentFields() const { return fields; }
    const std::string& HostText() const { return hostText; }
    // The selected row, or -1.
    int Selection() const { return selection; }

    // The user typed in the host box: nothing else changes.
    void SetHostText(std::string text);
    // A row was selected: its host goes into the box and its fields into the page's fields.
    // -1 or a row past the end selects nothing and changes nothing else.
    void Select(int row);

    // Field edits, each going into the servers whose host equals the box's text.
    void SetUser(std::string user);
    // A password that cannot be scrambled into the settings file (CanScramblePassword) leaves
    // the fields and the servers as they were and returns false, as SetPort does.
    bool SetPassword(std::string password);
    void SetDisabled(bool disabled);
    // Ports 1 to 65535 are taken; any other leaves the fields and the servers as they were and
    // returns false (the window says so and keeps the field for correcting).
    bool SetPort(int64_t port);
    // The port field's text: a number from 1 to 65535, blanks around it allowed; else false, as
    // SetPort.
    bool SetPortText(std::string_view text);
    static std::optional<int32_t> ParsePort(std::string_view text);
    // SSL on sets the port to 563, off to 119, whatever port was entered before (a custom port is
    // entered after the box is set).
    void SetSsl(bool ssl);

    // Adds the host in the box (blanks around it dropped) as a new server with the page's user
    // name, password and port, enabled and without TLS, and selects it; the Disabled and SSL
    // fields are cleared. Nothing happens (false) when the box is empty or a listed host equals
    // it in any letter case.
    bool Add();
    // Removes the selected server; the fields go back to their defaults, the box is emptied and
    // nothing is selected. False when nothing is selected.
    bool Delete();
    // Moves the selected server one place up or down with every field it has, and keeps it
    // selected; the page's fields are not reloaded. False at the top (Up), the bottom (Down) or
    // without a selection.
    bool MoveUp();
    bool MoveDown();

private:
    // Applies the change to every server whose host equals the box's text exactly.
    template <typename Change>
    void ApplyToMatching(Change change);
    bool Move(int to);

    std::vector<Newsserver> servers;
    Fields fields;
    std::string hostText;
    int selection = -1;
};
