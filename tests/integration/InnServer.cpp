#include "InnServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

namespace {
bool Answers(const char* host, int port) {
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, host, &address.sin_addr);
    const bool connected = ::connect(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(probe);
    return connected;
}

// Runs a command and returns its standard output; `ok` tells whether it exited with 0.
std::string Capture(const std::string& command, bool& ok) {
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        ok = false;
        return output;
    }
    char chunk[4096];
    size_t got;
    while ((got = fread(chunk, 1, sizeof chunk, pipe)) > 0) output.append(chunk, got);
    ok = pclose(pipe) == 0;
    return output;
}
}  // namespace

std::string InnServer::EnsureRunning() {
    if (Answers(kOpenHost, kPort)) return {};
    if (geteuid() != 0) return "innd does not answer on 127.0.0.1:119, and starting it needs root";
    bool ok = false;
    const std::string output = Capture(std::string(MORLAVINTEX_SOURCE_DIR) + "/scripts/setup.d/inn2 2>&1", ok);
    if (!ok || !Answers(kOpenHost, kPort)) return "scripts/setup.d/inn2 could not start innd: " + output;
    return {};
}

std::string InnServer::CreateGroup(const std::string& name) {
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-')) return "bad group name " + name;
    bool ok = false;
    const std::string active = Capture("runuser -u news -- /usr/lib/news/bin/getlist -h localhost active '" + name + "' 2>/dev/null", ok);
    if (ok && active.rfind(name + " ", 0) == 0) return {};
    const std::string output =
        Capture("runuser -u news -- /usr/lib/news/bin/ctlinnd -s newgroup '" + name + "' y morlavintex 2>&1", ok);
    return ok ? std::string() : "ctlinnd newgroup " + name + " failed: " + output;
}

std::string InnServer::ResetLogin(const std::string& user) {
    std::random_device entropy;
    std::ostringstream password;
    for (int i = 0; i < 4; ++i) password << std::hex << entropy();
    bool ok = false;
    std::string hash = Capture("openssl passwd -6 '" + password.str() + "'", ok);
    if (!ok || hash.empty()) return {};
    if (hash.back() == '\n') hash.pop_back();
    const char* const file = "/etc/news/morlavintex-test.passwd";
    {
        std::ofstream out(file, std::ios::trunc);
        out << user << ':' << hash << '\n';
        if (!out) return {};
    }
    Capture(std::string("chown news:news ") + file + " && chmod 0640 " + file, ok);
    return ok ? password.str() : std::string();
}

std::string InnServer::PrepareGroup(const std::string& name) {
    std::string problem = EnsureRunning();
    return problem.empty() ? CreateGroup(name) : problem;
}

std::string InnServer::RunTag() {
    std::random_device entropy;
    std::string tag;
    for (int i = 0; i < 10; ++i) tag += static_cast<char>('a' + entropy() % 26);
    return tag;
}
