#include "options/FirstTimeWizard.h"

#include <algorithm>
#include <sstream>

#include "store/OptionValues.h"

const char* FirstTimeWizard::PageTitle(int page) {
    static constexpr const char* kTitles[kPageCount] = {"Wizard", "Newsserver", "Newsgroups List",
                                                        "Select Newsgroups", "Finish"};
    return page >= 0 && page < kPageCount ? kTitles[page] : "";
}

std::optional<FirstTimeWizard::Buttons> FirstTimeWizard::ButtonsOnShow(int page) {
    switch (page) {
    case kWelcomePage: return Buttons{false, true, false};
    case kServerPage: return Buttons{true, true, false};
    case kFinishPage: return Buttons{true, false, true};
    default: return std::nullopt;
    }
}

const std::string& FirstTimeWizard::ShowSelectPage() {
    if (!selectPageShown) keywords = kOpeningKeywords;
    selectPageShown = true;
    return keywords;
}

// The Keywords are a list of words, each shown group holding one of them. A genre's keyword joins
// the list or leaves it; the opening word alone is only a start and gives way to the first genre.
const std::string& FirstTimeWizard::SetGenre(int genre, bool ticked) {
    if (genre < 0 || genre >= static_cast<int>(kGenres.size())) return keywords;
    genres[genre] = ticked;
    std::vector<std::string> words = FilterWords();
    if (words == std::vector<std::string>{kOpeningKeywords}) words.clear();
    const std::string keyword = kGenres[genre].keyword;
    const auto present = std::find(words.begin(), words.end(), keyword);
    if (ticked && present == words.end()) words.push_back(keyword);
    if (!ticked) words.erase(std::remove(words.begin(), words.end(), keyword), words.end());
    keywords.clear();
    for (const std::string& word : words) keywords += (keywords.empty() ? "" : " ") + word;
    return keywords;
}

void FirstTimeWizard::SetKeywords(const std::string& text) { keywords = text; }

bool FirstTimeWizard::GenreTicked(int genre) const {
    return genre >= 0 && genre < static_cast<int>(kGenres.size()) && genres[genre];
}

std::vector<std::string> FirstTimeWizard::FilterWords() const {
    std::vector<std::string> words;
    std::istringstream in(keywords);
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

void ApplyWizardResult(OptionValues& values, SlotServerIndexes& slotServer, const WizardResult& result) {
    const auto count = static_cast<int>(result.servers.size());
    values.SetServers(result.servers);
    // A worker that moves its slot on meanwhile is harmless: every reader clamps the index.
    for (auto& index : slotServer)
        if (index.load() >= count) index.store(0);
    values.m_BaseDir = result.baseDir;
}
