#pragma once
// The local INN 2 news server of the integration tests (set up by scripts/setup.d/inn2):
// 127.0.0.1:119 serves readers without a login; 127.0.0.2:119 asks for one.
// Needs root: it starts innd when it does not answer, creates newsgroups with ctlinnd and
// writes the test account's password file.
#include <string>

class InnServer {
public:
    static constexpr const char* kOpenHost = "127.0.0.1";
    static constexpr const char* kLoginHost = "127.0.0.2";
    static constexpr int kPort = 119;

    // Starts the server when it does not answer. Empty on success, else what went wrong.
    static std::string EnsureRunning();
    // Creates the newsgroup when it does not exist. Empty on success, else what went wrong.
    static std::string CreateGroup(const std::string& name);
    // EnsureRunning, then CreateGroup: the server answers and has the group. Empty on success.
    static std::string PrepareGroup(const std::string& name);
    // Ten random lower-case letters for the names a run posts under. Letters only: posts of earlier
    // runs stay in the group, and multi-file keys drop digits.
    static std::string RunTag();
    // Gives the login account `user` a fresh random password and returns it ("" on failure). Other
    // accounts keep theirs, so tests that run side by side each use an account of their own.
    static std::string ResetLogin(const std::string& user);
};
