#pragma once
// The debug log: appends "<date-time> - <message>" to log.txt in the data folder while the
// setting UseLog is on. Any thread may call it; each line is one append, so lines of
// different threads never interleave. The caller ends each message with "\n" itself.
// Never pass passwords or user names to it.
#include <string>

void Log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Closes log.txt; the next Log call opens it again. Called at exit and by tests.
void CloseLog();

// The date-time prefix for a time, "%a, %b %d, %Y %H:%M:%S - " in English, local time.
std::string LogPrefix(long long secondsSince1970);
