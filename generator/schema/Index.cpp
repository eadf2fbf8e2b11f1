// An index and its columns.
#include "generator/schema/Index.h"

#include "platform/com/ComError.h"

// Creates the column collection on first request and returns the same object afterwards; Load goes
// through this accessor, so it works on a fresh index too.
IndexColumns &Index::IndexColumns()
{
    if (!m_indexColumns)
        m_indexColumns = std::make_unique<::IndexColumns>();
    return *m_indexColumns;
}

void Index::Load(const QString &ProjectName, const Variant &Connection, const Variant &TableName,
                 const Variant &IndexName)
{
    withTrail(QStringLiteral("Index.Load"),
              [&] { IndexColumns().Load(ProjectName, Connection, TableName, IndexName); });
}
