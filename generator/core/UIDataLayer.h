// The repository data-access class: every window and the catalogue loader read and write
// project data through its one instance (gUIDataLayer). Members build SQL by concatenation with
// every literal quote-doubled, run it on the shared repository connection and return record
// sets (read by column name), flags, counts or texts. A change made of several statements runs
// in one transaction. Failures are raised with " UIDataLayer.Member" added to their source.
//
// Members that address one object take its connection as well as its name, so that objects of
// one name in two connections of a project never mix.
#pragma once

#include "platform/ado/Recordset.h"
#include "platform/com/Variant.h"

#include <QList>
#include <QString>

#include <utility>

class UIDataLayer
{
public:
    using Recordset = ado::Recordset;

    // --- Frame ---
    void setProjectName(const QString &name) { m_projectName = name; }
    QString ProjectName() const { return m_projectName; }
    void setConnectionString(const QString &connectionString) { m_connectionString = connectionString; }
    QString ConnectionString() const { return m_connectionString; }

private:
    // The statement runners; each adds " UIDataLayer.<runner>" to a failure's source.
    Recordset GetRecordSet(const QString &sql);
    Recordset GetWritableRecordSet(const QString &sql);
    void ExecuteSQL(const QString &sql);

    // The current project, quote-doubled for a SQL literal.
    QString project() const;
    bool exists(const QString &sql);
    qint64 count(const QString &sql, const QString &field);
    // The text of a field of the first row; empty when there is no row or the value is Null.
    QString firstText(const QString &sql, const QString &field);
    // Adds or updates the row that sql selects: sets the key fields, then valueField to value,
    // or Null when value is blank after trimming.
    void storeValue(const QString &sql, const QList<std::pair<QString, Variant>> &keys, const QString &valueField,
                    const QString &value);
    // Adds the row that sql selects when it is missing; leaves an existing one alone.
    void addOnce(const QString &sql, const QList<std::pair<QString, Variant>> &keys);
    // Adds (Selected) or removes the row that sql selects.
    void setSelection(const QString &sql, const QList<std::pair<QString, Variant>> &keys, bool selected);

    QString m_projectName;
    QString m_connectionString;
};
