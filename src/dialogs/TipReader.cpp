#include "dialogs/TipReader.h"

#include <sys/types.h>

#include <cstdlib>
#include <string_view>

namespace {
bool IsTip(std::string_view line) {
    return !line.empty() && line[0] != ' ' && line[0] != '\t' && line[0] != ';';
}

std::string_view WithoutLineEnd(const char* text, ssize_t length) {
    std::string_view line(text, static_cast<size_t>(length));
    if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}
}  // namespace

TipReader::~TipReader() {
    if (file) std::fclose(file);
    std::free(line);
}

TipReader::Shown TipReader::Open(const std::vector<std::string>& folders, int64_t start) {
    position = start;
    std::vector<std::string> candidates;
    for (const std::string& folder : folders) candidates.push_back(folder + kFileName);
    candidates.push_back(kFileName);
    for (const std::string& candidate : candidates) {
        file = std::fopen(candidate.c_str(), "rbe");
        if (file) {
            path = candidate;
            break;
        }
    }
    if (!file) return {kFileMissing, {}};
    if (start < 0 || fseeko(file, static_cast<off_t>(start), SEEK_SET) != 0) return {{}, kTroubleReading};
    return Next();
}

// Reads on from the current place; at the end of the file it starts once more from the top, so
// that a file with no tip line at all ends the search after one whole pass.
TipReader::Shown TipReader::Next() {
    if (!file) return {};
    bool wrapped = false;
    for (;;) {
        const ssize_t length = getline(&line, &lineCapacity, file);
        if (length < 0) {
            if (std::ferror(file) || wrapped || fseeko(file, 0, SEEK_SET) != 0) {
                std::clearerr(file);
                return {{}, kTroubleReading};
            }
            wrapped = true;
            continue;
        }
        const std::string_view text = WithoutLineEnd(line, length);
        if (!IsTip(text)) continue;
        position = static_cast<int64_t>(ftello(file));
        return {std::string(text), {}};
    }
}
