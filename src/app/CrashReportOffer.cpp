/*
 * Asks, at the next start, about a crash report left in the data folder, then mails, opens or
 * deletes it according to the answer. HasReport checks for the complete report, and Question words
 * the prompt by whether an address is configured. Respond renames the report before handing it to
 * the injected runner (xdg-email built by MailCommand) or to the opener, and turns their results
 * into the message to show.
 */
#include "app/CrashReportOffer.h"

#include <sys/stat.h>

#include <cstdio>

#include "app/CrashHandler.h"
#include "store/Blanks.h"
#include "store/BuildNumber.h"

namespace {
// xdg-email's status when the desktop has no mail program it can use.
constexpr int kMailToolsMissing = 3;
}  // namespace

CrashReportOffer::CrashReportOffer(std::string folder, std::string to, double build, Runner runner, Opener opener)
    : dataDir(std::move(folder)), address(TrimBlanks(to)), buildNumber(build), run(std::move(runner)), open(std::move(opener)) {}

std::string CrashReportOffer::ReportPath() const { return dataDir + CrashHandler::kReportName; }

bool CrashReportOffer::HasReport() const {
    struct stat info{};
    // lstat with S_ISREG means a symbolic link or a folder under the report's name does not count
    // as a report.
    return lstat(ReportPath().c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string CrashReportOffer::Question() const {
    const std::string lastResort = "As a last resort you can try to delete the '" + dataDir + "' directory.";
    if (address.empty())
        return "Sorry, Morlavintex crashed, would you like to open the error report '" + ReportPath() +
               "'?\nPlease always use the latest version of Morlavintex.\n" + lastResort;
    return "Sorry, Morlavintex crashed, would you like to send an error report to " + address +
           "?\nIt really helps! Please always use the latest version of Morlavintex.\n" + lastResort;
}

std::vector<std::string> CrashReportOffer::Recipients() const {
    std::vector<std::string> recipients;
    size_t start = 0;
    // The <= makes the loop read the text after the last ';' too. For example, "a@x; ;b@y" yields
    // "a@x" and "b@y", because blanks are trimmed and empty parts are dropped.
    while (start <= address.size()) {
        size_t end = address.find(';', start);
        if (end == std::string::npos) end = address.size();
        const std::string one(TrimBlanks(address.substr(start, end - start)));
        if (!one.empty()) recipients.push_back(one);
        start = end + 1;
    }
    return recipients;
}

std::vector<std::string> CrashReportOffer::MailCommand(const std::string& reportPath) const {
    std::vector<std::string> argv = {"xdg-email", "--subject",
                                     "Morlavintex build " + FormatBuildNumber(buildNumber) + " error report",
                                     "--attach", reportPath};
    for (const std::string& recipient : Recipients()) argv.push_back(recipient);
    return argv;
}

std::string CrashReportOffer::Respond(Answer answer) {
    if (!HasReport()) return {};
    if (answer == Answer::No) {
        std::remove(ReportPath().c_str());
        return {};
    }
    // Asked once: the report keeps its new name for the mail program to read.
    std::string path = dataDir + kReportedName;
    // When the rename fails, the report is used under its old name.
    if (std::rename(ReportPath().c_str(), path.c_str()) != 0) path = ReportPath();
    if (address.empty()) return open && open(path) ? std::string() : "The error report is '" + path + "'.";
    const int status = run ? run(MailCommand(path)) : -1;
    // -1 (not started, or no runner given) and xdg-email's status 3 both mean no usable mail
    // program; any other non-zero status counts as a failed send.
    if (status < 0 || status == kMailToolsMissing) return kUnableToLoadMail;
    return status == 0 ? std::string() : kSendFailed;
}
