// The size-macro picker: what it offers, and what the caller reads after each way of closing it.
#include "generator/ui/app/frmSelectFileTag.h"

#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

// Works the size-macro picker as a user would, with clicks and keys on its list and buttons, and
// needs no fixture, as the tests read nothing but the dialog. Selecting an entry fills the
// description box; the way the dialog is closed decides whether SelectedTag holds the entry or
// stays empty. Callers read SelectedTag from the dialog object after it has closed, so the last
// test does the same.
TEST(frmSelectFileTag, OffersTheFourMacrosWithNothingSelected)
{
    frmSelectFileTag dialog;
    EXPECT_EQ(dialog.windowTitle(), "Kavo");
    ASSERT_EQ(dialog.lstFileTags->count(), 4);
    const QStringList expected = {"{$CappedDefinedSize}", "{$DefinedSize}", "{$Precision}", "{$NumericScale}"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(dialog.lstFileTags->item(i)->text(), expected[i]);
    EXPECT_TRUE(dialog.lstFileTags->selectedItems().isEmpty());
    EXPECT_TRUE(dialog.txtDesc->toPlainText().isEmpty());
    EXPECT_TRUE(dialog.txtDesc->isReadOnly());
}

TEST(frmSelectFileTag, SelectingAnEntryDescribesIt)
{
    frmSelectFileTag dialog;
    dialog.show();
    QListWidget &list = *dialog.lstFileTags;
    // visualItemRect() gives viewport coordinates, so the click is sent to the viewport and not to
    // the list. Row 3 is the last entry, {$NumericScale}.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(list.item(3)).center());
    EXPECT_EQ(dialog.txtDesc->toPlainText(), "The number of decimal places allowable in a numeric or decimal field.");
    // Up moves from row 3 to row 2, {$Precision}, and shows that the description follows the
    // keyboard as well as the mouse.
    QTest::keyClick(&list, Qt::Key_Up);
    EXPECT_EQ(dialog.txtDesc->toPlainText(), "The number of digits in a numeric field.");
}

TEST(frmSelectFileTag, WhatTheCallerReadsAfterClosing)
{
    enum class Close { OkButton, DoubleClick, CancelButton, Escape };
    // A selectRow of -1 leaves the list untouched; tag is what SelectedTag must hold once the
    // dialog is closed.
    struct Case { const char *name; int selectRow; Close close; const char *tag; };
    const Case cases[] = {
        {"OK with the first entry", 0, Close::OkButton, "{$CappedDefinedSize}"},
        {"double-click on an entry", 2, Close::DoubleClick, "{$Precision}"},
        {"OK with nothing selected", -1, Close::OkButton, ""},
        {"Cancel after selecting", 1, Close::CancelButton, ""},
        {"Esc after selecting", 1, Close::Escape, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        frmSelectFileTag dialog;
        dialog.show();
        QListWidget &list = *dialog.lstFileTags;
        if (c.selectRow >= 0)
            list.setCurrentRow(c.selectRow);
        switch (c.close) {
        case Close::OkButton: dialog.btnOK->click(); break;
        case Close::CancelButton: dialog.btnCancel->click(); break;
        case Close::Escape: QTest::keyClick(&dialog, Qt::Key_Escape); break;
        case Close::DoubleClick: {
            // No button is pressed in this case: the double-click on row 2 has to accept the entry
            // and close the dialog by itself.
            const QPoint at = list.visualItemRect(list.item(c.selectRow)).center();
            QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, at);
            break;
        }
        }
        EXPECT_FALSE(dialog.isVisible());
        // Selecting alone must not reach the caller: in the Cancel and Esc cases row 1 is
        // selected, yet the tag is empty and not {$DefinedSize}.
        EXPECT_EQ(dialog.SelectedTag, QString::fromUtf8(c.tag));
    }
}
