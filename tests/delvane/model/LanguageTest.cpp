// Language texts: the built-in texts, a language file that overrides them, "#n#" captions.
#include "DelvaneTestSupport.h"
#include "delvane/model/modDelvane.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// Writes the bytes as they are, without text mode, so the tests control each CR and LF. The name
// is fixed, so a second call in the same directory replaces the earlier file. The QFile closes
// when the function returns, which flushes the content before the path is used.
QString writeFile(const QTemporaryDir &dir, const QByteArray &content)
{
    const QString path = dir.filePath("lang.txt");
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(content);
    return path;
}
} // namespace

TEST(LanguageStrings, FileOverridesTextsByNumber)
{
    QTemporaryDir dir;
    dvDelvane d;
    d.SetLanguageString(LanguageGridAlias, "Alias set before");
    // Covers the line forms in one file: a comment, a blank line, blanks around a number, an empty
    // text, and a text with its own equals sign. Only the first "=" separates, so 400 keeps " Zoom
    // = big" with its leading blank but without the final CR.
    EXPECT_TRUE(d.LoadLanguageFile(writeFile(dir, "' comment\r\n  \r\n 0 =Spalte\r\n7=\r\n400= Zoom = big\r")));
    EXPECT_EQ(d.GetLanguageString(0), "Spalte");
    EXPECT_EQ(d.GetLanguageString(7), "Or...");      // empty text: the built-in one
    EXPECT_EQ(d.GetLanguageString(400), " Zoom = big");
    EXPECT_EQ(d.GetLanguageString(1), "Alias");      // the file replaced the whole table
    EXPECT_EQ(TranslateCaption("#101# && #102#", &d), "&Tables && &Views");
    // A number without a text, here 999, leaves nothing in its place.
    EXPECT_EQ(TranslateCaption("#0#: #999#!", &d), "Spalte: !");
    EXPECT_EQ(TranslateCaption("No marker # here", &d), "No marker # here");
    EXPECT_EQ(TranslateCaption("##", nullptr), "Column");
    d.SetLanguageString(LanguageGridColumn, "#1#");  // an inserted text is not scanned again
    EXPECT_EQ(TranslateCaption("#0#", &d), "#1#");
}

TEST(LanguageStrings, BadFilesFailWithTheLanguageError)
{
    QTemporaryDir dir;
    struct Case { const char *name; QByteArray content; };
    const Case cases[] = {
        {"number twice", "7=a\r\n07=b\r\n"},
        {"no equals sign", "7 Or\r\n"},
        {"not a number", "seven=x\r\n"},
        {"beyond 16 bits", "70000=x\r\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        dvDelvane d;
        const QString path = writeFile(dir, c.content);
        EXPECT_EQ(errorNumberOf([&] { d.LoadLanguageFile(path); }), ErrorInvalidResFile);
        EXPECT_EQ(errorTextOf([&] { d.LoadLanguageFile(path); }), "An error occured while loading the language file.");
    }
    dvDelvane d;
    d.SetLanguageString(LanguageGridOr, "Oder");
    // Even a file that cannot be opened discards the texts set before: "Oder" is gone and the
    // built-in text is back.
    EXPECT_EQ(errorNumberOf([&] { d.LoadLanguageFile(dir.filePath("missing.txt")); }), ErrorInvalidResFile);
    EXPECT_EQ(d.GetLanguageString(7), "Or...");
    const QString path = writeFile(dir, "7=a\r\n7=b\r\n");
    // The call serves only to absorb the expected error, so that the table can be examined
    // afterwards.
    errorNumberOf([&] { d.LoadLanguageFile(path); });
    EXPECT_EQ(d.GetLanguageString(7), "a"); // entries before the failing line stay
}
