#pragma once
// Creating a download directory with all its missing parents.
#include <string>

// Creates every folder of `path` up to its last "/" (so "a/b/c/" makes a, a/b and a/b/c, while
// in "a/b/c" the last part counts as a file name); folders that exist already are passed over.
// 1 when the folder up to the last "/" exists afterwards, 0 otherwise (also when the path has
// no "/" at all). Any thread.
int CreateDirectoryRecursive(const std::string& path);
