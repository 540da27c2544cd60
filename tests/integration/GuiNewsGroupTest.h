#pragma once
// A GUI test of the real program on one newsgroup of the real news server (INN): posting files
// to it, waiting for what the window reports, and scanning the group in the window.
#include <string>

#include "GuiSession.h"

class GuiNewsGroupTest : public GuiProgramTest {
protected:
    // Encodes `bytes` bytes named `name` with uuenview (yEnc, parts of `lines` lines) and posts
    // them to `group` through INN; returns the data.
    std::string Post(const std::string& group, const std::string& name, size_t bytes, int lines);
    // Reports until one shows `value` for `key`; returns that report.
    std::string ReportWhen(const std::string& key, const std::string& value);
    // The window shows only group 0 (`group`, just started, focused): selects it, scans it with
    // Ctrl+S, waits for the scan's end, and types `filter` into the filter box until the list
    // shows `rows` rows. Returns the last report.
    std::string ScanAndFilter(const std::string& group, const std::string& filter, const std::string& rows);
};
