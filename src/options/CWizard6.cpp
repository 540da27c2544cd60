#include "options/CWizard6.h"

#include "options/CWizardPageText.h"
#include "options/FirstTimeWizard.h"

// Builds the closing page: the shared icon-and-heading layout with the finish and have-fun
// paragraphs.
CWizard6::CWizard6(wxWizard* parent) : wxWizardPageSimple(parent) {
    using W = FirstTimeWizard;
    CWizardPageText(this, W::kCongratulations, {W::kFinishText, W::kHaveFunText});
}
