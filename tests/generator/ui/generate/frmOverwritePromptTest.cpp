/*
 * Drives the overwrite prompt as a user would and checks the answer it leaves behind. An answer is
 * a pair: the code of the button and whether it holds for all further files. The helper ask builds
 * a fresh prompt for each answer, so none is carried over from the one before. The last test
 * compares the two questions the prompt can put, about a file or a stored procedure, by their text
 * and layout.
 */
#include "generator/ui/generate/frmOverwritePrompt.h"

#include "platform/com/VbConstants.h"
#include "tests/support/TestSeams.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {
// Shows a fresh prompt for file, lets act answer it, and returns the answer.
std::pair<int, bool> ask(const QString &file, const std::function<void(frmOverwritePrompt &)> &act)
{
    // The answer is read after act has closed the prompt, which works because the prompt lives on
    // this function's stack and closing merely hides it.
    frmOverwritePrompt prompt;
    prompt.setFileName(file);
    prompt.show();
    act(prompt);
    return {prompt.ReturnCode(), prompt.ApplyToAll()};
}
} // namespace

TEST(OverwritePrompt, EachButtonGivesItsAnswer)
{
    // The button is a pointer to member because each case gets its own prompt, which does not
    // exist yet when the table is built.
    struct Case { QPushButton *frmOverwritePrompt::*button; int code; bool all; };
    const Case cases[] = {
        {&frmOverwritePrompt::cmdYes, vb::Yes, false},   {&frmOverwritePrompt::cmdYesAll, vb::Yes, true},
        {&frmOverwritePrompt::cmdNo, vb::No, false},     {&frmOverwritePrompt::cmdNoAll, vb::No, true},
        {&frmOverwritePrompt::cmdCancel, vb::Cancel, false},
    };
    for (const auto &c : cases) {
        const auto [code, all] = ask(QStringLiteral("/out/page.asp"), [&](frmOverwritePrompt &p) {
            QTest::mouseClick(p.*c.button, Qt::LeftButton);
            EXPECT_FALSE(p.isVisible());
        });
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(all, c.all);
    }
}

TEST(OverwritePrompt, EnterAnswersNoToAllEscCancelsAndTheCloseBoxLeavesNoAnswer)
{
    auto enter = ask(QStringLiteral("page.asp"), [](frmOverwritePrompt &p) {
        EXPECT_EQ(p.windowTitle(), QStringLiteral("Generate"));
        EXPECT_EQ(p.lblMessage->text(), QStringLiteral("The file page.asp already exists\r\nDo you wish to overwrite it?"));
        QTest::keyClick(&p, Qt::Key_Return);
    });
    // Enter keeps the existing files: it gives No, and for all of them.
    EXPECT_EQ(enter, std::make_pair(int(vb::No), true));
    auto esc = ask(QStringLiteral("page.asp"), [](frmOverwritePrompt &p) { QTest::keyClick(&p, Qt::Key_Escape); });
    EXPECT_EQ(esc, std::make_pair(int(vb::Cancel), false));
    auto closed = ask(QStringLiteral("page.asp"), [](frmOverwritePrompt &p) { p.close(); });
    // Code 0 is none of the answers Yes, No or Cancel, so a caller can tell a closed prompt from a
    // cancelled one.
    EXPECT_EQ(closed, std::make_pair(0, false));
}

TEST(OverwritePrompt, TheFileQuestionHidesTheStoredProcedureWarning)
{
    frmOverwritePrompt both;
    both.setFileName(QStringLiteral("/out/a.asp"));
    both.setStoredProcedureName(QStringLiteral("spOrders"));
    both.show();
    EXPECT_TRUE(both.lblMessage->text().startsWith(QStringLiteral("The file /out/a.asp")));
    // With both names set the file question wins. The warning is out of sight because the window
    // ends above it.
    EXPECT_LE(both.height(), both.lblWarning->y());

    frmOverwritePrompt procedure;
    procedure.setStoredProcedureName(QStringLiteral("spOrders"));
    procedure.show();
    EXPECT_TRUE(procedure.lblMessage->text().startsWith(QStringLiteral("The stored procedure 'spOrders' must be executed")));
    EXPECT_GE(procedure.height(), procedure.lblWarning->y() + procedure.lblWarning->height());
    // Whatever the font, the wrapped texts are not cut off and the buttons sit below the message.
    for (const frmOverwritePrompt *p : {&both, &procedure}) {
        // heightForWidth gives the height the wrapped text needs at the label's present width.
        EXPECT_GE(p->lblMessage->height(), p->lblMessage->heightForWidth(p->lblMessage->width()));
        EXPECT_GE(p->cmdYes->y(), p->lblMessage->y() + p->lblMessage->height());
    }
    EXPECT_GE(procedure.lblWarning->height(), procedure.lblWarning->heightForWidth(procedure.lblWarning->width()));
    EXPECT_GE(procedure.lblWarning->y(), procedure.cmdYes->y() + procedure.cmdYes->height());
}
