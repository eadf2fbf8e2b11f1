// Appends rows to one repository table (the staging tables, the relationship columns)
// through an empty updatable record set, so that adding a row never reads the rows already
// there.
#pragma once

#include "platform/ado/Recordset.h"
#include "platform/com/Variant.h"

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
    ~StagingRows();

    // Adds one row with the given fields set in the order given (the others keep their
    // defaults), then yields once to the message loop.
    void add(Values values);

private:
    ado::Recordset m_rows;
};
