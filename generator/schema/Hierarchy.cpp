// A hierarchy link and its ChildObject block.
#include "generator/schema/Hierarchy.h"

#include "generator/core/modKavoGenGeneral.h"
#include "generator/schema/DocumentLines.h"
#include "platform/com/ComError.h"

// Writes one link as a ChildObject block: the child's name, the forms derived from it, then the
// key fields. The parent does not appear in the block, and the project name passed in is ignored.
QString Hierarchy::RenderXML(const QString &)
{
    return withTrail(QStringLiteral("Hierarchy.RenderXML"), [&] {
        const QString child = m_childObject.toString();
        const QString compressed = CompressedName(child);
        QString out = doc::startLine(QStringLiteral("ChildObject"));
        out += doc::valueLine(QStringLiteral("ChildObjectName"), child);
        out += doc::valueLine(QStringLiteral("CompressedChildObjectName"), compressed);
        // Both lines depend on the compressed name's length: 10 characters give a filler of 15
        // grave accents and a spacer of 10.
        out += doc::fillerLine(QStringLiteral("CompressedFiller25"), doc::filler25(compressed));
        out += doc::fillerLine(QStringLiteral("CompressedSpacer"), doc::spacer(compressed));
        out += doc::valueLine(QStringLiteral("ProperChildObjectName"), ProperCaseName(m_childObject));
        out += doc::valueLine(QStringLiteral("KavoGenSQLEncodedChildObjectName"), SQLEncodeName(child));
        out += doc::valueLine(QStringLiteral("KeyFields"), m_keyFields);
        out += doc::endLine(QStringLiteral("ChildObject"));
        return out;
    });
}
