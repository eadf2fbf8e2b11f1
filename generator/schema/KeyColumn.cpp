// A key column and its block of the project document.
#include "generator/schema/KeyColumn.h"

#include "generator/core/modKavoGenGeneral.h"
#include "generator/schema/ColumnCodeName.h"
#include "generator/schema/DocumentLines.h"
#include "platform/com/ComError.h"

// Turns the stored values of one key column into a KeyColumn element, pairing the name forms of
// the column with those of the column it refers to. RenderXML derives the forms from the fields as
// they stand and gets the code names of both sides through ColumnCodeName. Load does nothing, so
// the setters must have run before rendering.
void KeyColumn::Load(const QString &, const Variant &, const Variant &, const Variant &, const Variant &)
{
}

QString KeyColumn::RenderXML(const QString &ProjectName)
{
    return withTrail(QStringLiteral("KeyColumn.RenderXML"), [&] {
        const QString column = m_columnName.toString();
        // The same code names the columns have in their own objects' elements.
        const QString compressed = CompressedName(ColumnCodeName(ProjectName, m_connection, m_tableName, column));
        const QString related = m_relatedColumn.toString();
        // The related column is looked up under the related table but with this column's own
        // connection, the single connection a key column holds.
        const QString relatedCompressed
            = CompressedName(ColumnCodeName(ProjectName, m_connection, m_relatedTable, related));
        QString out = doc::startLine(QStringLiteral("KeyColumn"));
        out += doc::valueLine(QStringLiteral("Sequence"), m_sequence);
        // SequenceZB is Sequence less one: a column with Sequence 1 gets 0, one with Sequence 2
        // gets 1.
        out += doc::valueLine(QStringLiteral("SequenceZB"), Variant::subtract(m_sequence, Variant(1)));
        out += doc::valueLine(QStringLiteral("ColumnName"), column);
        out += doc::valueLine(QStringLiteral("CompressedColumnName"), compressed);
        out += doc::fillerLine(QStringLiteral("CompressedFiller25"), doc::filler25(compressed));
        out += doc::valueLine(QStringLiteral("ProperColumnName"), ProperCaseName(m_columnName));
        out += doc::valueLine(QStringLiteral("KavoGenSQLEncodedColumnName"), SQLEncodeName(column));
        out += doc::valueLine(QStringLiteral("RelatedColumnName"), related);
        out += doc::valueLine(QStringLiteral("CompressedRelatedColumnName"), relatedCompressed);
        out += doc::fillerLine(QStringLiteral("RelatedCompressedFiller25"), doc::filler25(relatedCompressed));
        out += doc::valueLine(QStringLiteral("ProperRelatedColumnName"), ProperCaseName(m_relatedColumn));
        out += doc::valueLine(QStringLiteral("KavoGenSQLEncodedRelatedColumnName"), SQLEncodeName(related));
        out += doc::endLine(QStringLiteral("KeyColumn"));
        return out;
    });
}
