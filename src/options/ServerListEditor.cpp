/*
 * Keeps the servers page as plain data. Select copies a row's host and fields into the page. Each
 * field setter stores into the page's fields first and then into every server whose host equals
 * the box text. Add, Delete, MoveUp and MoveDown reshape the list and move the selection with it.
 */
#include "options/ServerListEditor.h"

#include <algorithm>
#include <utility>

#include "scan/DecimalReader.h"
#include "store/AsciiLower.h"
#include "store/Blanks.h"
#include "store/PasswordScramble.h"

namespace {
// Host names are compared without regard to letter case, the way the server box finds a row.
bool SameHostIgnoringCase(std::string_view a, std::string_view b) {
    // The sizes are compared first, so std::equal never reads past the end of b. For example,
    // "News.Example" matches "news.example", but "news" does not match "news2".
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return LowerAsciiLetter(x) == LowerAsciiLetter(y);
           });
}
}  // namespace

ServerListEditor::ServerListEditor(std::vector<Newsserver> list) : servers(std::move(list)) {}

void ServerListEditor::SetHostText(std::string text) { hostText = std::move(text); }

void ServerListEditor::Select(int row) {
    // An out-of-range row, including -1, returns before anything is touched, so it does not clear
    // an existing selection.
    if (row < 0 || row >= static_cast<int>(servers.size())) return;
    selection = row;
    const Newsserver& server = servers[static_cast<size_t>(row)];
    hostText = server.host;
    fields = Fields{server.user, server.password, server.disabled, server.port, server.ssl};
}

template <typename Change>
void ServerListEditor::ApplyToMatching(Change change) {
    // The match is exact and case-sensitive, and the box text is not trimmed. With the box holding
    // "News" or "news ", a server "news" is left unchanged, even though Add would count them as
    // the same host.
    for (auto& server : servers)
        if (server.host == hostText) change(server);
}

void ServerListEditor::SetUser(std::string user) {
    fields.user = std::move(user);
    ApplyToMatching([&](Newsserver& server) { server.user = fields.user; });
}

bool ServerListEditor::SetPassword(std::string password) {
    // The check runs before anything is stored, so a refused password leaves the fields and the
    // servers as they were.
    if (!CanScramblePassword(password)) return false;
    fields.password = std::move(password);
    ApplyToMatching([&](Newsserver& server) { server.password = fields.password; });
    return true;
}

void ServerListEditor::SetDisabled(bool disabled) {
    fields.disabled = disabled ? 1 : 0;
    ApplyToMatching([&](Newsserver& server) { server.disabled = fields.disabled; });
}

std::optional<int32_t> ServerListEditor::ParsePort(std::string_view text) {
    text = TrimBlanksAndLineEnds(text);
    // Only digits may remain after trimming, so "-5", "+5" and "1 2" are refused before any number
    // is read, while " 563 " goes on as "563".
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    const int64_t port = LeadingDecimal(text);
    // The range is checked after reading, so "0" and "70000" are refused.
    if (port < 1 || port > 65535) return std::nullopt;
    return static_cast<int32_t>(port);
}

bool ServerListEditor::SetPort(int64_t port) {
    if (port < 1 || port > 65535) return false;
    fields.port = static_cast<int32_t>(port);
    ApplyToMatching([&](Newsserver& server) { server.port = fields.port; });
    return true;
}

bool ServerListEditor::SetPortText(std::string_view text) {
    const auto port = ParsePort(text);
    // If parsing fails, SetPort is never called, so nothing changes.
    return port && SetPort(*port);
}

void ServerListEditor::SetSsl(bool ssl) {
    fields.ssl = ssl ? 1 : 0;
    // The port follows the SSL box every time. For example, a custom 8119 becomes 563 when SSL is
    // turned on.
    fields.port = ssl ? kTlsPort : kPlainPort;
    ApplyToMatching([&](Newsserver& server) {
        server.ssl = fields.ssl;
        server.port = fields.port;
    });
}

bool ServerListEditor::Add() {
    // The host is trimmed here, and the duplicate check below ignores letter case.
    const std::string host(TrimBlanksAndLineEnds(hostText));
    if (host.empty()) return false;
    if (std::any_of(servers.begin(), servers.end(),
                    [&](const Newsserver& server) { return SameHostIgnoringCase(server.host, host); }))
        return false;
    Newsserver server;
    server.host = host;
    server.user = fields.user;
    server.password = fields.password;
    server.port = fields.port;
    servers.push_back(std::move(server));
    // The box takes the trimmed host so that later field edits match the new row exactly.
    hostText = host;
    selection = static_cast<int>(servers.size()) - 1;
    // The new server gets no disabled or ssl values from the fields, so those fields are cleared
    // to agree with it; the port field keeps its value.
    fields.disabled = 0;
    fields.ssl = 0;
    return true;
}

bool ServerListEditor::Delete() {
    if (selection < 0 || selection >= static_cast<int>(servers.size())) return false;
    servers.erase(servers.begin() + selection);
    fields = Fields{};
    hostText.clear();
    selection = -1;
    return true;
}

bool ServerListEditor::Move(int to) {
    // Only the target row is range-checked here. MoveUp from row 0 passes -1 and gets false, and
    // MoveDown from the last row passes the list size.
    if (selection < 0 || to < 0 || to >= static_cast<int>(servers.size())) return false;
    std::swap(servers[static_cast<size_t>(selection)], servers[static_cast<size_t>(to)]);
    selection = to;
    return true;
}

bool ServerListEditor::MoveUp() { return Move(selection - 1); }

bool ServerListEditor::MoveDown() { return selection < 0 ? false : Move(selection + 1); }
