// The classic ASP site generated for the fixture project with every data access method: every
// template writes its files, nothing of the template language or of the document's encoding is
// left in them, the server blocks pair up, and the pages link to the names the files get.
#include "tests/generator/builtin/asp/AspSiteFixture.h"

namespace {

const QStringList objects = {"Order Lines", "Shipments", "Open Lines", "Big Orders", "GetOrderTotals", "ListAll"};

// What a generated file must never hold, with the reason it would be there.
QString leftover(const QString &text)
{
    const std::pair<const char *, const char *> marks[] = {
        {"{$", "a template tag"},         {"%3C", "an encoded <"},        {"%3E", "an encoded >"},
        {"%26", "an encoded &"},          {"`", "a filler character"},    {"{BlankHold}", "a held blank line"},
        {"xsl:", "stylesheet text"},
    };
    for (const auto &[mark, reason] : marks) {
        if (text.contains(QString::fromUtf8(mark)))
            return QString::fromUtf8(reason);
    }
    return QString();
}

} // namespace

TEST_F(AspSiteTest, EveryTemplateRendersForEveryObjectAndDataAccessMethod)
{
    for (const QString &method : dataAccessMethods) {
        setDataAccessMethod(method);
        for (const QString &name : aspTemplates) {
            Template record;
            record.Load(name);
            const bool global = record.TemplateType().toString() == QLatin1String("GLOBAL");
            for (const QString &object : global ? QStringList{QString()} : objects) {
                SCOPED_TRACE((name + " " + object + " " + method).toStdString());
                QString text;
                try {
                    text = global ? renderGlobal(name) : renderTable(name, object);
                } catch (const ComError &e) {
                    ADD_FAILURE() << errorText(e).toStdString();
                    continue;
                }
                EXPECT_FALSE(text.trimmed().isEmpty());
                EXPECT_EQ(leftover(text), QString());
                // Every line ends in CR LF: no line feed stands alone.
                EXPECT_EQ(text.count(QLatin1Char('\n')), text.count(vbCrLf));
                if (name != QLatin1String("Asp_Default_css.kvt") && name != QLatin1String("Asp_ValidationJS.kvt")) {
                    EXPECT_EQ(text.count(QLatin1String("<%")), text.count(QLatin1String("%>")));
                }
            }
        }
    }
}

TEST_F(AspSiteTest, OutputNamesAreThoseThePagesLinkTo)
{
    // One file per global template, and one per selected object and table template (message
    // pages included), named from the file prefix and the object's safe name.
    QStringList expected = {"Default.css",    "Kavo_Grid.asp",  "Kavo_SharedFunctions.asp", "Kavo_Validation.js",
                            "PageFooter.asp", "PageHeader.asp", "default.asp",              "global.asa"};
    for (const char *object : {"BigOrders", "GetOrderTotals", "ListAll", "OpenLines", "OrderLines", "Shipments"}) {
        for (const char *page : {"_Edit.asp", "_List.asp", "_StoredProcedureExecute.asp", "_View.asp"})
            expected << QStringLiteral("kv_") + QLatin1String(object) + QLatin1String(page);
    }
    expected.sort();
    EXPECT_EQ(site().keys(), expected);

    // Where one page names another, it names that page's output file.
    const QString home = renderGlobal("Asp_Index.kvt");
    EXPECT_TRUE(home.contains("href=\"kv_OrderLines_List.asp\""));
    EXPECT_TRUE(home.contains("href=\"kv_GetOrderTotals_StoredProcedureExecute.asp\""));
    EXPECT_TRUE(renderTable("Asp_List.kvt", "Order Lines")
                    .contains("Response.Redirect \"kv_OrderLines_Edit.asp\""));
    const QString view = renderTable("Asp_View.kvt", "Order Lines");
    EXPECT_TRUE(view.contains("<a href=\"kv_Shipments_View.asp?"));
    EXPECT_TRUE(view.contains("<a href=\"kv_Shipments_Edit.asp?"));
    const QString header = renderGlobal("Asp_PageHeader.kvt");
    EXPECT_TRUE(header.contains("href=\"Default.css\""));
    EXPECT_TRUE(header.contains("href=\"default.asp\""));
    const QString edit = renderTable("Asp_Edit.kvt", "Order Lines");
    for (const char *include : {"PageHeader.asp", "PageFooter.asp", "Kavo_SharedFunctions.asp"})
        EXPECT_TRUE(edit.contains(QStringLiteral("<!--#INCLUDE FILE=\"%1\" -->").arg(QLatin1String(include))));
    EXPECT_TRUE(edit.contains("src=\"Kavo_Validation.js\""));
    EXPECT_TRUE(renderTable("Asp_List.kvt", "Order Lines").contains("<!--#INCLUDE FILE=\"Kavo_Grid.asp\" -->"));
}
