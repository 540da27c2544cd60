#pragma once
// The geometry of the folder tabs at the left end of the status bar ("List", "Queue", "Log"):
// trapezoids hanging from a base line, wide at the top and narrow at the bottom, each
// overlapping its neighbour by 8 pixels. The window measures the texts; this lays them out and
// answers which tab a click hit.
#include <array>
#include <string>
#include <vector>

struct TabPoint {
    int x = 0;
    int y = 0;
};

struct TabShape {
    std::string text;
    int left = 0, top = 0, right = 0, bottom = 0;
    // (left, top), (left + 8, bottom), (right - 9, bottom), (right - 1, top)
    std::array<TabPoint, 4> corners{};
};

// What one paint of the strip draws: the tabs in drawing order (the unselected ones left to
// right, the selected one last, over its neighbours) and the base line along the top, which
// leaves out the selected tab's top edge.
struct TabPaint {
    std::vector<int> tabs;    // indexes, in drawing order
    int selected = -1;        // the selected tab when it is drawn (the last of `tabs`), else -1
    // The base line: from 0 to lineLeftEnd, and from lineRightStart to the client's right edge.
    int lineLeftEnd = 0;
    int lineRightStart = 0;
};

class FolderTabLayout {
public:
    // The tab texts, one per line ("  List  \n Queue \n Log ").
    static std::vector<std::string> SplitTexts(const std::string& lines);

    // Lays the tabs out from x = 0: each is its text's width plus 20 pixels wide and `height`
    // high. `textWidths` holds the measured width of each text.
    explicit FolderTabLayout(const std::vector<std::string>& texts, const std::vector<int>& textWidths, int height);

    const std::vector<TabShape>& Tabs() const { return tabs; }
    // The right edge of the last tab: the width the strip needs.
    int DesiredWidth() const;
    // The first tab whose trapezoid holds the point, or -1.
    int HitTest(int x, int y) const;
    // The tab after `current`, wrapping from the last to the first.
    int Next(int current) const;
    // The paint of a strip `clientRight` pixels wide with tab `current` selected. Tabs past a
    // tab that reaches beyond the right edge are not drawn; nor is the selected tab then, when
    // it lies among them, and the base line runs whole.
    TabPaint PaintPlan(int current, int clientRight) const;

private:
    std::vector<TabShape> tabs;
};
