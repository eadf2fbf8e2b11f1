// Appends rows to one repository table (the staging tables, the relationship columns) with one
// INSERT whose values are bound, prepared once and run again for every row with the same fields:
// adding a row never reads the rows already there, and no statement text is built per row.
#pragma once

#include "platform/ado/Connection.h"
#include "platform/ado/Parameter.h"
#include "platform/com/Variant.h"

#include <QList>
#include <QString>

#include <initializer_list>
#include <utility>

class StagingRows
{
public:
    using Values = std::initializer_list<std::pair<const char *, Variant>>;

    explicit StagingRows(const QString &table);
    StagingRows(const StagingRows &) = delete;
    StagingRows &operator=(const StagingRows &) = delete;

    // Adds one row with the given fields set (the others keep their defaults; an empty value is
    // stored as Null), then yields once to the message loop.
    void add(Values values);

private:
    void prepareFor(Values values);

    QString m_table;
    ado::Connection m_repository;
    QList<const char *> m_fields; // the fields m_insert names, in its order
    QString m_insert;
    QList<ado::Parameter> m_parameters;
};
