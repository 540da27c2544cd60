/*
 * Turns a yEnc post into fake server articles, one per part, numbered on from firstNumber. Faults
 * are looked up by part number starting at 1. A missing part is skipped while the following
 * articles keep their numbers, which leaves a gap. Other faults edit the part's lines before they
 * become server text.
 */
#include "support/YencArticles.h"

#include "support/SampleEncoders.h"

void ApplyYencFault(std::vector<std::string>& lines, const YencPartFault& fault) {
    std::string& trailer = lines.back();
    if (fault.wrongCrc) {
        // Flipping the first CRC digit between 0 and 1 always changes its value.
        const size_t crc = trailer.find("pcrc32=") + 7;
        trailer[crc] = trailer[crc] == '0' ? '1' : '0';
    }
    if (fault.sizeOff != 0) {
        const size_t size = trailer.find("size=") + 5;
        // A space follows the size value, before part=, so blank marks where the number ends.
        const size_t blank = trailer.find(' ', size);
        const int64_t announced = std::stoll(trailer.substr(size, blank - size));
        trailer.replace(size, blank - size, std::to_string(announced + fault.sizeOff));
    }
    if (fault.bareCrs)
        for (size_t i = 2; i + 1 < lines.size(); ++i) {
            std::string& line = lines[i];
            line.insert(line.begin() + static_cast<std::ptrdiff_t>(line.size() / 2), '\r');
        }
    // Dropping the last two lines removes the trailer and the final data line.
    if (fault.cutShort) lines.resize(lines.size() - 2);
}

std::string YencPartId(const std::string& name, size_t part) {
    std::string id(1, '<');
    id.append(name).append(1, '.').append(std::to_string(part)).append("@test>");
    return id;
}

std::vector<FakeArticle> YencPostArticles(const std::string& group, const std::string& name, std::string_view data,
                                          size_t partBytes, int64_t firstNumber,
                                          const std::map<size_t, YencPartFault>& faults) {
    const auto post = YencPost(data, name, partBytes);
    std::vector<FakeArticle> articles;
    for (size_t index = 0; index < post.size(); ++index) {
        const size_t part = index + 1;
        const auto fault = faults.find(part);
        if (fault != faults.end() && fault->second.missing) continue;
        std::vector<std::string> lines = post[index];
        if (fault != faults.end()) ApplyYencFault(lines, fault->second);
        FakeArticle article;
        article.messageId = YencPartId(name, part);
        article.group = group;
        article.number = firstNumber + static_cast<int64_t>(index);
        std::string subject(1, '"');
        subject.append(name).append("\" yEnc (").append(std::to_string(part));
        subject.append(1, '/').append(std::to_string(post.size())).append(1, ')');
        article.subject = std::move(subject);
        article.body = ServerText(lines);
        articles.push_back(std::move(article));
    }
    return articles;
}
