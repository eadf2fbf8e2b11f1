// Fuzz target: any text read as a SELECT statement into a query model, as parameters and as a
// criteria cell. A statement either rebuilds the model, which then writes as SQL, or fails with
// the parser's error and leaves the model exactly as it was.
#include "delvane/model/dvDelvane.h"
#include "delvane/model/dvParameters.h"
#include "delvane/sql/ParseCriteria.h"
#include "delvane/sql/SqlWriter.h"
#include "delvane/sql/dvCriteriaParser.h"
#include "tests/fuzz/FuzzTargets.h"

namespace fuzz {

namespace {

// A designer whose tables get the columns of a small order database when added, holding a
// query read from a known statement.
std::unique_ptr<dvDelvane> orderDesigner()
{
    auto d = std::make_unique<dvDelvane>();
    dvDelvane *designer = d.get();
    QObject::connect(d->Entities(), &dvEntities::EntityAdd, designer, [designer](QString &key) {
        dvEntity *e = designer->Entities()->Item(Variant(key));
        const QString name = key.toUpper();
        QStringList columns;
        if (name.startsWith(QLatin1String("CUSTOMERS")))
            columns = {QStringLiteral("ID"), QStringLiteral("Name"), QStringLiteral("City")};
        else if (name.startsWith(QLatin1String("ORDERS")))
            columns = {QStringLiteral("ID"), QStringLiteral("CustomerID"), QStringLiteral("Qty"), QStringLiteral("Shipped")};
        if (!e || columns.isEmpty())
            return;
        e->Items()->Add(Variant(QStringLiteral("*")), Variant(QStringLiteral("*")));
        for (const QString &c : columns)
            e->Items()->Add(Variant(c), Variant(c));
    });
    dvCriteriaParser(designer).ParseSelectStatement(
        QStringLiteral("SELECT c.Name, COUNT(o.ID) AS n FROM Customers c INNER JOIN Orders o ON o.CustomerID = c.ID "
                       "WHERE c.City = 'Oslo' OR o.Qty > 5 GROUP BY c.Name HAVING COUNT(o.ID) > 1 ORDER BY 2 DESC"));
    return d;
}

void expectParserError(const ComError &e, std::initializer_list<long> allowed, const char *what)
{
    for (long n : allowed)
        if (e.number() == n)
            return;
    throw FuzzFailure(std::string(what) + " failed with an unexpected error: " + e.description().toStdString());
}

} // namespace

void sqlParser(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(bytes(data, size));
    for (int syntax : {SQLSyntaxMSSQL, SQLSyntaxOracle}) {
        const std::unique_ptr<dvDelvane> d = orderDesigner();
        d->Sql()->SQLSyntax = syntax;
        const QString before = SqlWriter(d.get()).BuildSQLStatement();
        try {
            dvCriteriaParser(d.get()).ParseSelectStatement(text);
        } catch (const ComError &e) {
            expectParserError(e, {ErrorParsingText}, "reading a statement");
            if (SqlWriter(d.get()).BuildSQLStatement() != before)
                throw FuzzFailure("a statement that failed changed the query");
            continue;
        }
        SqlWriter(d.get()).BuildSQLStatement(); // whatever was read can be written
    }
    const std::unique_ptr<dvDelvane> d = orderDesigner();
    try {
        QString out;
        dvCriteriaParser(d.get()).ParseParameters(text, out);
    } catch (const ComError &e) {
        expectParserError(e, {ErrorParsingText, 6, 13}, "reading parameters");
    }
    if (text.size() < 2000) {
        try {
            ParseCriteria(d.get(), text, 200, QStringLiteral("'"), QStringLiteral("'"), QStringLiteral("Name"),
                          QStringLiteral("c"), QString());
        } catch (const ComError &e) {
            expectParserError(e, {ErrorParsingText}, "reading a criteria cell");
        }
    }
}

} // namespace fuzz
