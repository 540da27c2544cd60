/*
 * Drives the local INN news server for the integration tests through shell commands run with
 * popen. Answers probes a TCP port with a plain connect, and Capture collects a command's output
 * and exit status. EnsureRunning runs the setup script only when the open host does not answer and
 * the process is root; PrepareGroup chains it with CreateGroup, which reads the active list before
 * calling ctlinnd. ResetLogin rewrites the shared password file under an exclusive flock, so
 * concurrent tests each change only their own line. Failures come back as strings: a message from
 * the setup methods, an empty password from ResetLogin.
 */
#include "InnServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

namespace {
// True only when a TCP connect to host:port succeeds; the probe socket is closed at once either
// way, so nothing is ever sent.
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
    // The command runs through the shell, so quoting, redirections such as 2>&1 and runuser all
    // work inside the string.
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        ok = false;
        return output;
    }
    char chunk[4096];
    size_t got;
    while ((got = fread(chunk, 1, sizeof chunk, pipe)) > 0) output.append(chunk, got);
    // pclose returns the wait status, which is 0 only for a normal exit with code 0; a command
    // killed by a signal also counts as failed.
    ok = pclose(pipe) == 0;
    return output;
}
}  // namespace

std::string InnServer::EnsureRunning() {
    if (Answers(kOpenHost, kPort)) return {};
    // Without root, neither the setup script nor runuser can work, so the test gets a reason
    // instead of a failed command.
    if (geteuid() != 0) return "innd does not answer on 127.0.0.1:119, and starting it needs root";
    bool ok = false;
    const std::string output = Capture(std::string(MORLAVINTEX_SOURCE_DIR) + "/scripts/setup.d/inn2 2>&1", ok);
    // The port is probed again after the script, because a script that exits 0 does not prove that
    // innd listens.
    if (!ok || !Answers(kOpenHost, kPort)) return "scripts/setup.d/inn2 could not start innd: " + output;
    return {};
}

std::string InnServer::CreateGroup(const std::string& name) {
    // Only letters, digits, '.' and '-' pass, so the name cannot close the single quotes of the
    // shell commands below.
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-')) return "bad group name " + name;
    bool ok = false;
    const std::string active = Capture("runuser -u news -- /usr/lib/news/bin/getlist -h localhost active '" + name + "' 2>/dev/null", ok);
    // An active line starts with the group name and a space, so "alt.test" does not match an
    // existing "alt.testing"; a group found here is not created again.
    if (ok && active.rfind(name + " ", 0) == 0) return {};
    const std::string output =
        Capture("runuser -u news -- /usr/lib/news/bin/ctlinnd -s newgroup '" + name + "' y morlavintex 2>&1", ok);
    return ok ? std::string() : "ctlinnd newgroup " + name + " failed: " + output;
}

// The password file holds one line per account. Tests run side by side, each with an account of
// its own, so the file is rewritten under a lock and only this account's line changes.
std::string InnServer::ResetLogin(const std::string& user) {
    std::random_device entropy;
    std::ostringstream password;
    // Four random values in hex, without padding, make a password of up to 32 hex digits; only hex
    // characters reach the quoted shell argument.
    for (int i = 0; i < 4; ++i) password << std::hex << entropy();
    bool ok = false;
    // openssl passwd -6 prints a SHA-512 crypt hash followed by a newline, which is removed before
    // the hash goes into the file.
    std::string hash = Capture("openssl passwd -6 '" + password.str() + "'", ok);
    if (!ok || hash.empty()) return {};
    if (hash.back() == '\n') hash.pop_back();
    const char* const file = "/etc/news/morlavintex-test.passwd";
    // A new file gets mode 0640 minus the umask, and an existing file keeps its mode, so fchmod
    // sets 0640 again after writing.
    const int fd = ::open(file, O_RDWR | O_CREAT | O_CLOEXEC, 0640);
    if (fd < 0) return {};
    bool written = false;
    // The lock is taken before reading, so no other test can write between this read and the
    // rewrite; closing fd releases it.
    if (::flock(fd, LOCK_EX) == 0) {
        std::string kept, chunk(4096, '\0');
        for (ssize_t got; (got = ::read(fd, chunk.data(), chunk.size())) > 0;) kept.append(chunk.data(), got);
        std::istringstream lines(kept);
        std::string text;
        for (std::string line; std::getline(lines, line);)
            if (!line.empty() && line.rfind(user + ":", 0) != 0) text += line + "\n";
        text += user + ":" + hash + "\n";
        // Truncating first and writing from offset 0 keeps a shorter new file from ending in bytes
        // of the old one.
        written = ::ftruncate(fd, 0) == 0 && ::pwrite(fd, text.data(), text.size(), 0) == static_cast<ssize_t>(text.size()) &&
                  ::fchmod(fd, 0640) == 0;
    }
    ::close(fd);
    if (!written) return {};
    // The news server runs as news, so the file is handed to that user; a failed chown also yields
    // no password.
    Capture(std::string("chown news:news ") + file, ok);
    return ok ? password.str() : std::string();
}

std::string InnServer::PrepareGroup(const std::string& name) {
    std::string problem = EnsureRunning();
    return problem.empty() ? CreateGroup(name) : problem;
}

std::string InnServer::RunTag() {
    std::random_device entropy;
    std::string tag;
    // Ten letters, each taken as a random value modulo 26, so digits never appear in a tag.
    for (int i = 0; i < 10; ++i) tag += static_cast<char>('a' + entropy() % 26);
    return tag;
}
