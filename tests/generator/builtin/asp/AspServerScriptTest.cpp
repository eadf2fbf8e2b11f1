// The server-side script of every generated ASP page, read as the web server reads it: include
// files put in place, the page's HTML written out by Response.Write, "<%= ... %>" as a write of
// its expression, and the whole read as one VBScript program. A page whose script the language
// rejects (a block left open, a name declared twice across the page and its includes, a broken
// statement) fails here for every data access method.
#include "tests/generator/builtin/asp/AspSiteFixture.h"

#include "platform/vbscript/Parser.h"
#include "platform/vbscript/ScriptError.h"

#include <QRegularExpression>

namespace {

// The page with every server-side include replaced by the generated file it names.
QString withIncludes(const QString &page, const QMap<QString, QString> &site, int depth = 0)
{
    static const QRegularExpression include(QStringLiteral(R"re(<!--#INCLUDE FILE="([^"]+)" -->)re"));
    QString out;
    qsizetype from = 0;
    for (auto it = include.globalMatch(page); it.hasNext();) {
        const auto match = it.next();
        out += page.mid(from, match.capturedStart() - from);
        const QString name = match.captured(1);
        EXPECT_TRUE(site.contains(name)) << name.toStdString();
        if (depth < 4)
            out += withIncludes(site.value(name), site, depth + 1);
        from = match.capturedEnd();
    }
    return out + page.mid(from);
}

// A VBScript text literal of the HTML run.
QString literalOf(const QString &html)
{
    return QLatin1Char('"') + QString(html).replace(QLatin1Char('"'), QLatin1String("\"\""))
               .replace(QLatin1String("\r\n"), QLatin1String("\" & vbCrLf & \"")) + QLatin1Char('"');
}

// The program the web server compiles for the page: code blocks as they stand, each HTML run as a
// write of its text, "<%= x %>" (or "<% = x %>") as a write of x, the language directive left
// out, in the forms the script engine here parses.
QString serverScript(const QString &page)
{
    QString text = page;
    text.remove(QRegularExpression(QStringLiteral(R"(<%@[^%]*%>)")));
    QString out;
    qsizetype from = 0;
    for (;;) {
        const qsizetype open = text.indexOf(QLatin1String("<%"), from);
        const QString html = text.mid(from, open < 0 ? -1 : open - from);
        if (!html.isEmpty())
            out += QStringLiteral("Response.Write ") + literalOf(html) + vbCrLf;
        if (open < 0)
            break;
        const qsizetype close = text.indexOf(QLatin1String("%>"), open);
        EXPECT_GE(close, 0) << "a server block is not closed";
        if (close < 0)
            break;
        QString code = text.mid(open + 2, close - open - 2);
        if (code.trimmed().startsWith(QLatin1Char('=')))
            code = QStringLiteral("Response.Write(") + code.trimmed().mid(1) + QLatin1Char(')');
        out += code + vbCrLf;
        from = close + 2;
    }
    return engineForm(out);
}

} // namespace

TEST_F(AspSiteTest, ServerScriptOfEveryPageCompiles)
{
    for (const QString &method : dataAccessMethods) {
        setDataAccessMethod(method);
        const QMap<QString, QString> files = site();
        for (auto it = files.begin(); it != files.end(); ++it) {
            if (!it.key().endsWith(QLatin1String(".asp")))
                continue;
            const QString script = serverScript(withIncludes(it.value(), files));
            try {
                vbs::Parser::parse(script);
            } catch (const ScriptError &e) {
                const QStringList lines = script.split(vbCrLf);
                ADD_FAILURE() << it.key().toStdString() << " (" << method.toStdString() << "), line " << e.line()
                              << ": " << e.description().toStdString() << "\n  "
                              << lines.value(e.line() - 1).toStdString();
            }
        }
    }
}
