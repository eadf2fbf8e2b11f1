// A key: its columns and its ForeignKey block.
#include "generator/schema/Key.h"

#include "generator/core/modKavoGenGeneral.h"
#include "generator/schema/DocumentLines.h"
#include "platform/com/ComError.h"

// Creates a key's column collection on demand, fills it, and renders the key's ForeignKey element.
// Load passes its arguments on to the collection and stores none of them in the key, whose own
// fields are set through the setters, as KeyRows::read does. RenderXML builds its lines from those
// fields and nests the collection's text among them, so both the fields and the columns must be
// filled before it gives a complete block.
KeyColumns &Key::KeyColumns()
{
    if (!m_keyColumns)
        m_keyColumns = std::make_unique<::KeyColumns>();
    return *m_keyColumns;
}

void Key::Load(const QString &ProjectName, const Variant &Connection, const Variant &TableName,
               const Variant &KeyName)
{
    withTrail(QStringLiteral("Key.Load"), [&] { KeyColumns().Load(ProjectName, Connection, TableName, KeyName); });
}

// Does not look at the key type: Keys::RenderXML picks out the foreign keys before calling this.
QString Key::RenderXML(const QString &ProjectName)
{
    return withTrail(QStringLiteral("Key.RenderXML"), [&] {
        const QString name = m_keyName.toString();
        const QString compressed = CompressedName(name);
        const QString related = m_relatedTable.toString();
        const QString relatedCompressed = CompressedName(related);
        QString out = doc::startLine(QStringLiteral("ForeignKey"));
        out += doc::valueLine(QStringLiteral("KeyName"), name);
        out += doc::valueLine(QStringLiteral("CompressedKeyName"), compressed);
        out += doc::fillerLine(QStringLiteral("KeyCompressedFiller25"), doc::filler25(compressed));
        out += doc::valueLine(QStringLiteral("ProperKeyName"), ProperCaseName(m_keyName));
        out += doc::valueLine(QStringLiteral("KavoGenSQLEncodedKeyName"), SQLEncodeName(name));
        out += doc::valueLine(QStringLiteral("RelatedTableName"), related);
        out += doc::valueLine(QStringLiteral("CompressedRelatedTableName"), relatedCompressed);
        out += doc::fillerLine(QStringLiteral("RelatedCompressedFiller25"), doc::filler25(relatedCompressed));
        out += doc::valueLine(QStringLiteral("ProperRelatedTableName"), ProperCaseName(m_relatedTable));
        out += doc::valueLine(QStringLiteral("KavoGenSQLEncodedRelatedTableName"), SQLEncodeName(related));
        out += doc::startLine(QStringLiteral("ForeignKeyColumns"));
        // Going through the accessor means a key whose columns were never loaded renders an empty
        // ForeignKeyColumns element instead of dereferencing a null pointer.
        out += KeyColumns().RenderXML(ProjectName);
        out += doc::endLine(QStringLiteral("ForeignKeyColumns"));
        out += doc::endLine(QStringLiteral("ForeignKey"));
        return out;
    });
}
