#pragma once
// Whether a downloaded file could run as a program when the desktop opens it: an ELF or PE
// executable, a script ("#!"), or a name that desktops and compatibility layers start rather
// than show (.desktop, .sh, .exe, .bat, .jar, .AppImage and the like). Such a file is opened only
// after the user has said yes. Reads the first bytes of the file; any thread.
#include <string>

bool CouldRunFile(const std::string& path);
