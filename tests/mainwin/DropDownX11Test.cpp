// On a real X display (Xvfb without a window manager, the xcb platform) the palette drop-down of
// the main window draws its rows. The test runs itself again under xvfb-run; it is skipped where
// Xvfb is missing.

#include "mainwin/Main.h"

#include "tests/GuiTest.h"
#include "tests/XvfbChild.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

#include <map>

using namespace tf;
using tf::test::WaitUntil;

namespace {

// The part run on the X display: opens "Convert from" and reads the screen where its list lies.
void checkDropDownOnTheDisplay() {
    Main main;
    main.Show();
    ASSERT_TRUE(WaitUntil([&] { return main.cD0Frm.ListCount() > 1 && main.cD0Frm.ListIndex() >= 0; }, 20000));
    auto* combo = static_cast<QComboBox*>(main.cD0Frm.widget());
    combo->showPopup();
    QWidget* popup = combo->view()->window();
    ASSERT_TRUE(WaitUntil([&] { return popup->isVisible(); }, 5000));
    QTest::qWait(500);
    const QRect r = popup->geometry();
    // What the X server shows there: one read of the screen (the root window).
    const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0, r.x(), r.y(), r.width(), r.height()).toImage();
    ASSERT_FALSE(shot.isNull());
    std::map<QRgb, int> colours;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) ++colours[shot.pixel(x, y) & 0xFFFFFF];
    int most = 0;
    for (const auto& [c, n] : colours) most = std::max(most, n);
    const int all = shot.width() * shot.height();
    EXPECT_GE(colours.size(), 3u) << "the rows' text, the selected row and the background";
    EXPECT_LT(most, all * 95 / 100) << "not one colour";
    const int rows = combo->count();
    EXPECT_GT(r.height(), rows > 1 ? 20 : 0);
    combo->hidePopup();
}

} // namespace

TEST(DropDownOnX11, ThePaletteDropDownDrawsItsRows) {
    if (test::IsXvfbChild())
        checkDropDownOnTheDisplay();
    else
        test::RunInXvfbChild("DropDownOnX11.ThePaletteDropDownDrawsItsRows");
}
