// The coloured tree: which items get their own colour and font, and that the
// selected item keeps the tree's look on the screen.
#include "ControlsDialog.h"
#include "shell/controls/CTreeCtrlColor.h"

#include <QTreeWidget>

using namespace shelltest;

TEST(TreeItemLook, EntriesApplyToItemsThatAreNotSelected) {
    QFont tree("DejaVu Sans");
    tree.setPixelSize(12);
    // The negative height asks for a font of 20 pixels, which the cases below expect as pixelSize.
    const LogFont serif{"DejaVu Serif", -20, 300, true, false};
    // Each entry fills only one half: an empty LogFont leaves the tree's font, and an invalid
    // QColor leaves the tree's colour.
    const Color_Font colourOnly{QColor(Qt::red), LogFont{}};
    const Color_Font fontOnly{QColor(), serif};
    struct Case {
        const char* name;
        bool selected, bold;
        const Color_Font* entry;
        QString family;
        int pixelSize, weight;
        QColor color;
    };
    // The bold state replaces only the weight, so 300 becomes Bold while family and size still
    // come from the entry. Selection drops the whole entry, font included, but the bold state
    // still counts.
    const Case cases[] = {
        {"no entry", false, false, nullptr, "DejaVu Sans", 12, QFont::Normal, QColor()},
        {"colour, no font", false, false, &colourOnly, "DejaVu Sans", 12, QFont::Normal, QColor(Qt::red)},
        {"font, colour -1", false, false, &fontOnly, "DejaVu Serif", 20, 300, QColor()},
        {"bold state wins over the entry", false, true, &fontOnly, "DejaVu Serif", 20, QFont::Bold, QColor()},
        {"selected ignores the entry", true, false, &colourOnly, "DejaVu Sans", 12, QFont::Normal, QColor()},
        {"selected keeps bold", true, true, &fontOnly, "DejaVu Sans", 12, QFont::Bold, QColor()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TreeItemLook look = DecideItemLook(tree, c.selected, c.bold, c.entry);
        EXPECT_EQ(look.font.family(), c.family);
        EXPECT_EQ(look.font.pixelSize(), c.pixelSize);
        EXPECT_EQ(look.font.weight(), c.weight);
        EXPECT_EQ(look.color, c.color);
    }
    EXPECT_TRUE(DecideItemLook(tree, false, false, &fontOnly).font.italic());
}

// The two items are filled in opposite order, font first for one and colour first for the other,
// because each setter has to keep what the other one stored.
TEST_F(ControlsFixture, TreeEntriesKeepTheOtherHalf) {
    CTreeCtrlColor& tree = CTreeCtrlColor::Attach(dlg, IDC_TREE);
    const ui::TreeItem a = tree.InsertItem("A"), b = tree.InsertItem("B");
    Color_Font e;
    // An item has no entry until one of the setters is called for it.
    EXPECT_FALSE(tree.GetItemEntry(a, &e));

    tree.SetItemFont(a, LogFont{"DejaVu Serif", 14, 0, false, true});
    ASSERT_TRUE(tree.GetItemEntry(a, &e));
    EXPECT_FALSE(e.color.isValid());
    tree.SetItemColor(a, Qt::blue);
    ASSERT_TRUE(tree.GetItemEntry(a, &e));
    EXPECT_EQ(e.color, QColor(Qt::blue));
    EXPECT_EQ(e.font.faceName, "DejaVu Serif");

    tree.SetItemColor(b, Qt::green);
    ASSERT_TRUE(tree.GetItemEntry(b, &e));
    EXPECT_TRUE(e.font.faceName.isEmpty());
    tree.SetItemFont(b, LogFont{"DejaVu Sans Mono", 0, 700, false, false});
    ASSERT_TRUE(tree.GetItemEntry(b, &e));
    EXPECT_EQ(e.color, QColor(Qt::green));

    // The platform's access to the tree still works on the taken-over control.
    EXPECT_EQ(&dlg.Tree(IDC_TREE), &tree);
    EXPECT_EQ(dlg.Tree(IDC_TREE).GetCount(), 2);
}

namespace {

// Height of the text drawn in a row: the pixel rows that hold a pixel far
// from the row's background (taken at its right end, past the text).
int InkHeight(const QImage& img, const QRect& row) {
    // Needs a row whose right end is free of text; text reaching that far would be taken for the
    // background.
    const QColor bg = img.pixelColor(row.right() - 2, row.center().y());
    int top = -1, bottom = -1;
    for (int y = row.top(); y <= row.bottom(); ++y)
        for (int x = row.left(); x < row.right() - 4; ++x) {
            const QColor p = img.pixelColor(x, y);
            // The differences of the three channels are added up. Pure red on white gives 0 + 255
            // + 255 = 510 and counts, while the faint pixels of smoothed edges mostly stay below
            // 150.
            if (std::abs(p.red() - bg.red()) + std::abs(p.green() - bg.green()) + std::abs(p.blue() - bg.blue()) > 150) {
                if (top < 0) top = y;
                bottom = y;
                // One pixel is enough for a line, so the search goes on with the next one.
                break;
            }
        }
    return top < 0 ? 0 : bottom - top + 1;
}

}  // namespace

TEST_F(ControlsFixture, SelectedItemIsDrawnByTheTreeAlone) {
    CTreeCtrlColor& tree = CTreeCtrlColor::Attach(dlg, IDC_TREE);
    auto* qt = static_cast<QTreeWidget*>(tree.Widget());
    QFont small = qt->font();
    // The tree's 10 pixels and the entry's 36 are far enough apart for the limits of 14 and 20
    // below to tell which font was drawn.
    small.setPixelSize(10);
    qt->setFont(small);
    const QColor red(255, 0, 0);
    const LogFont big{"DejaVu Sans", -36, 900, false, false};
    const ui::TreeItem plain = tree.InsertItem("WWW");
    const ui::TreeItem coloured = tree.InsertItem("WWW");
    const ui::TreeItem selected = tree.InsertItem("WWW");
    // Both items get the same colour and font, so a difference between them on the screen can come
    // only from the selection.
    for (ui::TreeItem i : {coloured, selected}) {
        tree.SetItemColor(i, red);
        tree.SetItemFont(i, big);
    }
    tree.SelectItem(selected);
    QApplication::processEvents();

    auto rowOf = [&](ui::TreeItem i) {
        // visualItemRect counts from the viewport, but the image shows the whole widget with its
        // frame, so the rectangle is moved by the viewport's position. The cast relies on a
        // TreeItem holding the pointer to the Qt item.
        return qt->visualItemRect(reinterpret_cast<QTreeWidgetItem*>(i)).translated(qt->viewport()->pos());
    };
    QImage img = qt->grab().toImage();
    EXPECT_FALSE(HasPixelNear(img, rowOf(plain), red));
    EXPECT_TRUE(HasPixelNear(img, rowOf(coloured), red));
    EXPECT_FALSE(HasPixelNear(img, rowOf(selected), red));
    EXPECT_GT(InkHeight(img, rowOf(coloured)), 20);
    EXPECT_LT(InkHeight(img, rowOf(selected)), 14);

    // Once no longer selected, the item shows its own colour and font again.
    tree.SelectItem(plain);
    QApplication::processEvents();
    img = qt->grab().toImage();
    // The entry was only ignored during the selection and not removed, so it shows again without
    // being set a second time.
    EXPECT_TRUE(HasPixelNear(img, rowOf(selected), red));
    EXPECT_GT(InkHeight(img, rowOf(selected)), 20);
}
