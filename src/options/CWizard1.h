#pragma once
// The first-time wizard's welcome page: the program's icon and what the wizard will do.
// UI thread; owned by the wizard.
#include <wx/wizard.h>

class CWizard1 : public wxWizardPageSimple {
public:
    explicit CWizard1(wxWizard* parent);
};
