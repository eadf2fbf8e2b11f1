// How the web server turns an ASP page into the program it compiles: code blocks as they stand,
// each HTML run as a write of its text, "<%= x %>" (or "<% = x %>") as a write of x, the
// language directive left out, all in the forms the script engine here parses. Header only, so
// tests that only compile pages need not link the page host.
#pragma once

#include "platform/com/VbConstants.h"

#include <QRegularExpression>
#include <QString>

namespace asp {

// Script in the forms the engine here parses, meaning the same: an omitted argument
// ("rst.Open cmd, , 0, 1") is passed as Empty, and "New RegExp" asks the page's Server object
// for the RegExp object.
inline QString engineForm(QString code)
{
    static const QRegularExpression omitted(QStringLiteral(R"(,(?=\s*,))"));
    return code.replace(omitted, QStringLiteral(", Empty"))
        .replace(QLatin1String("New RegExp"), QLatin1String("Server.NewRegExp()"));
}

// A VBScript string literal of the text.
inline QString scriptLiteral(const QString &text)
{
    QString out = QStringLiteral("\"");
    for (const QChar c : text) {
        if (c == QLatin1Char('"'))
            out += QLatin1String("\"\"");
        else if (c == QLatin1Char('\r'))
            out += QLatin1String("\" & vbCr & \"");
        else if (c == QLatin1Char('\n'))
            out += QLatin1String("\" & vbLf & \"");
        else
            out += c;
    }
    return out + QLatin1Char('"');
}

struct ServerScript
{
    QString script;
    bool unclosedBlock = false; // a "<%" without its "%>": the web server refuses the page
};

// The program of a page whose include files are already in place.
inline ServerScript serverScript(const QString &page)
{
    static const QRegularExpression directive(QStringLiteral(R"(<%@[^%]*%>)"));
    QString text = page;
    text.remove(directive);
    ServerScript out;
    qsizetype from = 0;
    for (;;) {
        const qsizetype open = text.indexOf(QLatin1String("<%"), from);
        const QString html = text.mid(from, open < 0 ? -1 : open - from);
        if (!html.isEmpty())
            out.script += QStringLiteral("Response.Write ") + scriptLiteral(html) + vbCrLf;
        if (open < 0)
            break;
        const qsizetype close = text.indexOf(QLatin1String("%>"), open);
        if (close < 0) {
            out.unclosedBlock = true;
            break;
        }
        QString code = text.mid(open + 2, close - open - 2);
        if (code.trimmed().startsWith(QLatin1Char('=')))
            code = QStringLiteral("Response.Write(") + code.trimmed().mid(1) + QLatin1Char(')');
        out.script += code + vbCrLf;
        from = close + 2;
    }
    out.script = engineForm(out.script);
    return out;
}

} // namespace asp
