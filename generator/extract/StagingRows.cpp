// Appending rows to a repository table.
#include "generator/extract/StagingRows.h"

#include "generator/core/modKavoGenGeneral.h"
#include "platform/forms/UiHelpers.h"

StagingRows::StagingRows(const QString &table)
    : m_rows(KavoGenGetRecordSet(QStringLiteral("Select * from ") + table + QStringLiteral(" Where 1 = 0")))
{
}

StagingRows::~StagingRows()
{
    try {
        if (m_rows.isOpen())
            m_rows.close();
    } catch (...) {
        // Closing an in-memory record set does not fail; nothing to report from a destructor.
    }
}

void StagingRows::add(Values values)
{
    m_rows.addNew();
    for (const auto &[name, value] : values)
        m_rows.setField(QString::fromLatin1(name), value);
    m_rows.update();
    DoEvents();
}
