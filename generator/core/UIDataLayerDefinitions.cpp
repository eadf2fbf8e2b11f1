// Definitions of properties, table and column attributes and code mappings: reading, creating,
// renaming (with their values in every project), describing and deleting them.
#include "generator/core/UIDataLayer.h"

#include "generator/core/RepositoryTransaction.h"
#include "generator/core/UIDataLayerSql.h"
#include "generator/core/UILogicLayer.h"
#include "platform/com/ComError.h"

using Recordset = UIDataLayer::Recordset;
using UIDataLayerSql::q;

namespace {

// The definition table, its name column and its value table of a kind; error 1 for other kinds.
struct Kind
{
    // nameColumn is valid in both tables, which lets one WHERE clause serve the definition and its
    // values. The fields are filled by position in kindOf, so their order must not change alone.
    QString table, nameColumn, valueTable;
};

// The comparison is exact, so "Table" is rejected while "TABLE" is accepted. The returned names
// are fixed literals, which is why callers join them into SQL without q.
Kind kindOf(const QString &AttributeType)
{
    if (AttributeType == QLatin1String("PROPERTY"))
        return {QStringLiteral("tblProperty"), QStringLiteral("Name"), QStringLiteral("tblPropertyValue")};
    if (AttributeType == QLatin1String("COLUMN"))
        return {QStringLiteral("tblColumnAttribute"), QStringLiteral("AttributeName"),
                QStringLiteral("tblColumnAttributeValue")};
    if (AttributeType == QLatin1String("TABLE"))
        return {QStringLiteral("tblTableAttribute"), QStringLiteral("AttributeName"),
                QStringLiteral("tblTableAttributeValue")};
    if (AttributeType == QLatin1String("CODEMAP"))
        return {QStringLiteral("tblExtColumnAttribute"), QStringLiteral("AttributeName"),
                QStringLiteral("tblExtAttributeMapping")};
    // Throwing here stops the caller before it builds a statement with empty table names.
    throw ComError(1, QStringLiteral("UIDataLayer"),
                   QStringLiteral("'AttributeType' parameter must be 'PROPERTY','COLUMN','TABLE' or 'CODEMAP'"));
}

} // namespace

// An unknown name gives a recordset that is already at its end, while an unknown type raises the
// error of kindOf. The recordset is returned unclosed, for the caller to read.
Recordset UIDataLayer::GetAttribute(const QString &AttributeName, const QString &AttributeType)
{
    return withTrail(QStringLiteral("UIDataLayer.GetAttribute"), [&] {
        const Kind kind = kindOf(AttributeType);
        return GetRecordSet("SELECT * FROM " + kind.table + " WHERE " + kind.nameColumn + "='" + q(AttributeName) + "'");
    });
}

// The answer holds for the given kind only: table and column attributes are kept in separate
// tables, so the same name can exist in both.
bool UIDataLayer::CheckAttributeExists(const QString &AttributeName, const QString &AttributeType)
{
    return withTrail(QStringLiteral("UIDataLayer.CheckAttributeExists"), [&] {
        const Kind kind = kindOf(AttributeType);
        return exists("SELECT " + kind.nameColumn + " FROM " + kind.table + " WHERE " + kind.nameColumn + " = '"
                      + q(AttributeName) + "'");
    });
}

// Deletes the definition together with its values in all projects, since the condition names no
// project.
void UIDataLayer::ClearAttribute(const QString &AttributeName, const QString &AttributeType)
{
    withTrail(QStringLiteral("UIDataLayer.ClearAttribute"), [&] {
        const Kind kind = kindOf(AttributeType);
        const QString where = " WHERE " + kind.nameColumn + " = '" + q(AttributeName) + "'";
        RepositoryTransaction transaction(m_connectionString);
        // The values go first, so that at no point do values remain whose definition is gone. The
        // shared transaction keeps both deletions together.
        ExecuteSQL("DELETE FROM " + kind.valueTable + where);
        ExecuteSQL("DELETE FROM " + kind.table + where);
        transaction.commit();
    });
}

// Shared by the four SetAttribute methods. OldAttributeName selects the action: absent creates
// "Color", "Colour" renames it to "Color", and "Color" itself just updates the other fields. The
// table and column names are joined in unescaped, so they must be fixed names from the code.
void UIDataLayer::writeDefinition(const QString &table, const QString &nameColumn, const QString &valueTable,
                                  const QString &AttributeName, const QString &Description, bool Check,
                                  const QString &List, const std::optional<bool> &Required,
                                  const std::optional<QString> &OldAttributeName)
{
    const QString name = q(AttributeName);
    // This condition uses the new name, so the updates at the end match a row only after the
    // insert or rename has run.
    const QString where = " WHERE " + nameColumn + " = '" + name + "'";
    RepositoryTransaction transaction(m_connectionString);
    // No test for an existing name is made here. A caller that creates or renames should ask
    // CheckAttributeExists first.
    if (!OldAttributeName) {
        // Only the name is inserted; the updates below fill the other fields for new and existing
        // definitions alike.
        ExecuteSQL("INSERT INTO " + table + " ([" + nameColumn + "]) VALUES ('" + name + "')");
    } else if (*OldAttributeName != AttributeName) {
        // The values of every project move with the definition.
        const QString old = " WHERE " + nameColumn + " = '" + q(*OldAttributeName) + "'";
        // Both updates search for the old name, the first in the values and the second in the
        // definitions. Leaving one out would separate the values from their definition, because
        // the name is what links them.
        ExecuteSQL("UPDATE " + valueTable + " SET " + nameColumn + " = '" + name + "'" + old);
        ExecuteSQL("UPDATE " + table + " SET " + nameColumn + " = '" + name + "'" + old);
    }
    // Description and List are written on each call, also after a rename. An empty text therefore
    // replaces the stored one with Null, and callers must pass the current text to keep it.
    ExecuteSQL("UPDATE " + table + " SET Description = " + UIDataLayerSql::textOrNull(Description) + where);
    ExecuteSQL("UPDATE " + table + " SET [Check] = " + UIDataLayerSql::flag(Check) + where);
    ExecuteSQL("UPDATE " + table + " SET List = " + UIDataLayerSql::textOrNull(List) + where);
    // Without a value the column is left out entirely. SetAttribute_CodeMap relies on this, as it
    // has no Required setting to pass.
    if (Required)
        ExecuteSQL("UPDATE " + table + " SET [Required] = " + UIDataLayerSql::flag(*Required) + where);
    transaction.commit();
}

void UIDataLayer::SetAttribute_Property(const QString &AttributeName, const QString &Description, bool Check,
                                        const QString &List, bool Required,
                                        const std::optional<QString> &OldAttributeName)
{
    withTrail(QStringLiteral("UIDataLayer.SetAttribute_Property"), [&] {
        // Properties keep their name in Name, where the other kinds use AttributeName. These
        // literals repeat the "PROPERTY" entry of kindOf, so a changed table name has to be
        // changed in both places.
        writeDefinition(QStringLiteral("tblProperty"), QStringLiteral("Name"), QStringLiteral("tblPropertyValue"),
                        AttributeName, Description, Check, List, Required, OldAttributeName);
    });
}

void UIDataLayer::SetAttribute_Table(const QString &AttributeName, const QString &Description, bool Check,
                                     const QString &List, bool Required,
                                     const std::optional<QString> &OldAttributeName)
{
    withTrail(QStringLiteral("UIDataLayer.SetAttribute_Table"), [&] {
        // The same names as the "TABLE" entry of kindOf; the two must stay in step, or
        // ClearAttribute would delete from other tables than this method writes to.
        writeDefinition(QStringLiteral("tblTableAttribute"), QStringLiteral("AttributeName"),
                        QStringLiteral("tblTableAttributeValue"), AttributeName, Description, Check, List, Required,
                        OldAttributeName);
    });
}

void UIDataLayer::SetAttribute_Column(const QString &AttributeName, const QString &Description, bool Check,
                                      const QString &List, bool Required,
                                      const std::optional<QString> &OldAttributeName)
{
    withTrail(QStringLiteral("UIDataLayer.SetAttribute_Column"), [&] {
        // The same names as the "COLUMN" entry of kindOf, to be kept in step with it.
        writeDefinition(QStringLiteral("tblColumnAttribute"), QStringLiteral("AttributeName"),
                        QStringLiteral("tblColumnAttributeValue"), AttributeName, Description, Check, List, Required,
                        OldAttributeName);
    });
}

void UIDataLayer::SetAttribute_CodeMap(const QString &AttributeName, const QString &Description, bool Check,
                                       const QString &List, const std::optional<QString> &OldAttributeName)
{
    withTrail(QStringLiteral("UIDataLayer.SetAttribute_CodeMap"), [&] {
        // For code mappings the mapping table plays the part of the value table, so a rename also
        // moves the mappings. The nullopt leaves out the Required update.
        writeDefinition(QStringLiteral("tblExtColumnAttribute"), QStringLiteral("AttributeName"),
                        QStringLiteral("tblExtAttributeMapping"), AttributeName, Description, Check, List,
                        std::nullopt, OldAttributeName);
    });
}

// A narrower way to write a code mapping than SetAttribute_CodeMap: it sets name and description
// and leaves Check and List as stored.
void UIDataLayer::SetCodeMapping(const QString &AttributeName, const QString &Description,
                                 const std::optional<QString> &OldAttributeName)
{
    withTrail(QStringLiteral("UIDataLayer.SetCodeMapping"), [&] {
        const QString name = q(AttributeName);
        RepositoryTransaction transaction(m_connectionString);
        // As in writeDefinition, a missing old name means a new mapping. The insert does not look
        // for an existing one, so CheckCodeMappingExists should be asked first.
        if (!OldAttributeName) {
            ExecuteSQL("INSERT INTO tblExtColumnAttribute ([AttributeName],[Description]) VALUES ('" + name + "',"
                       + UIDataLayerSql::textOrNull(Description) + ")");
        } else if (*OldAttributeName != AttributeName) {
            const QString old = " WHERE AttributeName = '" + q(*OldAttributeName) + "'";
            // The mappings are moved along with the definition, since they refer to it by name.
            ExecuteSQL("UPDATE tblExtAttributeMapping SET AttributeName = '" + name + "'" + old);
            ExecuteSQL("UPDATE tblExtColumnAttribute SET AttributeName = '" + name + "'" + old);
            // A rename with an empty description keeps the stored one.
            if (!Description.isEmpty())
                ExecuteSQL("UPDATE tblExtColumnAttribute SET Description = '" + q(Description)
                           + "' WHERE AttributeName = '" + name + "'");
        } else {
            // With an unchanged name an empty description is stored as Null, so this is the way to
            // clear it. The rename branch above keeps the old text in that case.
            ExecuteSQL("UPDATE tblExtColumnAttribute SET Description = " + UIDataLayerSql::textOrNull(Description)
                       + " WHERE AttributeName = '" + name + "'");
        }
        transaction.commit();
    });
}

// AttributeType chooses the source of the definition, and Level chooses between its column and
// table variant. The types accepted here differ from those of kindOf.
QString UIDataLayer::GetAttributeDescription(const QString &AttributeName, const QString &AttributeType,
                                             const QString &Level, const QString &TemplateFileName,
                                             const QString &COMName)
{
    return withTrail(QStringLiteral("UIDataLayer.GetAttributeDescription"), [&] {
        // Any other Level, also an empty or lower-case one, means table level.
        const bool column = Level == QLatin1String("COLUMN");
        const QString name = q(AttributeName);
        QString sql;
        // "COLUMN" as type stands for the attributes outside templates at both levels: with Level
        // "TABLE" it reads tblTableAttribute.
        if (AttributeType == QLatin1String("COLUMN")) {
            sql = QStringLiteral("SELECT * FROM ") + (column ? "tblColumnAttribute" : "tblTableAttribute")
                + " WHERE AttributeName = '" + name + "'";
        } else if (AttributeType == QLatin1String("TEMPLATE")) {
            sql = QStringLiteral("SELECT * FROM ") + (column ? "tblTemplateColumnAttribute" : "tblTemplateTableAttribute")
                + " WHERE AttributeName = '" + name + "' AND TemplateFileName='" + q(TemplateFileName) + "'";
        } else if (AttributeType == QLatin1String("TPAK")) {
            // A pack attribute is identified by file name, COMName and attribute name, so this is
            // the one branch that uses all three.
            sql = QStringLiteral("SELECT * FROM ")
                + (column ? "tblTemplateTPAKColumnAttribute" : "tblTemplateTPAKTableAttribute")
                + " WHERE AttributeName = '" + name + "' AND TemplateFileName='" + q(TemplateFileName)
                + "' AND COMName = '" + q(COMName) + "'";
        } else if (AttributeType == QLatin1String("PROPERTY")) {
            // Properties and global template attributes have a single definition table each, so
            // Level has no effect on them.
            sql = "SELECT * FROM tblProperty WHERE Name = '" + name + "'";
        } else if (AttributeType == QLatin1String("GLOBALTEMPLATE")) {
            sql = "SELECT * FROM tblTemplateGlobalAttribute WHERE AttributeName = '" + name
                + "' and TemplateFileName = '" + q(TemplateFileName) + "'";
        } else {
            // An unknown type gives a null string here, not the error that kindOf raises.
            return QString();
        }
        return firstText(sql, QStringLiteral("Description"));
    });
}

// Runs the same query as the "PROPERTY" branch of GetAttributeDescription, without the level and
// template arguments.
QString UIDataLayer::GetPropertyDescription(const QString &Name)
{
    return withTrail(QStringLiteral("UIDataLayer.GetPropertyDescription"), [&] {
        return firstText("SELECT * FROM tblProperty WHERE Name='" + q(Name) + "'", QStringLiteral("Description"));
    });
}

Recordset UIDataLayer::GetAttribute_Property(const QString &Name)
{
    return withTrail(QStringLiteral("UIDataLayer.GetAttribute_Property"),
                     [&] { return GetRecordSet("SELECT * FROM tblProperty WHERE Name='" + q(Name) + "'"); });
}

bool UIDataLayer::GetAttribute_Property_SystemGenerated(const QString &Name)
{
    return withTrail(QStringLiteral("UIDataLayer.GetAttribute_Property_SystemGenerated"), [&] {
        Recordset records = GetRecordSet("SELECT SystemAttribute FROM tblProperty WHERE Name='" + q(Name) + "'");
        // The end test comes first, so the field is read only when a row exists. An unknown
        // property therefore counts as not system generated.
        const bool flag = !records.eof() && records.field(QStringLiteral("SystemAttribute")).toBool();
        records.close();
        return flag;
    });
}

// Gives the same answer as CheckAttributeExists with type "PROPERTY".
bool UIDataLayer::CheckPropertyExists(const QString &Name)
{
    return withTrail(QStringLiteral("UIDataLayer.CheckPropertyExists"),
                     [&] { return exists("SELECT Name FROM tblProperty WHERE Name = '" + q(Name) + "'"); });
}

// Returns system attributes as well; GetAttributes_Column leaves them out.
Recordset UIDataLayer::GetColumnAttributes()
{
    return withTrail(QStringLiteral("UIDataLayer.GetColumnAttributes"),
                     [&] { return GetRecordSet(QStringLiteral("SELECT * FROM tblColumnAttribute")); });
}

Recordset UIDataLayer::GetAttributes_Column()
{
    return withTrail(QStringLiteral("UIDataLayer.GetAttributes_Column"), [&] {
        // Only rows with SystemAttribute stored as False are returned, which limits the result to
        // attributes that are not system generated.
        return GetRecordSet(QStringLiteral("SELECT * FROM tblColumnAttribute WHERE SystemAttribute = False"));
    });
}

Recordset UIDataLayer::GetAttributes_Table()
{
    return withTrail(QStringLiteral("UIDataLayer.GetAttributes_Table"), [&] {
        return GetRecordSet(QStringLiteral("SELECT * FROM tblTableAttribute WHERE SystemAttribute = False"));
    });
}

// Searches by name alone, so it also finds system attributes that GetAttributes_Column omits.
Recordset UIDataLayer::GetColumnAttributeDetails(const QString &AttributeName)
{
    return withTrail(QStringLiteral("UIDataLayer.GetColumnAttributeDetails"), [&] {
        return GetRecordSet("SELECT * FROM tblColumnAttribute WHERE AttributeName='" + q(AttributeName) + "'");
    });
}

Recordset UIDataLayer::GetFieldTypes()
{
    return withTrail(QStringLiteral("UIDataLayer.GetFieldTypes"),
                     [&] { return GetRecordSet(QStringLiteral("SELECT * FROM tblFieldType")); });
}

QString UIDataLayer::GetMappingDescription(const QString &AttributeName)
{
    return withTrail(QStringLiteral("UIDataLayer.GetMappingDescription"), [&] {
        return firstText("SELECT Description FROM tblExtColumnAttribute WHERE AttributeName = '" + q(AttributeName) + "'",
                         QStringLiteral("Description"));
    });
}

bool UIDataLayer::GetAttribute_CodeMap_Check(const QString &AttributeName)
{
    return withTrail(QStringLiteral("UIDataLayer.GetAttribute_CodeMap_Check"), [&] {
        Recordset records =
            GetRecordSet("SELECT [Check] FROM tblExtColumnAttribute WHERE AttributeName='" + q(AttributeName) + "'");
        // A mapping that does not exist reads as false, the same as one whose flag is off. Use
        // CheckCodeMappingExists where the difference matters.
        const bool flag = !records.eof() && records.field(QStringLiteral("Check")).toBool();
        records.close();
        return flag;
    });
}

bool UIDataLayer::GetAttribute_CodeMap_SystemGenerated(const QString &AttributeName)
{
    return withTrail(QStringLiteral("UIDataLayer.GetAttribute_CodeMap_SystemGenerated"), [&] {
        Recordset records = GetRecordSet("SELECT SystemAttribute FROM tblExtColumnAttribute WHERE AttributeName='"
                                         + q(AttributeName) + "'");
        // The same order as above: without a row the field is not touched and the answer is false.
        const bool flag = !records.eof() && records.field(QStringLiteral("SystemAttribute")).toBool();
        records.close();
        return flag;
    });
}

// The list is returned as one text, not split into its entries.
QString UIDataLayer::GetAttribute_CodeMap_List(const QString &AttributeName)
{
    return withTrail(QStringLiteral("UIDataLayer.GetAttribute_CodeMap_List"), [&] {
        return firstText("SELECT List FROM tblExtColumnAttribute WHERE AttributeName='" + q(AttributeName) + "'",
                         QStringLiteral("List"));
    });
}

// Looks at the definitions only, so a mapping that is defined but not yet used by a project is
// also found.
bool UIDataLayer::CheckCodeMappingExists(const QString &AttributeName)
{
    return withTrail(QStringLiteral("UIDataLayer.CheckCodeMappingExists"), [&] {
        return exists("SELECT AttributeName FROM tblExtColumnAttribute WHERE AttributeName = '" + q(AttributeName) + "'");
    });
}
