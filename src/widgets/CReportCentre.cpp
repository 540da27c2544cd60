/*
 * Formats a control's screen centre as text, and a null control as "-".
 */
#include "widgets/CReportCentre.h"

#include "widgets/CScreenPoints.h"

std::string ReportCentre(const wxWindow* window) { return window ? ScreenCentreText(*window) : "-"; }
