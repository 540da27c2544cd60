/*
 * Builds the welcome page: the shared icon-and-heading layout with the welcome, search and
 * click-Next paragraphs.
 */
#include "options/CWizard1.h"

#include "options/CWizardPageText.h"
#include "options/FirstTimeWizard.h"

CWizard1::CWizard1(wxWizard* parent) : wxWizardPageSimple(parent) {
    using W = FirstTimeWizard;
    CWizardPageText(this, W::kWelcome, {W::kWelcomeText, W::kWelcomeSearchText, W::kClickNext});
}
