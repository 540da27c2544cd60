#pragma once
// The program's one command-line argument: the path of an NZB file to import.
#include <string>

// `path` made absolute against `currentDir` and tidied ("a/./b/../c" -> "a/c"), so that it still
// names the same file when another process, with another working folder, reads it. An empty
// path stays empty.
std::string MakeAbsolute(const std::string& path, const std::string& currentDir);

// The first argument, made absolute against the working folder; empty when there is none or
// when it starts with "-" (an option of the window toolkit, not a file; a file whose name starts
// with "-" is given as "./-name").
std::string CommandLineNzbPath(int argc, const char* const* argv);
