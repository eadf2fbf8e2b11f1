// Appending rows to a repository table.
#include "generator/extract/StagingRows.h"

#include "generator/core/RepositorySession.h"
#include "generator/core/modGlobals.h"
#include "platform/ado/ProviderConnection.h"
#include "platform/forms/UiHelpers.h"

#include <cstring>
#include <vector>

// Builds one parameterised INSERT for a table and a list of fields and runs it for each row handed
// to add. When a row names other fields than the row before, prepareFor sets up new parameters and
// takes the statement from a list shared by all instances, building it on the first use. Field
// names are kept as bare pointers in that list, so callers must pass string literals or other text
// that lives as long as the program.
StagingRows::StagingRows(const QString &table)
    : m_table(table), m_repository(RepositorySession::connection(gInternalConnectionString))
{
}

namespace {

// The INSERT made for a table and a list of fields, kept for the next rows of another pass: the
// program stages rows from a few places, each with its own fixed list.
struct StagingInsert
{
    QString table;
    QList<const char *> fields;
    QString text;
};

bool sameNames(const QList<const char *> &fields, StagingRows::Values values)
{
    // Checked first because the loop below indexes fields by the position of each value.
    if (qsizetype(values.size()) != fields.size())
        return false;
    qsizetype i = 0;
    for (const auto &value : values)
        if (std::strcmp(value.first, fields[i++]) != 0)
            return false;
    return true;
}

} // namespace

void StagingRows::prepareFor(Values values)
{
    static std::vector<StagingInsert> made;
    m_fields.clear();
    m_parameters.clear();
    m_fields.reserve(qsizetype(values.size()));
    m_parameters.reserve(qsizetype(values.size()));
    for (const auto &value : values) {
        m_fields << value.first;
        // The parameters belong to this instance, so they are made even when the statement text is
        // found below.
        m_parameters << ado::Parameter(QString(), ado::adVariant);
    }
    for (const StagingInsert &insert : made) {
        if (insert.table == m_table && sameNames(insert.fields, values)) {
            m_insert = insert.text;
            return;
        }
    }
    ado::ProviderConnection &provider = m_repository.provider();
    QString columns, markers;
    // Fields A and B of table T give INSERT INTO T (A,B) VALUES (?,?), with the names quoted by
    // the provider.
    for (const auto &value : values) {
        if (!columns.isEmpty()) {
            columns += QLatin1Char(',');
            markers += QLatin1Char(',');
        }
        columns += provider.quoteIdentifier(QString::fromLatin1(value.first));
        markers += QLatin1Char('?');
    }
    m_insert = QStringLiteral("INSERT INTO ") + provider.quoteIdentifier(m_table) + QStringLiteral(" (") + columns
               + QStringLiteral(") VALUES (") + markers + QLatin1Char(')');
    made.push_back({m_table, m_fields, m_insert});
}

void StagingRows::add(Values values)
{
    if (m_insert.isEmpty() || !sameNames(m_fields, values))
        prepareFor(values);
    qsizetype i = 0;
    for (const auto &value : values) {
        const Variant &v = value.second;
        // The value goes to the parameter at its own position, which sameNames or prepareFor has
        // just matched to the column order.
        m_parameters[i++].setValue(v.isNull() || v.isEmpty() ? Variant::null() : v);
    }
    m_repository.provider().run(m_insert, ado::adCmdText, m_parameters);
    DoEvents();
}
