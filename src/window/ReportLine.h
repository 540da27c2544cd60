#pragma once
// One line of the program's UI report (what the GUI tests read): "key: value\n".
#include <string>

inline std::string ReportLine(const std::string& key, const std::string& value) { return key + ": " + value + "\n"; }
