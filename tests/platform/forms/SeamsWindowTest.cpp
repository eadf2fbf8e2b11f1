// The help file, picture buttons and window screenshots.
#include "platform/forms/HelpViewer.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/PictureButton.h"
#include "platform/forms/Screenshot.h"
#include "tests/support/TestSeams.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

// Runs the help file opener, the picture button, the screenshot writer and the message box against
// real temporary files and widgets. Some help tests replace the messages and the program starter
// with recording objects, while another puts its own xdg-open first on the PATH and waits for the
// outcome. The message box tests take the presenter away so that a real box appears, and a timer
// queued beforehand reads the box and presses its button. The topic resolver, the PATH and the
// presenter outlive a single test, so a test that changes one puts it back.
TEST(HelpFile, OpensAnInstalledFileWithTheDesktopAndNamesAMissingOne)
{
    QTemporaryDir dir;
    const QString present = dir.filePath("KavoTool.chm");
    QFile file(present);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QString missing = dir.filePath("Missing.chm");

    ScriptedMessages messages;
    RecordingStarter starter;
    EXPECT_TRUE(ShowHelpFile(present, 1600));
    EXPECT_EQ(lastHelpContext(), 1600);
    EXPECT_EQ(starter.started(), QStringList{"open:" + present});
    EXPECT_TRUE(messages.messages().isEmpty());

    EXPECT_FALSE(ShowHelpFile(missing, 10000));
    EXPECT_EQ(messages.lastPrompt(), missingHelpFileMessage(missing));
    EXPECT_TRUE(messages.lastPrompt().contains(missing));

    // The file exists this time, so the refusal comes from the starter and the message differs
    // from the one for a missing file.
    starter.failNext();
    EXPECT_FALSE(ShowHelpFile(present, 1));
    EXPECT_EQ(messages.lastPrompt(), helpFileNotOpenedMessage(present));
    // Two entries, not three: the first opening and the refused one. The missing file was reported
    // without reaching the starter.
    EXPECT_EQ(starter.started().size(), 2); // the refused attempt is recorded too
}

TEST(HelpFile, AContextOpensItsTopicPageAndFallsBackToTheHelpFile)
{
    QTemporaryDir dir;
    const QString book = dir.filePath("Book.htm");
    const QString topic = dir.filePath("Book/tables.htm");
    ASSERT_TRUE(QDir(dir.path()).mkpath("Book"));
    for (const QString &path : {book, topic}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // Three outcomes: 1600 gives a page that exists, 1700 a page that is not on disk, and other
    // contexts an empty path.
    setHelpTopicResolver([](const QString &helpFile, int context) {
        const QString folder = QFileInfo(helpFile).path();
        if (context == 1600)
            return folder + "/Book/tables.htm";
        return context == 1700 ? folder + "/Book/missing.htm" : QString();
    });
    // Resets in a destructor, so the resolver is also removed when a failed ASSERT leaves the test
    // early.
    struct ResetResolver { ~ResetResolver() { setHelpTopicResolver({}); } } reset;

    ScriptedMessages messages;
    RecordingStarter starter;
    struct Case { int context; QString opened; };
    const Case cases[] = {{1600, topic}, {1700, book}, {1, book}};
    for (const Case &c : cases)
        EXPECT_TRUE(ShowHelpFile(book, c.context));
    EXPECT_EQ(starter.started(), (QStringList{"open:" + topic, "open:" + book, "open:" + book}));

    // The topic page alone does not make a help file: a missing book is still reported.
    EXPECT_FALSE(ShowHelpFile(dir.filePath("Other.htm"), 1600));
    // The resolver looks at the folder alone, so for Other.htm it would still give the existing
    // tables.htm. The refusal comes from the book.
    EXPECT_EQ(messages.lastPrompt(), missingHelpFileMessage(dir.filePath("Other.htm")));
}

TEST(PictureButton, ShowsAPictureWithAToolTipAndNoText)
{
    PictureButton button("Generate", "Generate the code");
    // With no text on the button, the icon and the tool tip are what tell the user its purpose.
    EXPECT_TRUE(button.text().isEmpty());
    EXPECT_EQ(button.toolTip(), "Generate the code");
    EXPECT_FALSE(button.icon().isNull());
}

TEST(Screenshot, RendersAWidgetToAPng)
{
    QTemporaryDir dir;
    PictureButton button("Help", "Help");
    button.setPictureCaption("Help");
    button.resize(120, 40);
    const QString path = dir.filePath("button.png");
    ASSERT_TRUE(saveScreenshot(button, path));
    // The picture is measured in device pixels: at a ratio of 2 the 120 by 40 button gives 240 by
    // 80.
    EXPECT_EQ(QImage(path).size(), QSize(120, 40) * button.devicePixelRatio());
}

TEST(HelpFile, ADesktopWithoutAProgramForTheFileGetsAMessageNamingIt)
{
    QTemporaryDir dir;
    // The space in the name shows later whether the path reaches the opener as one argument.
    const QString book = dir.filePath("Kavo Tool.htm");
    QFile file(book);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // The desktop's opener, as it behaves without a program for HTML (exit code 3) and with one.
    const QString opener = dir.filePath("bin/xdg-open");
    ASSERT_TRUE(QDir(dir.path()).mkpath("bin"));
    // Replaces the script as a whole and closes it before it is run. An ASSERT in here leaves just
    // the lambda, which must therefore return nothing.
    auto writeOpener = [&](const QByteArray &body) {
        QFile script(opener);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
        script.write("#!/bin/sh\n" + body);
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    };
    const QByteArray path = qgetenv("PATH");
    // The test's folder goes first, so its xdg-open is found before an installed one.
    qputenv("PATH", QFile::encodeName(dir.filePath("bin")) + ":" + path);
    struct RestorePath { QByteArray path; ~RestorePath() { qputenv("PATH", path); } } restore{path};

    ScriptedMessages messages;
    writeOpener("exit 3\n");
    // True means here that the opener was started. Its exit code 3 arrives later as a message, so
    // the next line waits while events run.
    EXPECT_TRUE(ShowHelpFile(book, 1));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !messages.messages().isEmpty(); }));
    EXPECT_EQ(messages.lastPrompt(), helpFileNotOpenedMessage(book));
    EXPECT_TRUE(messages.lastPrompt().endsWith(book));

    messages.clear();
    const QString log = dir.filePath("opened.txt");
    // printf adds no line end, so the log holds exactly the argument and can be compared with the
    // path.
    writeOpener("printf '%s' \"$1\" > '" + QFile::encodeName(log) + "'\n");
    EXPECT_TRUE(ShowHelpFile(book, 1));
    // A new QFileInfo for each check, because an existing one may keep the size it read first.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo(log).size() > 0; }));
    QFile opened(log);
    ASSERT_TRUE(opened.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromLocal8Bit(opened.readAll()), book);
    // A refusal after it is the only message: the opener that showed the file reported nothing.
    writeOpener("exit 4\n");
    EXPECT_TRUE(ShowHelpFile(book, 1));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !messages.messages().isEmpty(); }));
    // Leaves time for a late second message before counting.
    QTest::qWait(20);
    EXPECT_EQ(messages.messages().size(), 1);
}

TEST(MessageBoxWindow, ALongListStaysOnTheScreenScrollingWithItsButtonReachable)
{
    // Sixty template names, as the refusal of templates sharing an output file lists them.
    QStringList lines{"The following Templates have identical output filenames :", QString()};
    for (int i = 1; i <= 60; ++i)
        lines << QString("Group: Microsoft Web - ASP.NET (C#)  Template: Include - Page %1").arg(i);
    const auto previous = setMessagePresenter(nullptr);
    QRect boxGeometry, okGeometry, screenArea;
    bool scrolls = false, lastLineReached = false;
    // Queued before MsgBox, which does not return until the box is answered; the timer fires in
    // the box's own event loop.
    QTimer::singleShot(0, [&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *box = qobject_cast<QMessageBox *>(w);
            if (!box || !box->isVisible())
                continue;
            screenArea = box->screen()->availableGeometry();
            screenshotIfAsked(*box, "message-long-list");
            boxGeometry = box->frameGeometry();
            QAbstractButton *ok = box->button(QMessageBox::Ok);
            // Converted to screen coordinates, since a child's position is relative to its parent
            // and could not be compared with the screen area.
            okGeometry = QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size());
            if (auto *scroll = box->findChild<QScrollArea *>()) {
                QScrollBar *bar = scroll->verticalScrollBar();
                // A maximum above 0 means the text is taller than the visible part.
                scrolls = bar->isVisible() && bar->maximum() > 0;
                bar->setValue(bar->maximum());
                // The whole list is in the scrolling part, its last line included.
                const auto *label = qobject_cast<QLabel *>(scroll->widget());
                lastLineReached = label && label->text().endsWith("Page 60");
            }
            // Pressed last, after the measurements are copied out, because the click ends the box.
            QTest::mouseClick(ok, Qt::LeftButton);
        }
    });
    EXPECT_EQ(MsgBox(lines.join("\r\n"), vb::Information), vb::OK);
    // Put back before the ASSERT below, which could leave the test early.
    setMessagePresenter(previous);
    // The box showed on a screen with a free area (the offscreen platform has one).
    ASSERT_TRUE(screenArea.isValid()) << "no box was shown";
    EXPECT_TRUE(scrolls);
    EXPECT_TRUE(lastLineReached);
    EXPECT_LE(boxGeometry.height(), screenArea.height()) << boxGeometry.height();
    // The frame is compared, so the title bar and borders must fit on the screen too.
    EXPECT_TRUE(screenArea.contains(boxGeometry))
        << boxGeometry.x() << "," << boxGeometry.y() << " " << boxGeometry.width() << "x" << boxGeometry.height();
    EXPECT_TRUE(screenArea.contains(okGeometry)) << okGeometry.x() << "," << okGeometry.y();
}

TEST(MessageBoxWindow, ShowsANameThatLooksLikeMarkupAsTheTextItIs)
{
    // The real box, answered by a click on its button once it shows.
    const auto previous = setMessagePresenter(nullptr);
    QString shownText;
    // Starts with the wrong value, so the check below passes only if the timer really saw a box
    // set to plain text.
    Qt::TextFormat format = Qt::RichText;
    QTimer::singleShot(0, [&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible()) {
                shownText = box->text();
                format = box->textFormat();
                box->button(QMessageBox::Ok)->click();
            }
        }
    });
    EXPECT_EQ(MsgBox("The table '<b>Orders</b><img src=x>' could not be read.", vb::Information), vb::OK);
    setMessagePresenter(previous);
    EXPECT_EQ(format, Qt::PlainText);
    // The tags must come back unchanged; under Qt's automatic format this text could be taken for
    // rich text and lose them.
    EXPECT_EQ(shownText, "The table '<b>Orders</b><img src=x>' could not be read.");
}
