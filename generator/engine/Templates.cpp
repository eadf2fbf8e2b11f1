// The template collection.
#include "generator/engine/Templates.h"

#include "generator/core/modKavoGenGeneral.h"
#include "platform/ado/Recordset.h"
#include "platform/com/ComError.h"

#include <limits>

// Fills the collection from tblTemplate, one shared Template per row, and hands the items out by
// index or iteration. Loading again replaces the items but goes on counting the keys: after two
// loads of three rows the keys are "3" to "5".
void Templates::Load(const QString &)
{
    withTrail(QStringLiteral("Templates.Load"), [&] {
        m_items.Clear();
        ado::Recordset record = KavoGenGetRecordSet(QStringLiteral("SELECT * FROM tblTemplate"));
        for (; !record.eof(); record.moveNext()) {
            auto item = std::make_shared<Template>();
            item->setFromRecord(record, false);
            // Checked before the counter moves, so the highest key is 32766. The count runs over
            // repeated loads of the same object.
            if (m_runningCount == std::numeric_limits<qint16>::max())
                throw ComError::standard(vbErr::Overflow);
            m_items.Add(item, QString::number(m_runningCount++));
        }
        record.close();
    });
}

std::shared_ptr<Template> Templates::Item(const Variant &index)
{
    return withTrail(QStringLiteral("Templates.Item"), [&] { return m_items.Item(index); });
}

int Templates::Count() const
{
    return withTrail(QStringLiteral("Templates.Count"), [&] { return m_items.Count(); });
}
