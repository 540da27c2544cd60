#pragma once
// The Tip of the Day's reading of tips.txt, without a display. One tip is one line of the file;
// lines that start with a blank, a tab or ";", and empty lines, are no tips. The reading goes on
// where the previous showing stopped (the stored TipFilePos) and wraps to the start after the
// last tip.
//
// Lines are whole, whatever their length; LF or CR LF ends a line and is not part of the tip.
// A file without any tip line, or a failed seek, gives kTroubleReading once and no tip: the
// search never loops.
//
// Used by the dialog on the UI thread; it owns the open file until it is destroyed.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class TipReader {
public:
    // The dialog's texts.
    static constexpr const char* kTitle = "Tip of the Day";
    static constexpr const char* kHeading = "Did you know...";
    static constexpr const char* kShowOnStartup = "&Show Tips on StartUp";
    static constexpr const char* kNextTip = "&Next Tip";
    static constexpr const char* kClose = "&Close";
    static constexpr const char* kTroubleReading = "Trouble reading the tips file";
    static constexpr const char* kFileMissing = "Tips file does not exist in the prescribed directory";
    static constexpr const char* kFileName = "tips.txt";

    // What the dialog shows after a step: the tip (the tip area's text) and, when not empty, a
    // message for a box.
    struct Shown {
        std::string tip;
        std::string error;
    };

    TipReader() = default;
    ~TipReader();
    TipReader(const TipReader&) = delete;
    TipReader& operator=(const TipReader&) = delete;

    // Opens the first tips.txt found in `folders` (each ending with "/"), in order, and then in
    // the current folder, and reads the first tip at or after `position`. No file: the tip is
    // kFileMissing and HasFile() is false (the dialog disables Next Tip).
    Shown Open(const std::vector<std::string>& folders, int64_t position);

    // The next tip after the last one read.
    Shown Next();

    bool HasFile() const { return file != nullptr; }
    // The file's path; empty when none was found.
    const std::string& Path() const { return path; }
    // Where the next showing starts: just after the last tip read, or the opening position when
    // none was read. Stored as TipFilePos when the dialog is closed with Close.
    int64_t Position() const { return position; }

private:
    std::FILE* file = nullptr;
    std::string path;
    int64_t position = 0;
    char* line = nullptr;  // getline's buffer
    size_t lineCapacity = 0;
};
