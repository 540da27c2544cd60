#pragma once
// Reads a whole file into memory. Any thread.
#include <string>

// The file's bytes into `text`. A missing file reads as empty. 0 when it was read, else the
// errno of the failure.
int ReadWholeFile(const std::string& path, std::string& text);
