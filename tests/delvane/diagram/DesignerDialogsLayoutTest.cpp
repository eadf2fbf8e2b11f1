// The designer's dialogs as a user sees them: the Add Tables dialog listing long table names and
// the join properties dialog of tables with short, long and very long names. Both keep one size;
// every control lies inside the window, none over another, and each caption shows whole.
#include "delvane/diagram/dvDiagramPane.h"
#include "delvane/diagram/frmJoinProp.h"
#include "delvane/diagram/frmTables.h"
#include "delvane/model/dvDelvane.h"
#include "delvane/model/dvRelationship.h"
#include "delvane/sql/dvSQLPane.h"
#include "platform/forms/Screenshot.h"
#include "tests/support/SqliteFile.h"
#include "tests/support/TestSeams.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Showing a dialog queues layout requests and repaints, and handling these can queue more, so four
// rounds of processEvents let the geometry settle before it is measured. For a dialog already on
// show, as in the tab loop below, the call just lets pending events run.
void showDialog(QDialog &dialog)
{
    dialog.show();
    for (int i = 0; i < 4; ++i)
        QApplication::processEvents();
}

// The controls of the dialog that overlap or stick out of their parent, by name.
QStringList misplacedControls(QDialog &dialog, const QList<QWidget *> &controls)
{
    QStringList misplaced;
    for (QWidget *control : controls) {
        // Callers may pass controls that share one place but are not on show together, such as
        // lists behind different tabs. A hidden one is left out so that it does not count as an
        // overlap.
        if (!control->isVisible())
            continue;
        // geometry() is in the parent's coordinates, so a control inside a frame is measured
        // against the frame, not against the window.
        if (!control->parentWidget()->rect().contains(control->geometry()))
            misplaced << control->objectName() + " outside";
        // Rectangles can be compared directly when both controls have the same parent. The pointer
        // comparison keeps one of the two orders of a pair, so an overlap is reported once.
        for (QWidget *other : controls)
            if (other != control && other->isVisible() && other->parentWidget() == control->parentWidget()
                && control < other && control->geometry().intersects(other->geometry()))
                misplaced << control->objectName() + " over " + other->objectName();
    }
    // A window of fixed size has equal minimum and maximum sizes. Otherwise the list gets an entry
    // even when the controls lie well, so comparing it with an empty list covers the window too.
    if (dialog.minimumSize() != dialog.maximumSize())
        misplaced << "the window changes size";
    return misplaced;
}

// A check box shows its whole caption when the caption needs no more room than the box has.
bool showsWholeCaption(const QCheckBox *box)
{
    // The size hint of a check box counts the tick mark and the gap beside it as well as the text.
    return box->sizeHint().width() <= box->width();
}

} // namespace

// The dialog is modal, so the checks run in the callback given to ScriptedModal while ShowTables
// is under way. The count in shown proves at the end that the callback ran; without it a dialog
// that never opened would pass.
TEST(DesignerDialogsLayout, AddTablesShowsItsControlsAndTabsWhole)
{
    // Locals are destroyed in reverse order, so the designer is gone before the directory and the
    // database file in it are deleted.
    QTemporaryDir dir;
    const QString cs = sqliteFile(dir.filePath("long.db"),
                                  {"CREATE TABLE customer_order_line_items_archived_before_migration (id INTEGER PRIMARY KEY)",
                                   "CREATE TABLE genre (id INTEGER PRIMARY KEY)",
                                   "CREATE VIEW customer_order_line_items_archived_view AS SELECT * FROM genre"});
    dvDelvane designer;
    dvSQLPane sql;
    designer.setSQLPane(&sql);
    designer.Connect(cs);
    int shown = 0;
    ScriptedModal modal([&](QDialog &dialog) {
        ++shown;
        auto &form = static_cast<frmTables &>(dialog);
        showDialog(form);
        // misplacedControls reports object names, so the controls get readable ones before the
        // first check.
        form.tabTables->setObjectName("tabs");
        form.cmdAddClose->setObjectName("Add");
        form.cmdClose->setObjectName("Close");
        for (int i = 0; i < 3; ++i)
            form.lstTables[i]->setObjectName(QStringLiteral("list %1").arg(i));
        for (int tab = 0; tab < 3; ++tab) {
            SCOPED_TRACE(form.tabTables->tabText(tab).toStdString());
            QTest::mouseClick(form.tabTables, Qt::LeftButton, {}, form.tabTables->tabRect(tab).center());
            showDialog(form);
            EXPECT_EQ(form.tabTables->currentIndex(), tab);
            screenshotIfAsked(form, QStringLiteral("add-tables-tab-%1").arg(tab));
            EXPECT_EQ(misplacedControls(form, {form.tabTables, form.lstTables[0], form.lstTables[1], form.lstTables[2],
                                               form.cmdAddClose, form.cmdClose}),
                      QStringList());
            // Every tab shows its caption whole, inside the tab bar.
            for (int t = 0; t < form.tabTables->count(); ++t) {
                EXPECT_TRUE(form.tabTables->rect().contains(form.tabTables->tabRect(t))) << t;
                // An ampersand in a tab's text marks its shortcut letter and is not drawn, so it
                // is taken out before the text is measured.
                EXPECT_GE(form.tabTables->tabRect(t).width(),
                          form.tabTables->fontMetrics().horizontalAdvance(form.tabTables->tabText(t).remove('&')))
                    << t;
            }
        }
        // A name longer than the list is wide can be scrolled into view.
        EXPECT_TRUE(form.lstTables[2]->horizontalScrollBar()->isVisible());
        QTest::keyClick(&form, Qt::Key_Escape);
        return form.result();
    });
    designer.ShowTables();
    EXPECT_EQ(shown, 1);
}

TEST(DesignerDialogsLayout, JoinPropertiesShowsTheTablesNamesWhole)
{
    // The name has 141 characters. Its start "reporting" and its end "_end" are what the elided
    // case looks for in the shortened caption.
    const QString veryLong = QStringLiteral("reporting_warehouse_") + QString(50, QLatin1Char('x')) + QStringLiteral(".")
                             + QStringLiteral("customer_order_line_items_") + QString(40, QLatin1Char('y')) + QStringLiteral("_end");
    const struct Case
    {
        const char *name;
        QString source, target;
        bool wider;  // the window is wider than designed
        bool elided; // the target's caption is shortened in the middle
    } cases[] = {
        {"short names", "customers", "orders", false, false},
        {"a long name", "customers", "customer_order_line_items_archived_before_migration", true, false},
        {"a name wider than the screen", "customers", veryLong, true, true},
        {"names with an ampersand", "R&D", "P&L_2026", false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        dvDelvane designer;
        dvDiagramPane pane;
        pane.resize(800, 400);
        designer.setDiagramPane(&pane);
        dvEntity *source = designer.AddTable(c.source);
        dvEntity *target = designer.AddTable(c.target);
        ASSERT_TRUE(source && target);
        for (dvEntity *e : {source, target})
            for (const char *column : {"*", "id", "customer_id"})
                e->Items()->Add(Variant(column), Variant(column));
        dvRelationship *join = source->Relationships()->Add(target);
        join->setSourceItemIndex(Variant("id"));
        join->setTargetItemIndex(Variant("customer_id"));
        int shown = 0;
        ScriptedModal modal([&](QDialog &dialog) {
            ++shown;
            auto &form = static_cast<frmJoinProp &>(dialog);
            showDialog(form);
            screenshotIfAsked(form, QStringLiteral("join-properties-") + QString::fromLatin1(c.name).replace(' ', '-'));
            form.Frame1->setObjectName("frame");
            form.chkLeft->setObjectName("left");
            form.chkRight->setObjectName("right");
            form.cmdAccept->setObjectName("Accept");
            form.cmdCancel->setObjectName("Cancel");
            EXPECT_EQ(misplacedControls(form, {form.Frame1, form.chkLeft, form.chkRight, form.cmdAccept, form.cmdCancel}),
                      QStringList());
            // The design is in twips, 15 to a pixel, so the designed width is 4995 / 15 = 333
            // pixels.
            EXPECT_EQ(form.width() > 4995 / 15, c.wider) << form.width();
            EXPECT_LE(form.frameGeometry().width(), form.screen()->availableGeometry().width());
            // The buttons stay at the right edge as designed.
            EXPECT_EQ(form.width() - form.cmdCancel->x() - form.cmdCancel->width(), 4995 / 15 - (3600 + 1275) / 15);
            const QString leftCaption = QStringLiteral("Include all rows from ") + c.target;
            // The left box names the join's target and the right box its source. The tool tip
            // holds the full name with a plain ampersand, even where the caption is shortened.
            EXPECT_EQ(form.chkLeft->toolTip(), leftCaption);
            EXPECT_EQ(form.chkRight->toolTip(), QStringLiteral("Include all rows from ") + c.source);
            EXPECT_TRUE(showsWholeCaption(form.chkLeft)) << form.chkLeft->width();
            EXPECT_TRUE(showsWholeCaption(form.chkRight));
            if (c.elided) {
                EXPECT_NE(form.chkLeft->text(), leftCaption);
                EXPECT_TRUE(form.chkLeft->text().startsWith(QStringLiteral("Include all rows from reporting")))
                    << form.chkLeft->text().toStdString();
                EXPECT_TRUE(form.chkLeft->text().endsWith(QStringLiteral("_end"))) << form.chkLeft->text().toStdString();
            } else {
                // An "&" of a table's name is shown, not taken for a shortcut key.
                EXPECT_EQ(form.chkLeft->text(), QString(leftCaption).replace('&', QStringLiteral("&&")));
            }
            // For the source "R&D" the text is "Include all rows from R&&D", which Qt draws with
            // one ampersand.
            EXPECT_EQ(form.chkRight->text(), QString(QStringLiteral("Include all rows from ") + c.source).replace('&', QStringLiteral("&&")));
            QTest::keyClick(&form, Qt::Key_Escape);
            return form.result();
        });
        EXPECT_FALSE(designer.ShowJoinProperties(join));
        EXPECT_EQ(shown, 1);
    }
}
