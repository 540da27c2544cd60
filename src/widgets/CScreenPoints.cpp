/*
 * Writes a point as its two coordinates with one space between them, so (120, 45) becomes "120
 * 45".
 */
#include "widgets/CScreenPoints.h"

#include "widgets/CWindowPoints.h"

std::string ScreenPointText(const wxPoint& point) { return std::to_string(point.x) + " " + std::to_string(point.y); }

std::string ScreenCentreText(const wxWindow& window) { return ScreenPointText(ScreenCentre(window)); }
