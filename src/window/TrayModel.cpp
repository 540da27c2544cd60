/*
 * Decides the tray icon's picture and tip, reporting a value only when it changes so the icon is
 * not redrawn needlessly.
 */
#include "window/TrayModel.h"

namespace {
// The length of the UTF-8 sequence at `at`, or 1 for a byte that does not start a whole one.
size_t CharacterLength(const std::string& text, size_t at) {
    const auto byte = static_cast<unsigned char>(text[at]);
    size_t length = 1;
    // Lead bytes 110xxxxx, 1110xxxx and 11110xxx start 2, 3 and 4-byte sequences; any other byte
    // counts as one.
    if ((byte & 0xE0) == 0xC0) length = 2;
    else if ((byte & 0xF0) == 0xE0) length = 3;
    else if ((byte & 0xF8) == 0xF0) length = 4;
    // A sequence cut short by the end, or with a byte that is not 10xxxxxx, counts as one byte, so
    // a Latin-1 byte never swallows its neighbours.
    if (at + length > text.size()) return 1;
    for (size_t i = 1; i < length; ++i)
        if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) return 1;
    return length;
}
}  // namespace

std::string TrayModel::CutTip(const std::string& text) {
    size_t at = 0;
    // The limit counts characters, so a tip may reach four bytes per character.
    for (size_t characters = 0; at < text.size() && characters < kTipCharacters; ++characters)
        at += CharacterLength(text, at);
    return text.substr(0, at);
}

std::optional<TrayModel::Picture> TrayModel::SetBusy(bool busy) {
    const Picture wanted = busy ? Picture::Busy : Picture::Idle;
    // An unchanged picture returns nothing and leaves the stored state as it is.
    if (wanted == picture) return std::nullopt;
    picture = wanted;
    return picture;
}

std::optional<std::string> TrayModel::SetTip(const std::string& text) {
    std::string cut = CutTip(text);
    // The cut text is compared, so two long texts that differ only past the cut count as the same
    // tip.
    if (cut == tip) return std::nullopt;
    tip = std::move(cut);
    return tip;
}
