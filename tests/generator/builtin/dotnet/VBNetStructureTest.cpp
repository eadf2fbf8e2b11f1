// No VB.NET compiler runs here, so the VB.NET group's generated code is checked for its
// structure instead (VBNetCheck.h), for every data access method and both providers: blocks
// close in order, string literals close on their line and every local, field, parameter and
// control the code uses is declared; every markup page's class exists with a Handles clause for
// each of its buttons and grid events; and in both groups every statement that builds SQL joins
// only literals, encoded text, checked numbers and its own criteria (no request or page value
// reaches SQL as it came).
#include "tests/generator/builtin/dotnet/DotNetSiteFixture.h"
#include "tests/generator/builtin/dotnet/VBNetCheck.h"

using vbcheck::blockFault;
using vbcheck::Language;
using vbcheck::unencodedSqlPieces;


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
            EXPECT_EQ(vbcheck::undeclaredNames(text), QStringList());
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
                EXPECT_EQ(unencodedSqlPieces(text, cs ? Language::CSharp : Language::VisualBasic), QStringList());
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
        {"Public Class A\r\nSub B()\r\ns = \"say \"\"hi\"\"\"\r\nt = \"a\" b\"\r\nEnd Sub\r\nEnd Class", "line 4: unclosed string literal"},
        {"Public Class A\r\n' it's \"open\r\nEnd Class", ""},
        // A doubled quote stays inside its literal; a backslash is an ordinary character in VB.
        {"Public Class A\r\nSub B()\r\ns = \"End Sub \"\" If x Then\"\r\nt = \"C:\\\"\r\nEnd Sub\r\nEnd Class", ""},
        // Declared names: no leading digit, no keyword unless bracketed; Sub New is the constructor.
        {"Public Class 2019Sales_List\r\nEnd Class", "line 1: invalid name: 2019Sales_List"},
        {"Public Class Global\r\nEnd Class", "line 1: invalid name: Global"},
        {"Public Class [Global]\r\nPublic Sub New()\r\nEnd Sub\r\nPrivate Sub Text()\r\nEnd Sub\r\nEnd Class", ""},
        {"Public Class _2019Sales_List\r\nPrivate Function date()\r\nEnd Function\r\nEnd Class", "line 2: invalid name: date"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(blockFault(QString::fromUtf8(c.code)), QString::fromUtf8(c.fault));
    }

    // Names the code uses without declaring them; members, named arguments, keywords, the file's
    // own declarations in any case, and the "c" of a character literal are none.
    struct Names
    {
        const char *code;
        QStringList undeclared;
    };
    const Names names[] = {
        {"Public Class A\r\nProtected WithEvents txtName as TextBox\r\nPrivate Sub Load(ByVal sender As Object, ByRef e As EventArgs)\r\n"
         "Dim strSQL as string = \"x\", intCount As Integer\r\nFor Each s As String In Items\r\nstrSql &= s & vbCrLf\r\nNext\r\n"
         "Try\r\nTXTNAME.Text = sender.ToString() & e.ToString()\r\nCatch ex As Exception\r\nthrow new Exception(ex.Message)\r\n"
         "End Try\r\nintCount = Load(sender:=Nothing)\r\nIf txtName.Text.Chars(0) = \"-\"c OrElse txtName.Text.Chars(1) = \"\"\"\"C Then intCount = 1\r\n"
         "End Sub\r\nEnd Class",
         {}},
        {"Public Class A\r\nSub B()\r\nDim strReqName As String\r\nstrReqNote_x = strReqName & txtOther.Text ' strGone\r\nEnd Sub\r\nEnd Class",
         {"strReqNote_x", "txtOther"}},
    };
    for (const Names &n : names) {
        SCOPED_TRACE(n.code);
        EXPECT_EQ(vbcheck::undeclaredNames(QString::fromUtf8(n.code)), n.undeclared);
    }

    // Statements that build SQL: literals are read as each language reads them, so quoted names
    // inside them are text, while a value or name that comes in as it is stands out.
    struct Statements
    {
        Language language;
        const char *code;
        QStringList unencoded;
    };
    const Statements statements[] = {
        {Language::VisualBasic,
         "strSQL += \"SELECT * FROM shop.\"\"Order \"\" + Lines\"\" WHERE \"\"ID\"\" = \" + KavoSharedFunctions.SqlNumber(strKey)\r\n"
         "strSQL &= \" AND \"\"Name\"\" = '\" & KavoSharedFunctions.SqlEncode(strName) & \"'\"\r\n"
         "strSQL += \" AND \"\"a\"\" = \" + Request(\"a\")\r\n"
         "strSQL += \" ORDER BY \"\"\" + strSortName + \"\"\"\"\r\n"
         "strSQL += \" AND \"\"b\"\" = 'C:\\' + \" + strRaw",
         {"strSQL += \" AND \"\"a\"\" = \" + Request(\"a\")", "strSQL += \" ORDER BY \"\"\" + strSortName + \"\"\"\"",
          "strSQL += \" AND \"\"b\"\" = 'C:\\' + \" + strRaw"}},
        {Language::CSharp,
         "strSQL += \"SELECT * FROM shop.\\\"Order \\\" + Lines\\\" WHERE \\\"ID\\\" = \" + KavoSharedFunctions.SqlNumber(strKey);\r\n"
         "strSQL += @\"AND \"\"Name\"\" = '\" + KavoSharedFunctions.SqlEncode(strName) + \"'\";\r\n"
         "strSQL += \" AND a = \" + Request[\"a\"];\r\n"
         "strSQL += \" AND \\\"b\\\\\" + strRaw + \"\\\" = 1\";",
         {"strSQL += \" AND a = \" + Request[\"a\"];", "strSQL += \" AND \\\"b\\\\\" + strRaw + \"\\\" = 1\";"}},
    };
    for (const Statements &s : statements) {
        SCOPED_TRACE(s.code);
        EXPECT_EQ(unencodedSqlPieces(QString::fromUtf8(s.code), s.language), s.unencoded);
    }
}

// The VB.NET code, which cannot run here, decides how a session reads a backslash as the C# code
// does, which runs against the databases: both ask the session of their own connection the same
// two questions in the same order whatever the site's web.config says of the database, and take
// an unanswered question as "not this database".
TEST_F(DotNetSiteTest, BothGroupsAskTheSessionHowItReadsABackslashInStep)
{
    const QStringList questions = {QStringLiteral("SELECT @@SESSION.sql_mode"),
                                   QStringLiteral("SELECT current_setting('standard_conforming_strings')")};
    static const QRegularExpression literal(QStringLiteral(R"re("(SELECT [^"]*)")re"));
    static const QRegularExpression asked(QStringLiteral(R"re(SessionSetting\(conn, "(SELECT [^"]*)"\))re"));
    for (Group group : {Group::CSharp, Group::VBNet}) {
        const bool cs = group == Group::CSharp;
        SCOPED_TRACE(cs ? "C#" : "VB.NET");
        selectGroup(group);
        const QString text = filesEndingWith(cs ? QStringLiteral(".cs") : QStringLiteral(".vb"))
                                 .value(cs ? QStringLiteral("KavoSharedFunctions.cs") : QStringLiteral("KavoSharedFunctions.vb"));
        const qsizetype from = text.indexOf(cs ? QLatin1String("bool ReadsBackslashEscapes(") : QLatin1String("Function ReadsBackslashEscapes("));
        ASSERT_GE(from, 0);
        const qsizetype to = text.indexOf(QLatin1String("ExecuteScalar()"), from);
        ASSERT_GT(to, from);
        const QString body = text.mid(from, to - from);
        QStringList written, askedInOrder;
        for (const auto &m : literal.globalMatch(body))
            written << m.captured(1);
        for (const auto &m : asked.globalMatch(body))
            askedInOrder << m.captured(1);
        EXPECT_EQ(written, questions);
        EXPECT_EQ(askedInOrder, questions);
        // The answer to the first question settles it; only where it is not answered is the second asked.
        EXPECT_LT(body.indexOf(questions[0]), body.indexOf(cs ? QLatin1String("else") : QLatin1String("Else")));
        EXPECT_GT(body.indexOf(questions[1]), body.indexOf(cs ? QLatin1String("else") : QLatin1String("Else")));
    }
}
