#include "widgets/CScreenPoints.h"

std::string ScreenPointText(const wxPoint& point) { return std::to_string(point.x) + " " + std::to_string(point.y); }

std::string ScreenCentreText(const wxWindow& window) {
    const wxRect rect = window.GetScreenRect();
    return ScreenPointText(wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2));
}
