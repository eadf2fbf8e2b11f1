// The ASP site generated for objects whose names are hostile text: quotes, "]", ":", line breaks,
// markup, "&", "%>", a reserved word, unicode and 300 characters. For every data access method
// each page's server-side script still compiles as one program, no such name reaches the code
// outside a string literal or a comment, bracketed SQL names double their "]", and no name
// reaches the page's HTML unencoded.
#include "tests/generator/builtin/asp/AspSiteFixture.h"

#include "generator/core/modKavoGenGeneral.h"
#include "generator/schema/DocumentLines.h"
#include "platform/vbscript/Parser.h"
#include "platform/vbscript/ScriptError.h"
#include "tests/generator/builtin/dotnet/VBNetCheck.h"

namespace {

const QString hostileTable = QStringLiteral("x]; DROP TABLE victim; --");
const QString quotedTable = QStringLiteral("\"Quoted\" 'Table'");

QStringList hostileColumns()
{
    return {QStringLiteral("a:Response.Write(7):b"),
            QStringLiteral("q\"uote"),
            QStringLiteral("line\r\nbreak"),
            QStringLiteral("<script>alert(1)</script>"),
            QStringLiteral("R&D"),
            QStringLiteral("50%>x"),
            QStringLiteral("select"),
            QString::fromUtf8("Pr\xc3\xa9nom"),
            QString(300, QLatin1Char('n'))};
}

// The script with its string literals emptied and its comments left out: what the language
// reads as code.
QString codeOnly(const QString &script)
{
    QString out;
    for (const QString &line : script.split(vbCrLf))
        out += vbcheck::untrimmedCodeOf(line) + vbCrLf;
    return out;
}

// The page's HTML: everything outside its server blocks.
QString htmlOnly(const QString &page)
{
    QString out;
    qsizetype from = 0;
    for (;;) {
        const qsizetype open = page.indexOf(QLatin1String("<%"), from);
        out += page.mid(from, open < 0 ? -1 : open - from);
        if (open < 0)
            return out;
        const qsizetype close = page.indexOf(QLatin1String("%>"), open);
        if (close < 0)
            return out;
        from = close + 2;
    }
}

} // namespace

class AspHostileNamesTest : public AspSiteTest
{
protected:
    void SetUp() override
    {
        AspSiteTest::SetUp();
        if (HasFatalFailure())
            return;
        gUIDataLayer->SetPropertyValue("Author", 0, "Ann\r\nResponse.Write \"owned\"");
        gUIDataLayer->SetPropertyValue("SystemName", 0, "<b>Shop</b> & \"Co\"");
        QList<ObjectColumn> columns = {{"ID", "int", 4, false, true}};
        for (const QString &name : hostileColumns())
            columns.append({name, name == "R&D" || name == "select" ? "int" : "varchar", 20, true});
        addObject(hostileTable, "TABLE", columns);
        addPrimaryKey(hostileTable, {"ID"});
        addObject(quotedTable, "TABLE", {{"Key'1", "varchar", 10, false, true}, {"<i>Name</i>", "varchar", 30, true}});
        addPrimaryKey(quotedTable, {"Key'1"});
        gUIDataLayer->SetDefaultDescription();
        gUIDataLayer->SetRelationship("Main", hostileTable, "Hostile to Quoted", "Main", quotedTable, "USER", "1:n",
                                      false, {{"q\"uote", "=", "Key'1"}}, {});
    }
};

TEST_F(AspHostileNamesTest, NamesStayDataInEveryPageForEveryDataAccessMethod)
{
    const QStringList names = hostileColumns() + QStringList{hostileTable, quotedTable, "Key'1", "<i>Name</i>"};
    for (const QString &method : dataAccessMethods) {
        SCOPED_TRACE(method.toStdString());
        setDataAccessMethod(method);
        const QMap<QString, QString> files = site();
        for (auto it = files.begin(); it != files.end(); ++it) {
            if (!it.key().endsWith(QLatin1String(".asp")) && !it.key().endsWith(QLatin1String(".asa")))
                continue;
            SCOPED_TRACE(it.key().toStdString());
            const QString page = withIncludes(it.value(), files);
            const QString script = it.key().endsWith(QLatin1String(".asa")) ? QString() : serverScript(page);
            if (!script.isEmpty()) {
                try {
                    vbs::Parser::parse(script);
                } catch (const ScriptError &e) {
                    ADD_FAILURE() << "line " << e.line() << ": " << e.description().toStdString() << "\n  "
                                  << script.split(vbCrLf).value(e.line() - 1).toStdString();
                }
            }
            const QString code = codeOnly(script);
            const QString html = htmlOnly(page);
            for (const QString &name : names) {
                if (name != CompressedName(name)) {
                    EXPECT_FALSE(code.contains(name)) << "code holds " << name.toStdString();
                }
                if (name != doc::htmlText(name)) {
                    EXPECT_FALSE(html.contains(name)) << "HTML holds " << name.toStdString();
                }
            }
            EXPECT_FALSE(page.contains(QStringLiteral("[x]; DROP"))) << "a bracketed name ends early";
            EXPECT_FALSE(page.contains(QStringLiteral("Response.Write \"owned\"")));
            EXPECT_FALSE(html.contains(QStringLiteral("<b>Shop</b>")));
        }
        // The hostile table's SQL names it whole, and its identifiers are the safe forms.
        const QString edit = renderTable("Asp_Edit.kvt", hostileTable);
        if (method != QLatin1String("COM+") && method != QLatin1String("Stored Procedures")) {
            EXPECT_TRUE(edit.contains(QStringLiteral("[x]]; DROP TABLE victim; --]")));
        }
        EXPECT_TRUE(edit.contains(QStringLiteral("strReqa_Response_Write_7__b")));
        EXPECT_TRUE(edit.contains(QStringLiteral("strReqline__break")));
    }
}
