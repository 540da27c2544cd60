#pragma once
// The crash report's asking half: at the next start, a complete report that CrashHandler left
// in the data folder is offered to the user. Yes mails it with the desktop's mail program
// (xdg-email, the report attached) to the build's report address, or, when the build names no
// address, opens it; No deletes it. An incomplete report (".part") is never offered, and nothing
// is sent unasked.
//
// Made and asked on the UI thread. Respond(Yes) waits for the mail program to start: call it
// from a worker and show its text through the window.
#include <functional>
#include <string>
#include <vector>

#include "uiport/UiPort.h"

class CrashReportOffer {
public:
    static constexpr const char* kUnableToLoadMail = "Unable to load mail system support.";
    static constexpr const char* kSendFailed = "Send Mail failed to send message.";
    // A report that has been offered moves here, so that it is asked about once.
    static constexpr const char* kReportedName = "Morlavintex-crash-reported.txt";

    // Runs a program from an argument vector (never through a shell) and waits for it: its exit
    // status, or -1 when it could not be started.
    using Runner = std::function<int(const std::vector<std::string>& argv)>;
    // Opens a file with the desktop's opener; false when that could not be started.
    using Opener = std::function<bool(const std::string& path)>;

    // `dataDir` ends with "/". `address`: one or more mail addresses separated by ";", or empty.
    CrashReportOffer(std::string dataDir, std::string address, double buildNumber, Runner run, Opener open);

    // A complete report waits in the data folder.
    bool HasReport() const;
    // The question to ask (Yes and No).
    std::string Question() const;
    // Acts on the answer. Returns the text of a message box to show afterwards, empty for none.
    std::string Respond(Answer answer);

    // The mail command for a report: xdg-email --subject "Morlavintex build N error report"
    // --attach REPORT ADDRESS...
    std::vector<std::string> MailCommand(const std::string& reportPath) const;

private:
    std::string ReportPath() const;
    std::vector<std::string> Recipients() const;

    std::string dataDir;
    std::string address;
    double buildNumber;
    Runner run;
    Opener open;
};
