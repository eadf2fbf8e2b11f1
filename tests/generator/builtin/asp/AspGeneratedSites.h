// The classic ASP sites of an extracted fixture: generating one site per data access method, and
// posting a page's own form back as a browser would.
#pragma once

#include "tests/asphost/AspPageHost.h"
#include "tests/generator/builtin/ExtractedFixture.h"
#include "tests/support/RawRows.h"

#include "generator/engine/Generator.h"

#include <QDir>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>

// Selects the ASP templates for the fixture's project, with the file prefix "kv_" and the default
// descriptions; template settings a test makes come after this.
inline void prepareAspSite()
{
    static const QStringList templates = {
        "Asp_Default_css.kvt", "Asp_Edit.kvt",      "Asp_ExecuteStoredProcedure.kvt", "Asp_Globalasa.kvt",
        "Asp_Grid.kvt",        "Asp_Index.kvt",     "Asp_List.kvt",                   "Asp_PageFooter.kvt",
        "Asp_PageHeader.kvt",  "Asp_SharedFunctions.kvt", "Asp_ValidationJS.kvt",    "Asp_View.kvt",
    };
    UIDataLayer &data = *gUIDataLayer;
    for (const QString &name : templates)
        data.SetSelectedTemplate(name, true);
    data.SetPropertyValue("FilePrefix", 0, "kv_");
    data.SetDefaultDescription();
}

// Generates the site once per data access method, each into a folder of the fixture's own;
// gives the folders by method.
inline QMap<QString, QString> generateAspSites(ExtractedFixture &site, const QStringList &methods)
{
    QMap<QString, QString> folders;
    UIDataLayer &data = *gUIDataLayer;
    const QString previousOverwriteAsk = gGenOverwriteAsk;
    gGenOverwriteAsk = QStringLiteral("0");
    for (const QString &method : methods) {
        for (const char *name : {"Asp_Edit.kvt", "Asp_List.kvt", "Asp_View.kvt"})
            data.SetTemplateGlobalAttributeValue(QString::fromUtf8(name), "DataAccessMethod", method);
        const QString folder = site.folder.filePath(QStringLiteral("Site ") + method);
        QDir().mkpath(folder);
        RepositorySession::execute(gInternalConnectionString,
                                   QStringLiteral("UPDATE tblProject SET SelectedDeploymentDir = 1, DeploymentDir1 = '")
                                       + folder + QStringLiteral("'"));
        Generator generator;
        generator.Generate(site.folder.path(), folder, QStringLiteral("Sales"));
        folders.insert(method, folder);
    }
    gGenOverwriteAsk = previousOverwriteAsk;
    return folders;
}

// A fixture database with its classic ASP site generated once per data access method that writes
// to it here: RecordSets and Direct SQL, and Stored Procedures on MariaDB, where the statements
// make the procedures the edit page calls.
struct AspSitesFixture : ExtractedFixture
{
    QMap<QString, QString> siteFolders; // by data access method
};

// Runs sql on the fixture's database, "%1" in it standing for the owner prefix.
inline void executeOnFixture(const ExtractedFixture &site, const QString &sql)
{
    ado::Connection db;
    db.open(site.connectionString);
    db.execute(QString(sql).replace(QLatin1String("%1"), site.owner));
}

inline void makeAspSites(AspSitesFixture &site, FixtureDatabase database, const QStringList &statements)
{
    extractFixture(site, database, statements);
    if (site.connectionString.isEmpty() || !site.failure.isEmpty())
        return;
    prepareAspSite();
    QStringList methods = {QStringLiteral("RecordSets"), QStringLiteral("Direct SQL")};
    if (database == FixtureDatabase::Mariadb)
        methods << QStringLiteral("Stored Procedures");
    site.siteFolders = generateAspSites(site, methods);
}

// Text of an HTML attribute value or element content, entities decoded.
inline QString fixtureHtmlDecoded(QString text)
{
    text.replace(QLatin1String("&quot;"), QLatin1String("\""));
    text.replace(QLatin1String("&#39;"), QLatin1String("'"));
    text.replace(QLatin1String("&lt;"), QLatin1String("<"));
    text.replace(QLatin1String("&gt;"), QLatin1String(">"));
    return text.replace(QLatin1String("&amp;"), QLatin1String("&"));
}

// What a browser posts for the first form of a page holding the given field when nothing is
// changed: text, hidden and checked inputs, text areas and the selected option of each list.
inline AspPageHost::Values fixtureFormValues(const QString &page)
{
    using Match = QRegularExpressionMatch;
    static const QRegularExpression input(QStringLiteral("<input\\s([^>]*)>"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression attribute(QStringLiteral("(\\w+)\\s*=\\s*(\"[^\"]*\"|[^\\s>]*)"));
    static const QRegularExpression textArea(QStringLiteral("<textarea[^>]*name=\"([^\"]+)\"[^>]*>(.*?)</textarea>"),
                                             QRegularExpression::CaseInsensitiveOption
                                                 | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression select(QStringLiteral("<select[^>]*name=\"([^\"]+)\"[^>]*>(.*?)</select>"),
                                           QRegularExpression::CaseInsensitiveOption
                                               | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression selected(QStringLiteral("<option([^>]*)\\sselected[^>]*>([^<]*)"),
                                             QRegularExpression::CaseInsensitiveOption);
    AspPageHost::Values out;
    for (auto it = input.globalMatch(page); it.hasNext();) {
        const QString inner = it.next().captured(1);
        QMap<QString, QString> attributes;
        for (auto a = attribute.globalMatch(inner); a.hasNext();) {
            const Match m = a.next();
            QString value = m.captured(2);
            if (value.startsWith(QLatin1Char('"')))
                value = value.mid(1, value.size() - 2);
            attributes.insert(m.captured(1).toLower(), fixtureHtmlDecoded(value));
        }
        const QString type = attributes.value(QStringLiteral("type")).toLower();
        if (type == QLatin1String("text") || type == QLatin1String("hidden")
            || (type == QLatin1String("checkbox") && inner.contains(QStringLiteral("checked"), Qt::CaseInsensitive)))
            out.append({attributes.value(QStringLiteral("name")), attributes.value(QStringLiteral("value"))});
    }
    for (auto it = textArea.globalMatch(page); it.hasNext();) {
        const Match m = it.next();
        out.append({m.captured(1), fixtureHtmlDecoded(m.captured(2))});
    }
    for (auto it = select.globalMatch(page); it.hasNext();) {
        const Match m = it.next();
        const Match option = selected.match(m.captured(2));
        if (!option.hasMatch())
            continue;
        const Match value = attribute.match(option.captured(1));
        out.append({m.captured(1), value.hasMatch() && value.captured(1).toLower() == QLatin1String("value")
                                       ? fixtureHtmlDecoded(value.captured(2).remove(QLatin1Char('"')))
                                       : fixtureHtmlDecoded(option.captured(2))});
    }
    return out;
}

// The values with some of them replaced (or added).
inline AspPageHost::Values fixtureWith(AspPageHost::Values values, const AspPageHost::Values &changes)
{
    for (const auto &change : changes) {
        auto found =
            std::find_if(values.begin(), values.end(), [&](const auto &v) { return v.first == change.first; });
        if (found == values.end())
            values.append(change);
        else
            found->second = change.second;
    }
    return values;
}

// The rows of a fixture table as the database itself gives them, the key first and then each
// column's value quoted as a SQL literal (NULL unquoted), read through its own client library.
inline QStringList rawFixtureRows(FixtureDatabase database, const ExtractedFixture &fixture, const QString &table,
                                  const QString &key, const QStringList &columns)
{
    QStringList quoted{key};
    for (const QString &column : columns) {
        switch (database) {
        case FixtureDatabase::Sqlite: quoted << QStringLiteral("quote(%1)").arg(column); break;
        case FixtureDatabase::Postgres: quoted << QStringLiteral("quote_nullable(%1::text)").arg(column); break;
        case FixtureDatabase::Mariadb: quoted << QStringLiteral("QUOTE(%1)").arg(column); break;
        }
    }
    const QString sql = QStringLiteral("SELECT ") + quoted.join(QStringLiteral(", ")) + QStringLiteral(" FROM ")
                        + fixture.owner + table + QStringLiteral(" ORDER BY ") + key;
    return database == FixtureDatabase::Sqlite ? rawSqliteRows(fixture.folder.filePath(QStringLiteral("fixture.db")), sql)
                                               : rawOdbcRows(fixture.connectionString, sql);
}

// Runs a page that must run cleanly: no script error, and no error the page reported itself.
inline AspPageHost::Result runPage(AspPageHost &host, const QString &page, const AspPageHost::Values &query = {},
                                   const AspPageHost::Values &form = {})
{
    const AspPageHost::Result result = host.run(page, query, form);
    EXPECT_TRUE(result.error.isEmpty()) << page.toStdString() << "\n" << result.error.toStdString();
    EXPECT_FALSE(result.output.contains(QStringLiteral("An error has been reported")))
        << page.toStdString() << "\n" << result.output.right(1500).toStdString();
    return result;
}

// The query values of a link's address.
inline AspPageHost::Values linkQuery(const QString &href)
{
    AspPageHost::Values out;
    const QString query = fixtureHtmlDecoded(href.section(QLatin1Char('?'), 1));
    for (const QString &pair : query.split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
        auto decoded = [](QString text) {
            return QUrl::fromPercentEncoding(text.replace(QLatin1Char('+'), QLatin1Char(' ')).toUtf8());
        };
        out.append({decoded(pair.section(QLatin1Char('='), 0, 0)), decoded(pair.section(QLatin1Char('='), 1))});
    }
    return out;
}

// The addresses of the links of a page to the given page, in the order shown.
inline QStringList linksTo(const QString &output, const QString &page)
{
    QStringList out;
    const QRegularExpression link(QStringLiteral("href=\"(") + QRegularExpression::escape(page) + QStringLiteral("\\?[^\"]*)\""));
    for (auto it = link.globalMatch(output); it.hasNext();)
        out << it.next().captured(1);
    return out;
}

// The cells a list page shows for each row after its links (entities decoded, a blank cell
// empty),
// by the key of the row's first link to the given page.
inline QMap<QString, QStringList> listedCellsByKey(const QString &output, const QString &linkedPage)
{
    static const QRegularExpression row(QStringLiteral("<tr class=\"NormalText\">(.*?)</tr>"),
                                        QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression cell(QStringLiteral("<td valign=\"top\">(.*?)</td>"),
                                         QRegularExpression::DotMatchesEverythingOption);
    QMap<QString, QStringList> out;
    for (auto rows = row.globalMatch(output); rows.hasNext();) {
        const QString text = rows.next().captured(1);
        const QStringList links = linksTo(text, linkedPage);
        if (links.isEmpty())
            continue;
        QStringList cells;
        for (auto found = cell.globalMatch(text); found.hasNext();)
            cells << fixtureHtmlDecoded(found.next().captured(1).replace(QLatin1String("&nbsp;"), QLatin1String(" "))).trimmed();
        out.insert(linkQuery(links.first()).value(0).second, cells);
    }
    return out;
}
