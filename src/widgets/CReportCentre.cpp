#include "widgets/CReportCentre.h"

std::string ReportCentre(const wxWindow* window) {
    if (!window) return "-";
    const wxPoint point = window->GetScreenRect().GetPosition() + window->GetSize() / 2;
    return std::to_string(point.x) + " " + std::to_string(point.y);
}
