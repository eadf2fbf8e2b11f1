// The templates' help pages say what the catalogue says: one page per built-in template, named
// after its file, listing the template's attributes with their descriptions and choices.
#include "generator/help/TemplateHelpPages.h"

#include "generator/builtin/TemplateText.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// An unreadable page comes back as empty text, which the test below takes as a missing page.
QString readPage(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The text of an HTML fragment as a reader sees it (entities decoded, tags dropped).
QString plain(const QString &html)
{
    QString text = html;
    // Tags go before the entities are decoded, or a decoded &lt;b&gt; would be dropped as if it
    // were a tag. Each tag leaves a line break, and the pieces between are joined by '|' at the
    // end: "One of:<li>A</li><li>B</li>" reads "One of:|A|B".
    text.replace(QRegularExpression(QStringLiteral("<[^>]*>")), QStringLiteral("\n"));
    for (const auto &[entity, character] : {std::pair{"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}})
        text.replace(QLatin1String(entity), QLatin1String(character));
    // The ampersand comes last: &amp;lt; must become &lt;, and decoding it earlier would turn it
    // into <.
    text.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts).join(QLatin1Char('|'));
}

// One attribute line of a page. The value keeps its markup, as the tags part the choices from each
// other; the other fields are already plain text.
struct Row
{
    QString name, description, value, required;
};

QList<Row> attributeRows(const QString &page)
{
    // The pattern follows the page's cells in order and skips the level without capturing it. A
    // dot does not match a line break, so a row must stand on one line to be found; a change to
    // the cells' markup has to be made here too.
    static const QRegularExpression row(QStringLiteral(
        R"(<tr class="attribute"><td class="name">(.*?)</td><td class="level">.*?</td><td class="description">(.*?)</td>)"
        R"(<td class="value">(.*?)</td><td class="required">(.*?)</td></tr>)"));
    QList<Row> rows;
    for (auto it = row.globalMatch(page); it.hasNext();) {
        const auto m = it.next();
        rows << Row{plain(m.captured(1)), plain(m.captured(2)), m.captured(3), plain(m.captured(4))};
    }
    return rows;
}

} // namespace

TEST(TemplateHelpPages, EveryBuiltInTemplateHasAPageListingItsAttributesAsTheCatalogueHoldsThem)
{
    QTemporaryDir folder;
    writeTemplateHelpPages(folder.path());
    const TemplateText catalogue;
    ASSERT_GT(catalogue.Count(), 0);
    int attributesSeen = 0;
    // The catalogue numbers its templates from 1, so the last one is Count() itself.
    for (int i = 1; i <= catalogue.Count(); ++i) {
        const QString fileName = catalogue.TemplateFileName(i);
        SCOPED_TRACE(fileName.toStdString());
        // Dropping four characters removes the ending .kvt, and the page has the same name with
        // .htm.
        const QString page = readPage(folder.filePath("Helpfiles/" + fileName.chopped(4) + ".htm"));
        ASSERT_FALSE(page.isEmpty());
        EXPECT_TRUE(page.contains("<h1>" + catalogue.TemplateName(i).toHtmlEscaped() + "</h1>"));
        EXPECT_TRUE(page.contains(catalogue.Description(i).toHtmlEscaped()));
        EXPECT_TRUE(page.contains("<code class=\"output\">" + catalogue.OutputFileName(i).toHtmlEscaped() + "</code>"));

        const QList<Row> rows = attributeRows(page);
        // Stops here on a difference, because the loop below pairs row and attribute by position.
        ASSERT_EQ(rows.size(), catalogue.AttributeCount(i).toInt());
        for (int a = 1; a <= rows.size(); ++a) {
            QString owner, name, description, check, list, required, level;
            // Fills the variables passed to it. Attributes count from 1 and the rows from 0, hence
            // a - 1 below.
            catalogue.GetTemplateAttribute(i, a, owner, name, description, check, list, required, level);
            const Row &row = rows.at(a - 1);
            SCOPED_TRACE(name.toStdString());
            EXPECT_EQ(row.name, name);
            EXPECT_EQ(row.description, description);
            EXPECT_EQ(row.required, required.compare("True", Qt::CaseInsensitive) == 0 ? "Yes" : "No");
            // The check box is tested first, so an attribute marked as one is shown that way
            // whatever its list holds. Otherwise an empty list means free text, and a filled one
            // is compared as it stands, since its choices are parted by the same '|' that plain()
            // puts in.
            if (check.compare("True", Qt::CaseInsensitive) == 0)
                EXPECT_EQ(plain(row.value), "A check box (ticked or not)");
            else if (list.isEmpty())
                EXPECT_EQ(plain(row.value), "Any text");
            else
                EXPECT_EQ(plain(row.value), "One of:|" + list);
            ++attributesSeen;
        }
    }
    // Makes sure that the loops really compared attributes, and not just templates that have none.
    EXPECT_GT(attributesSeen, 50);
}

TEST(TemplateHelpPages, PageNamesFollowTheTemplateFileAndTextIsEncoded)
{
    struct Case { const char *file, *page; };
    // Only the last ending is exchanged, so a.b.kvt keeps its inner dot and becomes a.b.htm.
    const Case cases[] = {{"Asp_Edit.kvt", "Asp_Edit.htm"}, {"C#_Edit.kvt", "C#_Edit.htm"}, {"a.b.kvt", "a.b.htm"}};
    for (const Case &c : cases)
        EXPECT_EQ(templateHelpPageName(c.file), c.page);

    // A page links "C#_Edit.htm" with its "#" encoded, or the browser would take it for a section.
    const QString index = templateHelpIndex(TemplateText());
    EXPECT_TRUE(index.contains("href=\"C%23_Edit.htm\""));
    EXPECT_FALSE(index.contains("href=\"C#"));
}
