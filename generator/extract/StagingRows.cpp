// Appending rows to a repository table.
#include "generator/extract/StagingRows.h"

#include "generator/core/RepositorySession.h"
#include "generator/core/modGlobals.h"
#include "platform/ado/ProviderConnection.h"
#include "platform/forms/UiHelpers.h"

#include <cstring>

StagingRows::StagingRows(const QString &table)
    : m_table(table), m_repository(RepositorySession::connection(gInternalConnectionString))
{
}

bool StagingRows::sameFields(Values values) const
{
    if (qsizetype(values.size()) != m_fields.size() || m_insert.isEmpty())
        return false;
    qsizetype i = 0;
    for (const auto &value : values)
        if (std::strcmp(value.first, m_fields[i++]) != 0)
            return false;
    return true;
}

void StagingRows::prepareFor(Values values)
{
    ado::ProviderConnection &provider = m_repository.provider();
    m_fields.clear();
    m_parameters.clear();
    QString columns, markers;
    for (const auto &value : values) {
        if (!m_fields.isEmpty()) {
            columns += QLatin1Char(',');
            markers += QLatin1Char(',');
        }
        m_fields << value.first;
        columns += provider.quoteIdentifier(QString::fromLatin1(value.first));
        markers += QLatin1Char('?');
        m_parameters << ado::Parameter(QString(), ado::adVariant);
    }
    m_insert = QStringLiteral("INSERT INTO ") + provider.quoteIdentifier(m_table) + QStringLiteral(" (") + columns
               + QStringLiteral(") VALUES (") + markers + QLatin1Char(')');
}

void StagingRows::add(Values values)
{
    if (!sameFields(values))
        prepareFor(values);
    qsizetype i = 0;
    for (const auto &value : values) {
        const Variant &v = value.second;
        m_parameters[i++].setValue(v.isNull() || v.isEmpty() ? Variant::null() : v);
    }
    m_repository.provider().run(m_insert, ado::adCmdText, m_parameters);
    DoEvents();
}
