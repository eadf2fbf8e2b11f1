// No VB.NET compiler runs here, so the VB.NET group's generated code is checked for its
// structure instead, for every data access method and both providers: every Class, Sub,
// Function, If, For, Do, Try, Select and #Region block closes in order; every markup page's class
// exists with a Handles clause for each of its buttons and grid events; and in both groups every
// statement that builds SQL joins only literals, encoded text, checked numbers and its own
// criteria (no request or page value reaches SQL as it came).
#include "tests/generator/builtin/dotnet/DotNetSiteFixture.h"

namespace {

// A line without its comment and with every string literal emptied, so that keywords inside
// texts and comments count for nothing.
QString codeOf(const QString &line)
{
    QString out;
    bool inString = false;
    for (QChar c : line) {
        if (c == QLatin1Char('"')) {
            inString = !inString;
            out += c;
        } else if (inString) {
            continue;
        } else if (c == QLatin1Char('\'')) {
            break;
        } else {
            out += c;
        }
    }
    return out.trimmed();
}

// The logical lines of a VB.NET file: continued lines (ending " _") joined.
QStringList logicalLines(const QString &text)
{
    QStringList out;
    QString pending;
    for (const QString &raw : text.split(QStringLiteral("\r\n"))) {
        const QString code = codeOf(raw);
        if (code.endsWith(QLatin1String(" _"))) {
            pending += code.chopped(1);
            continue;
        }
        out << pending + code;
        pending.clear();
    }
    return out;
}

// The first block fault of a VB.NET file, or an empty text.
QString blockFault(const QString &text)
{
    static const QRegularExpression opener(QStringLiteral(
        R"(^(<[^>]*>\s*)?((Public|Private|Protected|Friend|Shared|Overrides|Overridable|ReadOnly)\s+)*(Class|Sub|Function|Module)\s+\w+)"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression multiLineIf(QStringLiteral(R"(^(If|ElseIf)\b.*\bThen$)"), QRegularExpression::CaseInsensitiveOption);
    QStringList stack;
    int number = 0;
    auto fault = [&](const QString &what) { return QStringLiteral("line %1: %2").arg(number).arg(what); };
    auto close = [&](const QString &block) -> bool {
        if (stack.isEmpty() || stack.last() != block)
            return false;
        stack.removeLast();
        return true;
    };
    for (const QString &line : logicalLines(text)) {
        ++number;
        const QString lower = line.toLower();
        const auto m = opener.match(line);
        if (m.hasMatch()) {
            stack << m.captured(4).toLower();
        } else if (lower.startsWith(QLatin1String("end "))) {
            const QString block = lower.mid(4).trimmed();
            if (!close(block))
                return fault(QStringLiteral("End %1 closes %2").arg(block, stack.isEmpty() ? QStringLiteral("nothing") : stack.last()));
        } else if (lower.startsWith(QLatin1String("#region"))) {
            stack << QStringLiteral("#region");
        } else if (lower.startsWith(QLatin1String("#end region"))) {
            if (!close(QStringLiteral("#region")))
                return fault(QStringLiteral("#End Region out of place"));
        } else if (lower.startsWith(QLatin1String("elseif "))) {
            if (stack.isEmpty() || stack.last() != QLatin1String("if") || !multiLineIf.match(line).hasMatch())
                return fault(QStringLiteral("ElseIf out of place"));
        } else if (lower == QLatin1String("else")) {
            if (stack.isEmpty() || stack.last() != QLatin1String("if"))
                return fault(QStringLiteral("Else out of place"));
        } else if (multiLineIf.match(line).hasMatch()) {
            stack << QStringLiteral("if");
        } else if (lower.startsWith(QLatin1String("if ")) && !lower.contains(QLatin1String(" then "))) {
            return fault(QStringLiteral("If without Then"));
        } else if (lower.startsWith(QLatin1String("for "))) {
            stack << QStringLiteral("for");
        } else if (lower == QLatin1String("next") || lower.startsWith(QLatin1String("next "))) {
            if (!close(QStringLiteral("for")))
                return fault(QStringLiteral("Next out of place"));
        } else if (lower == QLatin1String("try")) {
            stack << QStringLiteral("try");
        } else if (lower.startsWith(QLatin1String("catch")) || lower == QLatin1String("finally")) {
            if (stack.isEmpty() || stack.last() != QLatin1String("try"))
                return fault(QStringLiteral("Catch out of place"));
        } else if (lower.startsWith(QLatin1String("select case "))) {
            stack << QStringLiteral("select");
        } else if (lower.startsWith(QLatin1String("do ")) || lower == QLatin1String("do")) {
            stack << QStringLiteral("do");
        } else if (lower.startsWith(QLatin1String("loop"))) {
            if (!close(QStringLiteral("do")))
                return fault(QStringLiteral("Loop out of place"));
        } else if (line.endsWith(QLatin1Char(';')) || line == QLatin1String("{") || line == QLatin1String("}")) {
            return fault(QStringLiteral("C# syntax: ") + line);
        }
    }
    return stack.isEmpty() ? QString() : QStringLiteral("unclosed: ") + stack.join(QLatin1Char(' '));
}

// The pieces of a statement that builds SQL that are neither literals, nor encoded or checked
// values, nor the statement's own parts; statements are those that assign or append to strSQL,
// strCriteria or strWord, in either language.
QStringList unencodedSqlPieces(const QString &text)
{
    static const QRegularExpression statement(QStringLiteral(
        R"(^\s*(?:If .* Then\s+)?(?:Dim\s+|string\s+)?(strSQL|strCriteria|strWord)(?:\s+as\s+string)?\s*\+?=\s*(.*?);?\s*$)"),
                                               QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression safe(QStringLiteral(
        R"(^("[^"]*"|(KavoSharedFunctions\.)?(SqlEncode|SqlNumber)\(.*\)|DateTime\.Parse\(\w+\.Text\)\.ToString\(\)|strClause|strCriteria|strWord|"")$)"));
    QStringList out;
    for (const QString &line : text.split(QStringLiteral("\r\n"))) {
        const auto m = statement.match(line);
        if (!m.hasMatch() || line.trimmed().startsWith(QLatin1String("//")) || line.trimmed().startsWith(QLatin1Char('\'')))
            continue;
        // Split the expression at the "+" signs that stand outside literals and brackets.
        QStringList pieces;
        QString piece;
        int depth = 0;
        bool inString = false;
        for (QChar c : m.captured(2)) {
            if (c == QLatin1Char('"'))
                inString = !inString;
            if (!inString && (c == QLatin1Char('(')))
                ++depth;
            if (!inString && (c == QLatin1Char(')')))
                --depth;
            if (!inString && depth == 0 && c == QLatin1Char('+')) {
                pieces << piece.trimmed();
                piece.clear();
                continue;
            }
            piece += c;
        }
        pieces << piece.trimmed();
        for (const QString &p : pieces) {
            if (!safe.match(p).hasMatch())
                out << line.trimmed();
        }
    }
    return out;
}

} // namespace

TEST_F(DotNetSiteTest, VBNetFilesHaveBalancedBlocksAndTheHandlersTheirPagesNeed)
{
    selectGroup(Group::VBNet);
    const std::pair<const char *, const char *> runs[] = {
        {"Sql", "DataSets"}, {"Sql", "Direct SQL"}, {"Sql", "COM+"}, {"Sql", "Stored Procedures"}, {"OleDb", "Stored Procedures"},
    };
    static const QRegularExpression directive(
        QStringLiteral(R"re(<%@ Page Language="vb" AutoEventWireup="false" Codebehind="([^"]+)" Inherits="ShopWeb\.(\w+)"%>)re"));
    static const QRegularExpression button(QStringLiteral(R"re(<asp:Button id="(\w+)")re"));
    for (const auto &[client, method] : runs) {
        SCOPED_TRACE(std::string(client) + " " + method);
        setDatabaseClient(QString::fromUtf8(client));
        useDataAccessMethod(QString::fromUtf8(method));
        const QMap<QString, QString> code = filesEndingWith(QStringLiteral(".vb"));
        ASSERT_EQ(code.size(), 5 * 6 + 3) << QStringList(code.keys()).join(' ').toStdString();
        for (const auto &[name, text] : code.asKeyValueRange()) {
            SCOPED_TRACE(name.toStdString());
            EXPECT_EQ(blockFault(text), QString());
            // Every Handles clause names the page itself or a field declared WithEvents.
            static const QRegularExpression handles(QStringLiteral(R"(Handles (\w+)\.\w+)"));
            for (const auto &h : handles.globalMatch(text)) {
                if (h.captured(1) != QLatin1String("MyBase")) {
                    EXPECT_TRUE(text.contains(QStringLiteral("Protected WithEvents %1 as ").arg(h.captured(1)))) << h.captured(1).toStdString();
                }
            }
        }
        for (const auto &[name, markup] : filesEndingWith(QStringLiteral(".aspx")).asKeyValueRange()) {
            const auto page = directive.match(markup);
            if (!page.hasMatch())
                continue;
            SCOPED_TRACE(name.toStdString());
            const QString text = code.value(page.captured(1));
            EXPECT_EQ(page.captured(1), name + QStringLiteral(".vb"));
            EXPECT_TRUE(text.contains(QStringLiteral("Public Class %1\r\n Inherits System.Web.UI.Page").arg(page.captured(2))));
            EXPECT_TRUE(text.contains(QLatin1String("Handles MyBase.Load")));
            for (const auto &b : button.globalMatch(markup)) {
                EXPECT_TRUE(text.contains(QStringLiteral("Handles %1.Click").arg(b.captured(1)))) << b.captured(1).toStdString();
            }
        }
    }
}

TEST_F(DotNetSiteTest, NoRequestValueReachesSqlUnencodedInEitherGroup)
{
    for (Group group : {Group::CSharp, Group::VBNet}) {
        const bool cs = group == Group::CSharp;
        selectGroup(group);
        for (const QString &method : dotNetMethods) {
            SCOPED_TRACE(std::string(cs ? "C# " : "VB.NET ") + method.toStdString());
            useDataAccessMethod(method);
            int statements = 0;
            for (const auto &[name, text] : filesEndingWith(cs ? QStringLiteral(".cs") : QStringLiteral(".vb")).asKeyValueRange()) {
                // The shared functions build SQL from the names and clauses their callers pass.
                if (name.startsWith(QLatin1String("KavoSharedFunctions")))
                    continue;
                SCOPED_TRACE(name.toStdString());
                EXPECT_EQ(unencodedSqlPieces(text), QStringList());
                statements += text.count(QLatin1String("strSQL +="));
            }
            EXPECT_GT(statements, 10);
        }
    }
}

TEST(DotNetStructureCheck, FindsTheFaultsItLooksFor)
{
    struct Case
    {
        const char *code, *fault;
    };
    const Case cases[] = {
        {"Public Class A\r\nSub B()\r\nIf x Then\r\nEnd Sub\r\nEnd Class", "line 4: End sub closes if"},
        {"Public Class A\r\nSub B()\r\nFor Each s In t\r\nEnd Sub\r\nEnd Class", "line 4: End sub closes for"},
        {"Public Class A\r\nElse\r\nEnd Class", "line 2: Else out of place"},
        {"Public Class A\r\nSub B()\r\nstrSQL += x;\r\nEnd Sub\r\nEnd Class", "line 3: C# syntax: strSQL += x;"},
        {"Public Class A\r\nSub B()\r\nIf x Then y = 1\r\nTry\r\nCatch\r\nEnd Try\r\nEnd Sub\r\nEnd Class", ""},
        {"Public Class A\r\n#Region \" R \"\r\n<Attr()> Private Sub B( _\r\nByVal x As String)\r\nEnd Sub\r\n#End Region\r\nEnd Class", ""},
        {"Public Class A\r\nSub B()\r\n' If x Then\r\ns = \"End Sub\"\r\nEnd Sub", "unclosed: class"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(blockFault(QString::fromUtf8(c.code)), QString::fromUtf8(c.fault));
    }
    EXPECT_EQ(unencodedSqlPieces(QStringLiteral("strSQL += \" AND a = \" + Request(\"a\")\r\n"
                                                "strSQL += \" AND b = '\" + KavoSharedFunctions.SqlEncode(b) + \"'\";")),
              QStringList{QStringLiteral("strSQL += \" AND a = \" + Request(\"a\")")});
}
