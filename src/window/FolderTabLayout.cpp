/*
 * Lays the folder tabs out as overlapping trapezoids from measured text widths. It also tests
 * points against them, steps to the next tab and plans one paint's drawing order and base line.
 */
#include "window/FolderTabLayout.h"

// Splits on '\n' only: an empty string gives one empty text, and a trailing newline gives an empty
// last text.
std::vector<std::string> FolderTabLayout::SplitTexts(const std::string& lines) {
    std::vector<std::string> texts;
    size_t start = 0;
    for (;;) {
        const size_t end = lines.find('\n', start);
        texts.push_back(lines.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) return texts;
        start = end + 1;
    }
}

FolderTabLayout::FolderTabLayout(const std::vector<std::string>& texts, const std::vector<int>& textWidths, int height) {
    int x = 0;
    for (size_t i = 0; i < texts.size(); ++i) {
        TabShape tab;
        tab.text = texts[i];
        tab.left = x;
        tab.top = 0;
        // A tab without a measured width is 20 pixels wide.
        tab.right = x + (i < textWidths.size() ? textWidths[i] : 0) + 20;
        tab.bottom = height;
        tab.corners = {TabPoint{tab.left, tab.top}, TabPoint{tab.left + 8, tab.bottom},
                       TabPoint{tab.right - 9, tab.bottom}, TabPoint{tab.right - 1, tab.top}};
        // The next tab starts 8 pixels before this one's right edge: with text widths 40 and 50,
        // the tabs span 0 to 60 and 52 to 122.
        x += tab.right - tab.left - 8;
        tabs.push_back(tab);
    }
}

int FolderTabLayout::DesiredWidth() const { return tabs.empty() ? 0 : tabs.back().right; }

// The trapezoid's slanted sides move in by 8 pixels from top to bottom; a point belongs to a
// tab when it lies between them (left edge included, right edge excluded).
int FolderTabLayout::HitTest(int x, int y) const {
    for (size_t i = 0; i < tabs.size(); ++i) {
        const TabShape& tab = tabs[i];
        const int height = tab.bottom - tab.top;
        if (height <= 0 || y < tab.top || y >= tab.bottom) continue;
        // This uses integer division: in a tab 20 pixels high, row 10 is 8 * 10 / 20 = 4 pixels in
        // on each side.
        const int inset = 8 * (y - tab.top) / height;
        if (x >= tab.left + inset && x < tab.right - 1 - inset) return static_cast<int>(i);
    }
    return -1;
}

int FolderTabLayout::Next(int current) const {
    if (tabs.empty()) return -1;
    // Any current at or past the last index wraps to 0, and -1 also gives 0.
    return current + 1 >= static_cast<int>(tabs.size()) ? 0 : current + 1;
}

TabPaint FolderTabLayout::PaintPlan(int current, int clientRight) const {
    TabPaint paint;
    bool reachedSelected = false;
    for (size_t i = 0; i < tabs.size(); ++i) {
        if (static_cast<int>(i) == current) {
            reachedSelected = true;
            continue;
        }
        paint.tabs.push_back(static_cast<int>(i));
        // The first tab that reaches past the client's right edge is still drawn; the loop stops
        // after it.
        if (tabs[i].right > clientRight) break;
    }
    // The selected tab is drawn last only when the loop reached it before stopping; otherwise both
    // line ends sit at clientRight.
    if (reachedSelected) {
        paint.tabs.push_back(current);
        paint.selected = current;
        paint.lineLeftEnd = tabs[current].left;
        paint.lineRightStart = tabs[current].right;
    } else {
        paint.lineLeftEnd = clientRight;
        paint.lineRightStart = clientRight;
    }
    return paint;
}
