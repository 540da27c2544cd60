/*
 * Builds benchmark subjects and posters by joining pieces chosen by a linear congruential
 * generator, then trimming the result to the exact length. Output depends only on the seed and on
 * the order of calls.
 */
#include "support/SampleHeaders.h"

#include <iterator>

std::string SampleHeaders::Subject(size_t length) {
    static const char* const pieces[] = {
        "[12345]-[FULL]-", "[#a.b.teevee@EFNet]-", "[ Some.Show.S01E05.720p.HDTV.x264-GRP ]-", "[03/42] - ",
        "\"some.show.part03.rar\" ", "yEnc ", "Holiday Pictures ", "\"IMG_2041.jpg\" ", "Linux.ISO.Collection ",
        "Documentary.2019.1080p.WEB.h264 ", "\"album.cd1.par2\" ", "(1/50)", "[REQ] ", "Various - Hits ",
    };
    return Build(pieces, std::size(pieces), length);
}

std::string SampleHeaders::Poster(size_t length) {
    static const char* const pieces[] = {
        "Poster Name ", "<poster@example.com> ", "Anonymous ", "<nobody@news.example.net> ", "Uploader ",
        "(Binary Bot) ", "fred ", "<fred@example.org> ",
    };
    return Build(pieces, std::size(pieces), length);
}

std::string SampleHeaders::Build(const char* const* pieces, size_t count, size_t length) {
    std::string text;
    while (text.size() < length) text += pieces[Next() % count];
    // The last piece usually overshoots, and resize cuts it off. A length of 0 yields an empty
    // string without drawing a number.
    text.resize(length);
    return text;
}

uint32_t SampleHeaders::Next() {
    state = state * 1664525u + 1013904223u;
    // Dropping the low 8 bits discards the generator's least random bits, whose period is
    // shortest.
    return state >> 8;
}

std::vector<std::string> SampleSubjects(size_t count, size_t length, bool lowerCase) {
    // The fixed seed makes each call return the same list for the same count and length.
    SampleHeaders headers(7);
    std::vector<std::string> subjects;
    for (size_t i = 0; i < count; ++i) {
        std::string subject = headers.Subject(length);
        if (lowerCase)
            for (char& c : subject) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        subjects.push_back(std::move(subject));
    }
    return subjects;
}
