// Carrying the user's rows from a name no object has to the object stored now under another form
// of that name, on a repository written directly: each kind of row goes, a row the object's own
// name already has wins, and names that tell no one object keep their rows.
#include "generator/extract/RenamedObjects.h"

#include "tests/generator/core/RepositoryFixture.h"
#include "tests/support/QStringPrinter.h"

namespace {

class RenamedObjects : public RepositoryTest
{
protected:
    void SetUp() override
    {
        RepositoryTest::SetUp();
        makeProject(QStringLiteral("Sales"));
    }

    void object(const QString &name, const QString &connection = QStringLiteral("Pg"))
    {
        run(QStringLiteral("INSERT INTO tblTable (ProjectName, [Connection], TableName, TableType) VALUES ('Sales', '%1', '%2',"
                           " 'PROCEDURE')")
                .arg(connection, QString(name).replace("'", "''")));
    }
};

// Every row that names an object, by the name stored under its connection and name columns.
struct UserRow
{
    const char *table;
    const char *columns; // after ProjectName
    const char *values;  // "%1" stands for the object's name
    const char *read;    // the name column read back
};
const UserRow userRows[] = {
    {"tblSelectedTable", "[Connection], TableName", "'Pg', %1", "TableName"},
    {"tblTableAttributeValue", "[Connection], TableName, AttributeName, Value", "'Pg', %1, 'Description', 'About it'", "TableName"},
    {"tblColumnAttributeValue", "[Connection], TableName, ColumnName, AttributeName, Value", "'Pg', %1, 'p_product', 'Caption', 'Product'", "TableName"},
    {"tblTemplateTableAttributeValue", "TemplateFileName, [Connection], TableName, AttributeName, Value", "'Asp_List.kvt', 'Pg', %1, 'ShowOnMenu', '1'", "TableName"},
    {"tblTemplateColumnAttributeValue", "TemplateFileName, [Connection], TableName, ColumnName, AttributeName, Value", "'Asp_List.kvt', 'Pg', %1, 'p_product', 'ShowOnList', '1'", "TableName"},
    {"tblSelectedTemplateWizard", "TemplateFileName, [Connection], TableName", "'Asp_List.kvt', 'Pg', %1", "TableName"},
    {"tblProcedureParameterValue", "[Connection], TableName, ColumnName, UserValue, Sequence", "'Pg', %1, 'p_mood', 'calm', 1", "TableName"},
    {"tblValidator", "[Connection], TableName, ValidatorName, ValidatorErrorText", "'Pg', %1, 'v', 'Wrong'", "TableName"},
    {"tblValidatorColumn", "[Connection], TableName, ValidatorName, Sequence, [Column]", "'Pg', %1, 'v', 1, 'p_product'", "TableName"},
    {"tblDropdown", "[Connection], TableName, ColumnName, RelatedConnection, RelatedTable", "'Pg', %1, 'p_product', 'Pg', %1", "RelatedTable"},
    {"tblDropdownList", "[Connection], TableName, ColumnName, Sequence, ItemKeyValue", "'Pg', %1, 'p_product', 1, 'a'", "TableName"},
    {"tblRelationship", "ParentConnection, ParentObject, RelationshipName, ChildConnection, ChildObject", "'Pg', %1, 'r', 'Pg', %1", "ChildObject"},
    {"tblRelationshipColumn", "ParentConnection, ParentObject, RelationshipName, RelationshipType, Sequence", "'Pg', %1, 'r', 'x', 1", "ParentObject"},
};

QString quoted(const QString &text)
{
    return QLatin1Char('\'') + QString(text).replace("'", "''") + QLatin1Char('\'');
}

} // namespace

TEST_F(RenamedObjects, EveryRowOfTheUserGoesToTheObjectsNameNow)
{
    const QString earlier = QStringLiteral("public.mood_text(mood)");
    const QString now = QStringLiteral("public.\"mood_text(app.mood)\"");
    object(now);
    for (const UserRow &row : userRows)
        run(QStringLiteral("INSERT INTO %1 (ProjectName, %2) VALUES ('Sales', %3)")
                .arg(QLatin1String(row.table), QLatin1String(row.columns), QString::fromUtf8(row.values).arg(quoted(earlier))));
    carryAnnotationsToRenamedObjects(QStringLiteral("Sales"));
    for (const UserRow &row : userRows) {
        SCOPED_TRACE(row.table);
        EXPECT_EQ(rows(QStringLiteral("SELECT %1 FROM %2").arg(QLatin1String(row.read), QLatin1String(row.table))), QStringList({now}));
    }
    EXPECT_EQ(rows("SELECT ParentObject, ChildObject FROM tblRelationship"), QStringList({now + QLatin1Char('|') + now}));
    EXPECT_EQ(rows("SELECT TableName, RelatedTable FROM tblDropdown"), QStringList({now + QLatin1Char('|') + now}));
}

TEST_F(RenamedObjects, TheObjectsOwnRowWinsAndNamesTellingNoOneObjectKeepTheirRows)
{
    object(QStringLiteral("public.\"mood_text(app.mood)\""));
    // Two objects an earlier name could stand for, in two schemas' types.
    object(QStringLiteral("public.\"f(app.mood)\""));
    object(QStringLiteral("public.\"f(other.mood)\""));
    // Another connection's object of the same identity is no candidate.
    object(QStringLiteral("public.\"g(app.mood)\""), QStringLiteral("Other"));
    const auto annotate = [&](const QString &name, const char *attribute, const QString &value) {
        run(QStringLiteral("INSERT INTO tblTableAttributeValue (ProjectName, [Connection], TableName, AttributeName, Value)"
                           " VALUES ('Sales', 'Pg', %1, '%2', %3)")
                .arg(quoted(name), QLatin1String(attribute), quoted(value)));
    };
    const auto describe = [&](const QString &name, const QString &value) {
        annotate(name, "Description", value);
        annotate(name, "Caption", value);
    };
    // The object's own description stays; its earlier name's caption joins it.
    annotate(QStringLiteral("public.mood_text(mood)"), "Description", QStringLiteral("earlier"));
    annotate(QStringLiteral("public.mood_text(mood)"), "Caption", QStringLiteral("earlier caption"));
    annotate(QStringLiteral("public.\"mood_text(app.mood)\""), "Description", QStringLiteral("now"));
    describe(QStringLiteral("public.f(mood)"), QStringLiteral("either"));
    describe(QStringLiteral("public.g(mood)"), QStringLiteral("elsewhere"));
    describe(QStringLiteral("public.gone(mood)"), QStringLiteral("gone"));
    carryAnnotationsToRenamedObjects(QStringLiteral("Sales"));
    EXPECT_EQ(rows("SELECT TableName, AttributeName, Value FROM tblTableAttributeValue ORDER BY TableName, AttributeName"),
              QStringList({"public.\"mood_text(app.mood)\"|Caption|earlier caption",
                           "public.\"mood_text(app.mood)\"|Description|now", "public.f(mood)|Caption|either",
                           "public.f(mood)|Description|either", "public.g(mood)|Caption|elsewhere",
                           "public.g(mood)|Description|elsewhere", "public.gone(mood)|Caption|gone",
                           "public.gone(mood)|Description|gone"}));
}

// Rows under a name that was stored with its identity belong to an object the database no longer
// has: they stay. Rows under an earlier form go only to an object new in this extraction, never to
// one that was there already with rows of its own.
TEST_F(RenamedObjects, RowsOfAGoneObjectStayAndNoObjectThatWasThereTakesOthersRows)
{
    run("INSERT INTO tblTable (ProjectName, [Connection], TableName, TableType, SpecificName)"
        " VALUES ('Sales', 'Pg', 'public.\"f(b.t)\"', 'PROCEDURE', 'public.\"f(b.t)\"')");
    object(QStringLiteral("public.\"g(a.t)\""));
    const ObjectsBefore before = ObjectsBefore::of(QStringLiteral("Sales"));
    // Now: f(b.t) is gone, f(a.t) and h(a.t) are new.
    run("DELETE FROM tblTable WHERE TableName = 'public.\"f(b.t)\"'");
    object(QStringLiteral("public.\"f(a.t)\""));
    object(QStringLiteral("public.\"h(a.t)\""));
    for (const char *name : {"public.\"f(b.t)\"", "public.f(t)", "public.g(t)", "public.h(t)"})
        run(QStringLiteral("INSERT INTO tblTableAttributeValue (ProjectName, [Connection], TableName, AttributeName, Value)"
                           " VALUES ('Sales', 'Pg', %1, 'Description', %1)")
                .arg(quoted(QString::fromUtf8(name))));
    carryAnnotationsToRenamedObjects(QStringLiteral("Sales"), before);
    EXPECT_EQ(rows("SELECT TableName, Value FROM tblTableAttributeValue ORDER BY Value"),
              QStringList({"public.\"f(b.t)\"|public.\"f(b.t)\"", "public.\"f(a.t)\"|public.f(t)", "public.g(t)|public.g(t)",
                           "public.\"h(a.t)\"|public.h(t)"}));
    EXPECT_EQ(annotationsWithoutObject(QStringLiteral("Sales")),
              QList<QStringList>({{"Pg", "public.\"f(b.t)\""}, {"Pg", "public.g(t)"}}));
}
