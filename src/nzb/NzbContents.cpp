#include "nzb/NzbContents.h"

#include <tinyxml2.h>

#include <charconv>
#include <cstdint>
#include <cstdio>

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
    if (!name || !IsUsableNzbToken(name) || !IsSafeGroupName(name)) return {};
    return name;
}

// Appends the file's segments to its row. False when a segment has no usable message id; the
// segments after it are not read.
bool ReadSegments(const tinyxml2::XMLElement& file, Attachment& row) {
    const auto* segments = file.FirstChildElement("segments");
    if (!segments) return true;
    for (const auto* segment = segments->FirstChildElement("segment"); segment;
         segment = segment->NextSiblingElement("segment")) {
        const char* id = segment->GetText();
        if (!id || !IsUsableNzbToken(id)) return false;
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
    return true;
}
}  // namespace

bool IsUsableNzbToken(std::string_view token) {
    if (token.empty()) return false;
    for (unsigned char c : token)
        if (c <= ' ' || c == 0x7f) return false;
    return true;
}

NzbContents NzbContents::Parse(std::string_view xml) {
    NzbContents contents;
    tinyxml2::XMLDocument document;
    if (document.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS) {
        contents.error = true;
        return contents;
    }
    const auto* nzb = document.FirstChildElement("nzb");
    for (const auto* file = nzb ? nzb->FirstChildElement("file") : nullptr; file;
         file = file->NextSiblingElement("file")) {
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
        if (!ReadSegments(*file, row)) contents.error = true;
        row.parts = row.partcount = static_cast<int32_t>(row.partsArray.size());
        row.sortorder = 0;
        row.lines = 0;
        contents.files.push_back(std::move(row));
    }
    return contents;
}

NzbContents NzbContents::Load(const std::string& path) {
    std::string xml;
    bool readable = false;
    if (std::FILE* in = std::fopen(path.c_str(), "rb")) {
        char chunk[65536];
        size_t got;
        while ((got = std::fread(chunk, 1, sizeof chunk, in)) > 0) xml.append(chunk, got);
        readable = !std::ferror(in);
        std::fclose(in);
    }
    if (!readable) {
        NzbContents failed;
        failed.error = true;
        return failed;
    }
    return Parse(xml);
}
