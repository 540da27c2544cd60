/*
 * Starts one fake news server on the given address, keeps it alive in the caller's list, and
 * appends a server record naming that address and the port the fake listens on.
 */
#include "support/FakeServerList.h"

FakeNntpServer& StartFakeServer(std::vector<std::unique_ptr<FakeNntpServer>>& fakes, ServerList& servers,
                                const std::string& address) {
    FakeNntpServer::Options options;
    options.address = address;
    fakes.push_back(std::make_unique<FakeNntpServer>(options));
    Newsserver server;
    server.host = address;
    server.port = fakes.back()->port();
    servers.push_back(server);
    return *fakes.back();
}
