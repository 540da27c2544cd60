#include "nzb/NzbContents.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <tinyxml2.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdint>

#include "net/CommandArgument.h"
#include "store/SafeName.h"

namespace {
// The decimal number at the start of an attribute's value (blanks before it allowed); 0 when
// the attribute is missing, is not a number or does not fit.
int64_t NumberAttribute(const tinyxml2::XMLElement& element, const char* name) {
    const char* text = element.Attribute(name);
    if (!text) return 0;
    std::string_view value(text);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
    if (!value.empty() && value.front() == '+') value.remove_prefix(1);
    int64_t number = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    return error == std::errc() ? number : 0;
}

std::string TextAttribute(const tinyxml2::XMLElement& element, const char* name) {
    const char* text = element.Attribute(name);
    return text ? text : "";
}

// The group a file was posted to; empty when it has none that can be used.
std::string FileGroup(const tinyxml2::XMLElement& file) {
    const auto* groups = file.FirstChildElement("groups");
    const auto* group = groups ? groups->FirstChildElement("group") : nullptr;
    const char* name = group ? group->GetText() : nullptr;
    if (!name || !IsSingleToken(name) || !IsSafeGroupName(name)) return {};
    return name;
}

// Appends the file's segments to its row. False when a segment has no usable message id (the
// segments after it are not read), or when the file has no segment at all.
bool ReadSegments(const tinyxml2::XMLElement& file, Attachment& row) {
    const auto* segments = file.FirstChildElement("segments");
    if (!segments) return false;
    for (const auto* segment = segments->FirstChildElement("segment"); segment;
         segment = segment->NextSiblingElement("segment")) {
        const char* id = segment->GetText();
        if (!id || !IsSingleToken(id)) return false;
        MessageVars part;
        part.MessageId.append(1, '<').append(id).append(1, '>');
        part.bytes = NumberAttribute(*segment, "bytes");
        part.partnum = static_cast<int32_t>(NumberAttribute(*segment, "number"));
        if (row.Id.empty()) row.Id = part.MessageId;
        part.attachment = row.Id;
        // The sizes are the document's word: their sum stops at the largest size.
        if (__builtin_add_overflow(row.bytes, part.bytes, &row.bytes))
            row.bytes = part.bytes < 0 ? INT64_MIN : INT64_MAX;
        row.partsArray.push_back(std::move(part));
    }
    return !row.partsArray.empty();
}

NzbContents FailedContents() {
    NzbContents failed;
    failed.error = true;
    return failed;
}

// Reads a regular file of at most maxBytes whole. Opened without blocking, so that a FIFO with no
// writer returns at once; what the name leads to is judged on the open file, not the name.
bool ReadRegularFile(const std::string& path, int64_t maxBytes, std::string& text) {
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat status{};
    bool ok = fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size <= maxBytes;
    if (ok) text.reserve(static_cast<size_t>(status.st_size));
    // The file may grow while it is read: the limit holds for what is read, too.
    while (ok) {
        char chunk[65536];
        const ssize_t got = read(fd, chunk, sizeof chunk);
        if (got == 0) break;
        if (got < 0) {
            ok = errno == EINTR;
            continue;
        }
        text.append(chunk, static_cast<size_t>(got));
        ok = static_cast<int64_t>(text.size()) <= maxBytes;
    }
    close(fd);
    return ok;
}
}  // namespace

NzbContents NzbContents::Parse(std::string_view xml) {
    NzbContents contents;
    tinyxml2::XMLDocument document;
    if (document.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS) return FailedContents();
    // Well-formed XML that is not an NZB lists nothing: that is a broken NZB, not an empty one.
    const auto* nzb = document.FirstChildElement("nzb");
    const auto* first = nzb ? nzb->FirstChildElement("file") : nullptr;
    if (!first) contents.error = true;
    for (const auto* file = first; file; file = file->NextSiblingElement("file")) {
        Attachment row;
        row.filename = TextAttribute(*file, "subject");
        row.email = TextAttribute(*file, "poster");
        row.date = NumberAttribute(*file, "date");
        row.state = STATE_QUEUED;
        row.newsgroup = FileGroup(*file);
        if (row.newsgroup.empty()) {
            contents.error = true;
            break;
        }
        if (!ReadSegments(*file, row)) {
            contents.error = true;
            continue;
        }
        row.parts = row.partcount = static_cast<int32_t>(row.partsArray.size());
        row.sortorder = 0;
        row.lines = 0;
        contents.files.push_back(std::move(row));
    }
    return contents;
}

NzbContents NzbContents::Load(const std::string& path) {
    std::string xml;
    if (!ReadRegularFile(path, kMaxFileBytes, xml)) return FailedContents();
    return Parse(xml);
}
