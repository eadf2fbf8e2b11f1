// The library's about box: version and build from the library's own numbers, credits shown on
// request, the two links opened through the desktop, and the grid pane and combo box showing it.
#include "delvane/grid/dvGridPane.h"
#include "delvane/grid/frmAbout.h"
#include "delvane/grid/qfSimpleCombo.h"
#include "delvane/model/dvDelvane.h"
#include "platform/forms/Screenshot.h"
#include "tests/support/TestSeams.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

TEST(DelvaneAboutBox, ShowsVersionCreditsAndOpensItsLinks)
{
    // Declared ahead of the clicks so that what the two link labels start is collected in
    // started(), in click order.
    RecordingStarter starter;
    delvane::frmAbout box;
    box.show();
    EXPECT_EQ(box.windowTitle(), "Quenfor Delvane");
    EXPECT_EQ(box.lblVersion->text(), QString("Version %1.%2, Build %3")
                                          .arg(dvDelvane::VersionMajor)
                                          .arg(dvDelvane::VersionMinor)
                                          .arg(dvDelvane::VersionRevision));
    EXPECT_EQ(box.lblVer->text(), QString("Version %1.%2").arg(dvDelvane::VersionMajor).arg(dvDelvane::VersionMinor));
    // isVisible() is also false for a child of a hidden window, so the credits checks mean
    // something only because show() ran first.
    EXPECT_FALSE(box.lstCredits->isVisible());
    EXPECT_EQ(box.lstCredits->count(), 15);
    box.cmdCredits->click();
    EXPECT_TRUE(box.lstCredits->isVisible());
    screenshotIfAsked(box, "delvane_about");
    // The same button toggles: the first click showed the list, this one hides it again.
    box.cmdCredits->click();
    EXPECT_FALSE(box.lstCredits->isVisible());
    QTest::mouseClick(box.lblSupport, Qt::LeftButton);
    QTest::mouseClick(box.lblWeb, Qt::LeftButton);
    // ASSERT rather than EXPECT: with fewer than two entries, the indexing below would run past
    // the end.
    ASSERT_EQ(starter.started().size(), 2);
    EXPECT_EQ(starter.started()[0],
              QString("open:mailto:%1?subject=Delvane Support").arg(delvane::kDelvaneSupportAddress));
    EXPECT_TRUE(starter.started()[1].endsWith("delvane.htm"));
    box.cmdClose->click();
    EXPECT_FALSE(box.isVisible());
}

TEST(DelvaneAboutBox, ThePaneAndTheComboShowItModally)
{
    QStringList shown;
    // The lambda holds shown by reference, so shown is declared first and outlives modal.
    ScriptedModal modal([&](QDialog &d) {
        shown << d.windowTitle();
        return 0;
    });
    dvGridPane pane;
    pane.AboutBox();
    delvane::qfSimpleCombo combo;
    combo.AboutBox();
    // One title per AboutBox() call; a dialog that is missing or shown twice changes the list's
    // length and fails here.
    EXPECT_EQ(shown, QStringList({"Quenfor Delvane", "Quenfor Delvane"}));
}
