#pragma once
// The first-time wizard's closing page: what to do next. Its forward button is Finish.
// UI thread; owned by the wizard.
#include <wx/wizard.h>

class CWizard6 : public wxWizardPageSimple {
public:
    explicit CWizard6(wxWizard* parent);
};
