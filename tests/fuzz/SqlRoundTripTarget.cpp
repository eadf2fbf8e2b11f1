// Fuzz target: any text read as a SELECT statement, written, and the written text read again.
// Whatever is read writes as SQL, and the second reading writes the same text as the first, in
// every dialect; a text that is not read fails with the parser's error only.
#include "delvane/model/dvDelvane.h"
#include "delvane/sql/SqlWriter.h"
#include "delvane/sql/dvCriteriaParser.h"
#include "tests/fuzz/FuzzTargets.h"

namespace fuzz {

namespace {

// A designer whose tables get their columns when added, as a connected designer's do: those of
// a small order database, one table with names that need quotes, and two for any other name.
std::unique_ptr<dvDelvane> roundTripDesigner()
{
    auto d = std::make_unique<dvDelvane>();
    dvDelvane *designer = d.get();
    designer->Properties()->Add(Variant(QStringLiteral("\"")), Variant(QStringLiteral("QUOTE_PREFIX")));
    designer->Properties()->Add(Variant(QStringLiteral("\"")), Variant(QStringLiteral("QUOTE_SUFFIX")));
    QObject::connect(d->Entities(), &dvEntities::EntityAdd, designer, [designer](QString &key) {
        dvEntity *e = designer->Entities()->Item(Variant(key));
        const QString name = designer->Entities()->Item(Variant(key)) ? e->TagVariant().toString().toUpper() : QString();
        QStringList columns;
        if (name == QLatin1String("CUSTOMERS"))
            columns = {QStringLiteral("ID"), QStringLiteral("Name"), QStringLiteral("City")};
        else if (name == QLatin1String("ORDERS"))
            columns = {QStringLiteral("ID"), QStringLiteral("CustomerID"), QStringLiteral("Qty"), QStringLiteral("Shipped")};
        else if (name == QLatin1String("ORDER DETAILS"))
            columns = {QStringLiteral("Order ID"), QStringLiteral("Unit Price"), QStringLiteral("order")};
        else
            columns = {QStringLiteral("ID"), QStringLiteral("Name")}; // as any table of a connection has columns
        if (!e)
            return;
        e->Items()->Add(Variant(QStringLiteral("*")), Variant(QStringLiteral("*")));
        for (const QString &c : columns)
            e->Items()->Add(Variant(c), Variant(c));
    });
    return d;
}

} // namespace

void sqlRoundTrip(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(bytes(data, size));
    for (int syntax : {SQLSyntaxGeneric, SQLSyntaxMSSQL, SQLSyntaxOracle, SQLSyntaxAccess, SQLSyntaxStandard}) {
        const std::unique_ptr<dvDelvane> d = roundTripDesigner();
        d->Sql()->SQLSyntax = syntax;
        try {
            dvCriteriaParser(d.get()).ParseSelectStatement(text);
        } catch (const ComError &e) {
            if (e.number() != ErrorParsingText)
                throw FuzzFailure("reading a statement failed with an unexpected error: " + e.description().toStdString());
            continue;
        }
        const QString first = SqlWriter(d.get()).BuildSQLStatement();
        try {
            dvCriteriaParser(d.get()).ParseSelectStatement(first);
        } catch (const ComError &e) {
            throw FuzzFailure("the written text is not read again: " + e.description().toStdString() + "\n"
                              + first.toStdString());
        }
        const QString second = SqlWriter(d.get()).BuildSQLStatement();
        if (second != first)
            throw FuzzFailure("the text read again writes differently:\n" + first.toStdString() + "\n---\n" + second.toStdString());
    }
}

} // namespace fuzz
