/*
 * Builds output file names. DecoderOutputName takes the subject or the decoded name, strips outer
 * quotes, turns each byte of kReplaced into '_', shortens the name by bytes and places it inside
 * the directory, or gives an empty string. NextUniqueFileName counts a suffix before the
 * extension, and MakeUniqueFileName creates candidates exclusively until one is free.
 */
#include "download/OutputName.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "store/SafeName.h"

namespace {
constexpr std::string_view kReplaced = "\"*/:<>?\\|";

bool IsUtf8Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The first bytes of text, at most maxBytes, ending on a whole UTF-8 sequence.
std::string_view CutUtf8(std::string_view text, size_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    size_t cut = maxBytes;
    while (cut > 0 && IsUtf8Continuation(text[cut])) --cut;
    return text.substr(0, cut);
}

// stem + tail in at most maxBytes; only the stem is shortened.
std::string JoinFitted(std::string_view stem, std::string_view tail, size_t maxBytes) {
    // When the tail alone fills maxBytes, the joined text is cut instead, so the tail loses its
    // end.
    if (tail.size() >= maxBytes) return std::string(CutUtf8(std::string(stem) + std::string(tail), maxBytes));
    std::string joined(CutUtf8(stem, maxBytes - tail.size()));
    joined += tail;
    return joined;
}

// Where the extension of a file name starts: its last '.', or the end when it has none.
size_t ExtensionStart(std::string_view name) {
    const size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? name.size() : dot;
}

// "9" -> "10", "041" -> "042": decimal digits counted up without any overflow.
std::string IncrementDigits(std::string digits) {
    // From the last digit, each 9 becomes 0 and carries; all nines grow a leading 1, so "99" gives
    // "100".
    for (size_t i = digits.size(); i-- > 0;) {
        if (digits[i] != '9') {
            ++digits[i];
            return digits;
        }
        digits[i] = '0';
    }
    return "1" + digits;
}

bool AllDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}
}  // namespace

std::string FitFileName(std::string_view name, size_t maxBytes) {
    if (name.size() <= maxBytes) return std::string(name);
    const size_t dot = ExtensionStart(name);
    return JoinFitted(name.substr(0, dot), name.substr(dot), maxBytes);
}

std::string DecoderOutputName(std::string_view subject, std::string_view name, const std::string& dir,
                              bool filenameIsSubject) {
    if (dir.empty()) return {};  // never the current directory
    std::string_view chosen = filenameIsSubject ? subject : name;
    while (!chosen.empty() && chosen.front() == '"') chosen.remove_prefix(1);
    while (!chosen.empty() && chosen.back() == '"') chosen.remove_suffix(1);
    std::string clean(chosen);
    for (char& c : clean)
        if (kReplaced.find(c) != std::string_view::npos) c = '_';
    return PathInside(dir, FitFileName(clean)).value_or(std::string());
}

std::string NextUniqueFileName(const std::string& path) {
    const size_t slash = path.rfind('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::string_view name = std::string_view(path).substr(nameStart);
    const size_t dot = ExtensionStart(name);
    std::string_view stem = name.substr(0, dot);
    const std::string_view extension = name.substr(dot);

    std::string counter = "1";
    const size_t underscore = stem.rfind('_');
    // A stem already ending in _digits counts up rather than adding a suffix: "a_7.txt" gives
    // "a_8.txt", "a.txt" gives "a_1.txt"; underscore > 0 keeps "_5" whole, giving "_5_1".
    if (underscore != std::string_view::npos && underscore > 0 && AllDigits(stem.substr(underscore + 1))) {
        counter = IncrementDigits(std::string(stem.substr(underscore + 1)));
        stem = stem.substr(0, underscore);
    }
    const std::string tail = "_" + counter + std::string(extension);
    // Only the name is fitted to kMaxFileNameBytes; the directory part is kept as it is.
    return path.substr(0, nameStart) + JoinFitted(stem, tail, kMaxFileNameBytes);
}

int MakeUniqueFileName(std::string& path) {
    for (int attempt = 0; attempt < kMaxUniqueNameTries; ++attempt) {
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        // Any error but EEXIST returns at once with open's errno; EEXIST moves on to the next
        // name.
        if (fd >= 0 || errno != EEXIST) return fd;
        path = NextUniqueFileName(path);
    }
    // Every try found a file, so errno is set to EEXIST for the caller's message.
    errno = EEXIST;
    return -1;
}
