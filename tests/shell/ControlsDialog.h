#pragma once
// A shown dialog with one template control of each kind the shared controls
// take over, and helpers to look at what is on the screen.
#include "platform/ui/Dialog.h"

#include <QApplication>
#include <QImage>
#include <QWidget>
#include <cstdlib>
#include <gtest/gtest.h>

namespace shelltest {

enum : int { IDC_LINK = 2001, IDC_PLAIN, IDC_TREE, IDC_GRID };

inline ui::DialogTemplate ControlsTemplate() {
    ui::DialogTemplate t;
    t.resourceId = 9400;
    t.caption = QStringLiteral("Steuerelemente");
    t.cx = 260;
    t.cy = 200;
    t.controls = {
        {IDC_LINK, ui::Kind::Label, QStringLiteral("https://www.example.com"), 5, 5, 150, 10, ui::S_NOTIFY, 0},
        {IDC_PLAIN, ui::Kind::Label, QStringLiteral("https://www.example.com"), 5, 18, 150, 10, 0, 0},
        {IDC_TREE, ui::Kind::Tree, QString(), 5, 32, 120, 100, 0, 0},
        {IDC_GRID, ui::Kind::Grid, QString(), 130, 32, 120, 100, 0, 0},
    };
    return t;
}

class ControlsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dlg.Create());
        QApplication::processEvents();
    }
    void TearDown() override { dlg.DestroyWindow(); }

    ui::Dialog dlg{ControlsTemplate()};
};

// True when some pixel of the area is within a small distance of the colour.
inline bool HasPixelNear(const QImage& img, const QRect& area, const QColor& c, int tolerance = 40) {
    const QRect r = area.intersected(img.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor p = img.pixelColor(x, y);
            if (std::abs(p.red() - c.red()) + std::abs(p.green() - c.green()) + std::abs(p.blue() - c.blue()) <= tolerance)
                return true;
        }
    return false;
}

}  // namespace shelltest
