// Loading and rendering the hierarchy links of a parent object.
#include "generator/schema/Hierarchys.h"

#include "generator/core/modKavoGenGeneral.h"
#include "generator/schema/TableLoadScope.h"
#include "platform/com/ComError.h"

// Turns hierarchy rows into a keyed collection of links and joins their rendered blocks into one
// text. Load empties the collection, runs the rowsSql statement for a single parent and passes
// each row to addRow. Both steps are also public, so a caller can run the statement for another
// scope and add rows itself; addRow only appends, so such a caller has to clear old links first.
void Hierarchys::Load(const QString &ProjectName, const Variant &ParentConnection, const Variant &ParentObject)
{
    withTrail(QStringLiteral("Hierarchys.Load"), [&] {
        m_items.Clear();
        ado::Recordset rows =
            KavoGenGetRecordSet(rowsSql(TableLoadScope::single(ProjectName, ParentConnection, ParentObject)));
        for (; !rows.eof(); rows.moveNext())
            addRow(rows, ProjectName);
        rows.close();
    });
}

RepositoryStatement Hierarchys::rowsSql(const TableLoadScope &scope)
{
    // The sort keeps the rows of one parent together and orders them by child within it, which is
    // also the order in which Load adds the links.
    return QStringLiteral("SELECT * FROM tblHierarchy WHERE ")
           + scope.where(QStringLiteral("ProjectName"), QStringLiteral("ParentConnection"), QStringLiteral("ParentObject"))
           + QStringLiteral(" ORDER BY ParentConnection, ParentObject, ChildObject");
}

void Hierarchys::addRow(const ado::Recordset &rows, const QString &ProjectName)
{
    const QString key = m_items.nextKey();
    auto link = std::make_shared<Hierarchy>();
    link->setParentObject(rows.field(QStringLiteral("ParentObject")));
    link->setChildObject(rows.field(QStringLiteral("ChildObject")));
    link->setKeyFields(rows.field(QStringLiteral("KeyFields")));
    // Hierarchy::Load has an empty body, so the link holds just the three values set above.
    link->Load(ProjectName, link->ParentObject(), link->ChildObject());
    // The link is moved into the collection, so it must not be used after this line.
    m_items.Add(std::move(link), key);
}

Hierarchy *Hierarchys::Item(const Variant &Index)
{
    return withTrail(QStringLiteral("Hierarchys.Item"), [&] { return m_items.Item(Index); });
}

int Hierarchys::Count()
{
    return m_items.Count();
}

QString Hierarchys::RenderXML(const QString &ProjectName)
{
    return withTrail(QStringLiteral("Hierarchys.RenderXML"), [&] {
        QString out;
        for (const auto &link : m_items)
            out += link->RenderXML(ProjectName);
        return out;
    });
}
