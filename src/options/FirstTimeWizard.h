#pragma once
// The first-time wizard without a display: its five pages' titles, texts and buttons, whether it
// may open, the genre boxes and Keywords of the group-selection page, and Finish.
//
// The pages: a welcome, the news server (ServerDetection), the download of the group list (the
// groups page's retrieval), the choice of groups (the groups panel, filtered by the Keywords)
// and a closing page. The pages write no settings themselves; Finish hands the found server
// and the base download directory to the settings (ApplyWizardResult), which are then saved at
// once (OptionsCommands::FinishWizard). The subscribed groups are merged each time the selection page is left forward, as
// the groups page's OK does, and stay when the wizard is cancelled afterwards.
//
// UI thread only.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "options/OptionsSheet.h"
#include "store/Newsserver.h"

class FirstTimeWizard {
public:
    enum Page { kWelcomePage, kServerPage, kListPage, kSelectPage, kFinishPage, kPageCount };

    // "Wizard", "Newsserver", "Newsgroups List", "Select Newsgroups", "Finish".
    static const char* PageTitle(int page);

    // The wizard's buttons a page asks for when it is shown; nullopt: the page leaves them as
    // the page before it left them.
    struct Buttons {
        bool back = false;
        bool next = false;
        bool finish = false;
    };
    static std::optional<Buttons> ButtonsOnShow(int page);
    // The group-list page while its retrieval runs: neither Back nor Next.
    static constexpr Buttons kRetrievingButtons{false, false, false};
    // ... and when it has ended.
    static constexpr Buttons kRetrievedButtons{true, true, false};

    // Page 1.
    static constexpr const char* kWelcome = "Welcome to Morlavintex!";
    static constexpr const char* kWelcomeText =
        "This is a first-time wizard to help you configure Morlavintex and setup the newsgroups you whish to "
        "download from.";
    static constexpr const char* kWelcomeSearchText =
        "First we are going to look for a news server.\nMorlavintex will try to do this automatically.\nIf it "
        "can't be found you can enter one manually.\nYour newsserver will be provided by your Internet provider.";
    static constexpr const char* kClickNext = "Click next to continue.";
    // Page 2.
    static constexpr const char* kAutoSearchText =
        "Click on the 'Auto Search' button to let Morlavintex try and find a newsserver.";
    static constexpr const char* kManualText =
        "If the autosearch feature couldn't find a newsserver for you, you can specify a newsserver here. ";
    static constexpr const char* kAutoSearchButton = "Auto Search!";
    static constexpr const char* kServerLabel = "Newsserver:";
    static constexpr const char* kStatusLabel = "Status:";
    static constexpr const char* kUserLabel = "Username";
    static constexpr const char* kPasswordLabel = "Password";
    static constexpr const char* kSslLabel = "SSL";
    // Page 3.
    static constexpr const char* kListText =
        "Morlavintex needs to download the list of newsgroups on\nthe newsserver. Note that this may take a few "
        "minutes.";
    static constexpr const char* kScanButton = "Scan newsgroups";
    // Page 4.
    static constexpr const char* kBaseDirLabel = "Base download directory:";
    static constexpr const char* kBrowseButton = "Browse...";
    static constexpr const char* kGenresText = "Select genres below or type in keywords separated by a space.";
    static constexpr const char* kKeywordsLabel = "Keywords:";
    static constexpr const char* kSelectText = "Select the newsgroups checked you whish to download from:";
    // Page 5.
    static constexpr const char* kCongratulations = "Congratulations!";
    static constexpr const char* kFinishText =
        "You are now ready to start scanning a newsgroup and download the files you want.\n\nSelect a newsgroup "
        "from the main window and click on 'Scan'.\nThe newsgroup will be scanned (this may take a while the "
        "first time)\nand a list with articles will appear.";
    static constexpr const char* kHaveFunText =
        "You can select the files you whish to grab and click on the 'Grab' button.\n\nYou can view the grabbed "
        "files by clicking on the 'Browse' button which\nwill show you the folder with the files.\n\nHave fun!";

    // The genre boxes of page 4, in their order, and the keyword each stands for.
    struct Genre {
        const char* label;
        const char* keyword;
    };
    static constexpr std::array<Genre, 5> kGenres = {{
        {"Erotica", "binaries.erotica"},
        {"Games", "binaries.games"},
        {"Movies", "binaries.movies"},
        {"Music (MP3)", "binaries.mp3"},
        {"Software", "binaries.software"},
    }};
    // What page 4 opens with.
    static constexpr const char* kOpeningKeywords = "binaries";

    // Page 4 shown: the first time the Keywords hold kOpeningKeywords; later showings keep what
    // the user left there. Returns the Keywords text.
    const std::string& ShowSelectPage();
    // A genre box was clicked (`ticked`: its new state). Ticking adds the genre's keyword to the
    // Keywords, unticking takes it out; the opening "binaries" alone gives way to the first
    // genre. Returns the new Keywords text.
    const std::string& SetGenre(int genre, bool ticked);
    // The user typed into the Keywords box.
    void SetKeywords(const std::string& text);
    const std::string& Keywords() const { return keywords; }
    bool GenreTicked(int genre) const;
    // The words of the Keywords text: the list shows the groups whose names hold any of them
    // (all groups when there is none).
    std::vector<std::string> FilterWords() const;

private:
    std::string keywords;
    std::array<bool, kGenres.size()> genres{};
    bool selectPageShown = false;
};

// What Finish takes over.
struct WizardResult {
    std::vector<Newsserver> servers;  // the server page's recorded server (at most one)
    std::string baseDir;              // the selection page's base download directory
};

// Finish: the found servers replace the active ones (the disabled ones stay); every slot whose
// server index is past the new list starts again at 0; the base download directory becomes the
// page's (which the page fills with the current one when it opens). The subscribed groups were
// merged when the selection page was left. Saving is the caller's (OptionsCommands::FinishWizard).
void ApplyWizardResult(OptionValues& values, SlotServerIndexes& slotServer, const WizardResult& result);
