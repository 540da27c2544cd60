/*
 * Turns queue rows into NZB text and saves it. CollectFiles copies the selected rows, replacing
 * each multigroup parent by its stored children and skipping any Id already taken, and loads each
 * copy's parts from the group. Document builds a TinyXML2 tree, with one file element per row
 * through AddFile, and prints it to a string. Save chains the two and hands the text to
 * WriteFileAtomically. Every text put into the tree passes XmlText first, so the document holds
 * only UTF-8 that XML allows.
 */
#include "nzb/NzbExport.h"

#include <tinyxml2.h>

#include <algorithm>
#include <unordered_set>

#include "store/AtomicFile.h"
#include "store/Group.h"
#include "store/Utf8Text.h"

namespace {
constexpr const char* kDocumentType =
    "DOCTYPE nzb PUBLIC \"-//newzBin//DTD NZB 1.0//EN\" \"http://www.newzbin.com/DTD/nzb/nzb-1.0.dtd\"";
constexpr const char* kNamespace = "http://www.newzbin.com/DTD/2003/nzb";

// Whether the UTF-8 sequence at text[at] (of `length` bytes) is a character XML 1.0 allows: no
// C0 control but tab, line feed and carriage return, and neither U+FFFE nor U+FFFF.
bool AllowedInXml(const std::string& text, size_t at, size_t length) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[at + i]); };
    // A single byte below 0x20 passes only as tab, LF or CR, and every byte from space up passes.
    // A longer sequence is refused only as EF BF BE or EF BF BF, the encodings of U+FFFE and
    // U+FFFF.
    if (length == 1) return byte(0) >= 0x20 || byte(0) == '\t' || byte(0) == '\n' || byte(0) == '\r';
    return !(length == 3 && byte(0) == 0xEF && byte(1) == 0xBF && (byte(2) == 0xBE || byte(2) == 0xBF));
}

size_t Utf8Length(unsigned char lead) { return lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4; }

// The text as UTF-8 that an XML document may hold.
std::string XmlText(const std::string& bytes) {
    const std::string text = Utf8OrLatin1(bytes);
    std::string kept;
    kept.reserve(text.size());
    // Steps one whole character at a time, so a refused character is dropped with all its bytes:
    // "a", byte 0x01, "b" becomes "ab".
    for (size_t at = 0; at < text.size();) {
        const size_t length = Utf8Length(static_cast<unsigned char>(text[at]));
        if (AllowedInXml(text, at, length)) kept.append(text, at, length);
        at += length;
    }
    return kept;
}

std::string WithoutTrailingBlanks(const std::string& text) {
    const size_t last = text.find_last_not_of(" \t");
    // Only spaces and tabs count as blanks; a subject of blanks alone becomes empty.
    return last == std::string::npos ? std::string() : text.substr(0, last + 1);
}

// The message id without every '<' at its start and every '>' at its end.
std::string BareMessageId(const std::string& id) {
    const size_t first = id.find_first_not_of('<');
    if (first == std::string::npos) return {};
    const size_t last = id.find_last_not_of('>');
    // Example: "<<a@b>>" gives "a@b"; "<>" has first 1 and last 0, so it gives an empty id, as
    // does "<<<".
    return last < first ? std::string() : id.substr(first, last - first + 1);
}

void AddFile(tinyxml2::XMLElement& nzb, const Attachment& file) {
    auto* element = nzb.InsertNewChildElement("file");
    element->SetAttribute("subject", XmlText(WithoutTrailingBlanks(file.filename)).c_str());
    element->SetAttribute("date", std::to_string(file.date).c_str());
    element->SetAttribute("poster", XmlText(file.email).c_str());
    element->InsertNewChildElement("groups")->InsertNewChildElement("group")->SetText(XmlText(file.newsgroup).c_str());
    auto* segments = element->InsertNewChildElement("segments");
    for (const MessageVars& part : file.partsArray) {
        auto* segment = segments->InsertNewChildElement("segment");
        // A negative size is written as 0.
        segment->SetAttribute("bytes", std::to_string(std::max<int64_t>(part.bytes, 0)).c_str());
        segment->SetAttribute("number", std::to_string(part.partnum).c_str());
        segment->SetText(XmlText(BareMessageId(part.MessageId)).c_str());
    }
}
}  // namespace

std::vector<Attachment> NzbExport::CollectFiles(Group& group, const std::vector<Attachment>& rows) {
    std::vector<Attachment> files;
    std::unordered_set<std::string> taken;
    auto take = [&](const Attachment& row) {
        // The set is keyed on Id, so a row whose Id was already taken (a child selected beside its
        // parent) is skipped before its parts are loaded.
        if (!taken.insert(row.Id).second) return;
        files.push_back(row);
        // Parts are loaded into the copy just pushed, not into the caller's row.
        group.LoadParts(&files.back());
    };
    for (const Attachment& row : rows) {
        if (row.state != STATE_MULTIGROUP) {
            take(row);
            continue;
        }
        for (const Attachment& child : group.GetChildren(&row)) take(child);
    }
    return files;
}

std::string NzbExport::Document(const std::vector<Attachment>& files) {
    tinyxml2::XMLDocument document;
    document.InsertEndChild(document.NewDeclaration("xml version=\"1.0\" encoding=\"UTF-8\""));
    // An unknown node prints as "<!", its text and ">", which makes the document type declaration.
    document.InsertEndChild(document.NewUnknown(kDocumentType));
    auto* nzb = document.NewElement("nzb");
    nzb->SetAttribute("xmlns", kNamespace);
    document.InsertEndChild(nzb);
    for (const Attachment& file : files) AddFile(*nzb, file);
    // With no file and compact false, the printer writes indented text into its own memory.
    tinyxml2::XMLPrinter printer(nullptr, false);
    document.Print(&printer);
    // CStrSize counts the terminating NUL, so one less is the text's length; the max with 0 keeps
    // an empty printer from giving a negative size.
    return std::string(printer.CStr(), static_cast<size_t>(std::max(printer.CStrSize() - 1, 0)));
}

bool NzbExport::Save(Group& group, const std::vector<Attachment>& rows, const std::string& path, std::string& error) {
    // The file is created with mode 0644, and `error` is filled only by WriteFileAtomically.
    return WriteFileAtomically(path, Document(CollectFiles(group, rows)), 0644, error);
}
