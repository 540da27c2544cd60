#pragma once
// The build number: (year * 100 + month) * 100 + day + hour / 100 of the build, shown "%.2f".
#include <string>

// From the compiler's date ("Feb  7 2026") and time ("10:08:01") texts.
double BuildNumberFrom(const char* buildDate, const char* buildTime);

// This program's build number.
double BuildNumber();

// The number with two decimals and a "." whatever the process's locale says ("20260207.10"):
// it goes into web addresses, mail subjects and file contents.
std::string FormatBuildNumber(double number);
