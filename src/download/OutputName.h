#pragma once
// Names of decoded files. A name found in the encoded data (or the subject) becomes a path
// inside the download directory only through these functions and the one sanitiser
// (store/SafeName.h). Called on download threads; nothing here is shared.
#include <cstddef>
#include <string>
#include <string_view>

// The two settings the output name depends on.
struct OutputNaming {
    bool filenameIsSubject = false;  // FilenameIsSubject: name the file after the subject
    bool renameExisting = false;     // RenameExisting: never overwrite, find a free name instead
};

// The longest file name (one path component) the file systems take, in bytes.
inline constexpr size_t kMaxFileNameBytes = 255;

// The path of the output file: the encoded name (or, with filenameIsSubject, the subject) with
// its surrounding double quotes removed, '"' '*' '/' ':' '<' '>' '?' '\' and '|' replaced by
// '_', cut to kMaxFileNameBytes, inside dir. Returns "" when the name is refused (empty, ".",
// "..", control characters) or there is no directory: such a file cannot be opened, so the
// decoder fails.
std::string DecoderOutputName(std::string_view subject, std::string_view name, const std::string& dir,
                              bool filenameIsSubject);

// Cuts a file name to maxBytes in its stem, so that the extension stays, and never inside a
// UTF-8 sequence.
std::string FitFileName(std::string_view name, size_t maxBytes = kMaxFileNameBytes);

// The name tried after path when path is taken: an all-digit "_N" before the extension counts
// up ("x_1.bin" -> "x_2.bin"), any other name gains "_1" ("my_file.rar" -> "my_file_1.rar").
std::string NextUniqueFileName(const std::string& path);

// How many names a claim tries before it gives up (EEXIST).
inline constexpr int kMaxUniqueNameTries = 100000;

// Claims a free name: creates the file with O_CREAT|O_EXCL (mode 0644 less the umask), moving
// on through NextUniqueFileName while the name is taken, so two threads never get the same
// file. Changes path to the name claimed and returns the open descriptor, or -1 with errno set.
int MakeUniqueFileName(std::string& path);
