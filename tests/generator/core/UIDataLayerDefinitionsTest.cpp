// Definitions of properties, table and column attributes and code mappings: creating, renaming
// with their values, describing and deleting them.
#include "RepositoryFixture.h"

// Saves definitions through the data-access object and then checks them with SQL on the repository
// tables and with the object's own lookups. Properties, table attributes, column attributes and
// code mappings each have a definition table and a separate table of values, tied together only by
// the name in these tests, so a rename or a deletion has to reach both. The expected texts come
// from rows, which joins the columns of a record with a bar and writes Null as <null>. Project
// Sales is current before each test starts.
class UIDataLayerDefinitionsTest : public RepositoryTest
{
protected:
    void SetUp() override
    {
        RepositoryTest::SetUp();
        makeProject("Sales");
    }
};

TEST_F(UIDataLayerDefinitionsTest, CreatesAndSavesDefinitionsOfEachKind)
{
    // Empty texts are stored as Null, so the description and the list of Theme both read <null>
    // below.
    data.SetAttribute_Property("Theme", "", true, "", false);
    data.SetAttribute_Table("Audit", "Log changes", false, "Yes|No", true);
    data.SetAttribute_Column("Hint", "Help text", false, "", false);
    // A code mapping has no Required flag, so its last argument is the old name; std::nullopt
    // there means a new definition.
    data.SetAttribute_CodeMap("JavaType", "", false, "", std::nullopt);
    EXPECT_EQ(rows("SELECT ArrayIndex, Description, [Check], List, [Required], SystemAttribute FROM tblProperty WHERE "
                   "Name = 'Theme'"),
              QStringList{"0|<null>|True|<null>|False|False"});
    // The list itself contains a bar, so these four columns read as five parts: Log changes,
    // False, Yes and No from the one list, True.
    EXPECT_EQ(rows("SELECT Description, [Check], List, [Required] FROM tblTableAttribute WHERE AttributeName = 'Audit'"),
              QStringList{"Log changes|False|Yes|No|True"});

    struct Case { const char *kind, *name; bool exists; };
    // Names are matched without regard to case (theme finds Theme) and only within their own kind:
    // Audit exists as a table attribute but not as a column attribute.
    const Case cases[] = {
        {"PROPERTY", "theme", true}, {"TABLE", "Audit", true},   {"COLUMN", "Hint", true},
        {"CODEMAP", "JavaType", true}, {"COLUMN", "Audit", false}, {"TABLE", "Hint", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.name);
        EXPECT_EQ(data.CheckAttributeExists(c.name, c.kind), c.exists);
        // Both lookups have to agree: the recordset is at its end exactly when the existence check
        // answers false.
        EXPECT_EQ(data.GetAttribute(c.name, c.kind).eof(), !c.exists);
    }
    // Unlike names, kinds are case-sensitive, so the lower-case table is refused. TEMPLATE is a
    // kind for GetAttributeDescription but not for these three members.
    for (const char *kind : {"table", "TEMPLATE", ""}) {
        try {
            data.GetAttribute("Audit", kind);
            FAIL() << kind;
        } catch (const ComError &e) {
            EXPECT_EQ(e.number(), 1);
            EXPECT_EQ(e.description(), "'AttributeType' parameter must be 'PROPERTY','COLUMN','TABLE' or 'CODEMAP'");
        }
        EXPECT_THROW(data.CheckAttributeExists("Audit", kind), ComError);
        EXPECT_THROW(data.ClearAttribute("Audit", kind), ComError);
    }
    // The refused ClearAttribute calls must not have deleted anything, so the definition of Audit
    // is still there.
    EXPECT_EQ(countOf("SELECT Count(*) FROM tblTableAttribute WHERE AttributeName = 'Audit'"), 1);

    // Saving without a rename rewrites every column, flags included.
    data.SetAttribute_Table("Audit", "", true, "", false, QString("Audit"));
    // Each of the four columns changes from the first save: Log changes to Null, False to True,
    // Yes|No to Null and True to False. A column left out of the update would show here.
    EXPECT_EQ(rows("SELECT Description, [Check], List, [Required] FROM tblTableAttribute WHERE AttributeName = 'Audit'"),
              QStringList{"<null>|True|<null>|False"});
}

// Runs one scenario of create, rename, refused rename and delete on the four kinds, with the table
// and column names taken from the case list.
TEST_F(UIDataLayerDefinitionsTest, RenamingMovesTheValuesOfEveryProject)
{
    struct Case
    {
        // nameColumn holds for the definition table and the value table alike; properties use Name
        // where the other kinds use AttributeName.
        const char *kind, *definitionTable, *nameColumn, *valueTable;
    };
    const Case cases[] = {
        {"PROPERTY", "tblProperty", "Name", "tblPropertyValue"},
        {"TABLE", "tblTableAttribute", "AttributeName", "tblTableAttributeValue"},
        {"COLUMN", "tblColumnAttribute", "AttributeName", "tblColumnAttributeValue"},
        {"CODEMAP", "tblExtColumnAttribute", "AttributeName", "tblExtAttributeMapping"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        // As QString the texts can be compared by content and joined with +; on plain char
        // pointers == would compare addresses.
        const QString kind = c.kind, definitions = c.definitionTable, nameColumn = c.nameColumn, values = c.valueTable;
        // Hides the different setters behind one call: without an old name it creates the
        // definition, with one it renames it. The code mapping setter takes one argument less, as
        // it has no Required flag.
        const auto save = [&](const QString &name, const std::optional<QString> &old) {
            if (kind == "PROPERTY")
                data.SetAttribute_Property(name, "d", false, "", false, old);
            else if (kind == "TABLE")
                data.SetAttribute_Table(name, "d", false, "", false, old);
            else if (kind == "COLUMN")
                data.SetAttribute_Column(name, "d", false, "", false, old);
            else
                data.SetAttribute_CodeMap(name, "d", false, "", old);
        };
        // The apostrophe checks that names are quoted in the SQL of both the creation and the
        // rename.
        save("Old's", std::nullopt);
        // Two values share the name and differ in their project, or in their field type for code
        // mappings. Neither project is the current one, Sales, so a rename limited to the current
        // project would leave both rows behind.
        run("INSERT INTO " + values + " (" + nameColumn + (kind == "CODEMAP" ? ", FieldType" : ", ProjectName")
            + ") VALUES ('Old''s', 'one'), ('Old''s', 'two')");
        save("New", QString("Old's"));
        // Both value rows must follow the definition to its new name, and no definition may stay
        // under the old one.
        EXPECT_EQ(countOf("SELECT Count(*) FROM " + values + " WHERE " + nameColumn + " = 'New'"), 2);
        EXPECT_EQ(countOf("SELECT Count(*) FROM " + definitions + " WHERE " + nameColumn + " = 'Old''s'"), 0);

        // A rename onto a name in use fails and leaves both definitions and their values as they were.
        save("Other", std::nullopt);
        EXPECT_THROW(save("Other", QString("New")), ComError);
        EXPECT_EQ(countOf("SELECT Count(*) FROM " + values + " WHERE " + nameColumn + " = 'New'"), 2);

        // Deleting a definition takes its values in other projects along, but leaves the
        // definition of Other alone.
        data.ClearAttribute("New", kind);
        EXPECT_EQ(countOf("SELECT Count(*) FROM " + values + " WHERE " + nameColumn + " = 'New'"), 0);
        EXPECT_FALSE(data.CheckAttributeExists("New", kind));
        EXPECT_TRUE(data.CheckAttributeExists("Other", kind));
    }
}

// SetCodeMapping takes only a name, a description and an old name, so the check flag and the list
// of an existing mapping have to survive its updates.
TEST_F(UIDataLayerDefinitionsTest, CodeMappingDescriptions)
{
    data.SetCodeMapping("JavaType", "");
    EXPECT_EQ(rows("SELECT Description FROM tblExtColumnAttribute WHERE AttributeName = 'JavaType'"),
              QStringList{"<null>"});
    // An old name equal to the new one updates the mapping in place.
    data.SetCodeMapping("JavaType", "Java's type", QString("JavaType"));
    // The flag and the list are set by SQL because SetCodeMapping has no arguments for them.
    run("UPDATE tblExtColumnAttribute SET [Check] = True, List = 'a|b' WHERE AttributeName = 'JavaType'");
    // An empty description is treated in two ways: on a real rename the stored text is kept, so
    // JvmType still has Java's type, while saving under the same name further down clears it.
    data.SetCodeMapping("JvmType", "", QString("JavaType"));
    EXPECT_EQ(data.GetMappingDescription("JvmType"), "Java's type");
    EXPECT_TRUE(data.GetAttribute_CodeMap_Check("JvmType"));
    EXPECT_EQ(data.GetAttribute_CodeMap_List("JvmType"), "a|b");
    data.SetCodeMapping("JvmType", "", QString("JvmType"));
    EXPECT_EQ(data.GetMappingDescription("JvmType"), "");
    EXPECT_TRUE(data.CheckCodeMappingExists("jvmtype"));
    EXPECT_FALSE(data.GetAttribute_CodeMap_SystemGenerated("JvmType"));
    // WebDisplayType is not created by this test; it is already in the repository and marked as
    // system generated.
    EXPECT_TRUE(data.GetAttribute_CodeMap_SystemGenerated("WebDisplayType"));
    // An unknown mapping gives False and an empty text instead of an exception.
    EXPECT_FALSE(data.GetAttribute_CodeMap_Check("Missing"));
    EXPECT_EQ(data.GetAttribute_CodeMap_List("Missing"), "");
}

TEST_F(UIDataLayerDefinitionsTest, ListsAndDescribesDefinitions)
{
    // The same name in two kinds with different texts shows which definition table a description
    // was read from.
    data.SetAttribute_Column("Hint", "Column hint", false, "", false);
    data.SetAttribute_Table("Hint", "Table hint", false, "", false);
    run("INSERT INTO tblTemplateColumnAttribute (TemplateFileName, AttributeName, Description) VALUES "
        "('A.kvt', 'Show', 'Show it')");
    run("INSERT INTO tblTemplateTPAKTableAttribute (TemplateFileName, COMName, AttributeName, Description) VALUES "
        "('P.kvt', 'Pack', 'Mode', 'Pack mode')");
    run("INSERT INTO tblTemplateGlobalAttribute (TemplateFileName, AttributeName, Description) VALUES "
        "('A.kvt', 'Title', 'Site title')");
    struct Case { const char *name, *kind, *level, *file, *component, *description; };
    // For kind COLUMN the level picks the definition: Hint gives Column hint at level COLUMN and
    // Table hint at level TABLE, while kind TABLE finds nothing. Template attributes are also
    // matched by file, and TPAK ones by component too, so Show of B.kvt and Mode of component
    // Other come back empty.
    const Case cases[] = {
        {"Hint", "COLUMN", "COLUMN", "", "", "Column hint"},
        {"Hint", "COLUMN", "TABLE", "", "", "Table hint"},
        {"Show", "TEMPLATE", "COLUMN", "A.kvt", "", "Show it"},
        {"Show", "TEMPLATE", "COLUMN", "B.kvt", "", ""},
        {"Mode", "TPAK", "TABLE", "P.kvt", "Pack", "Pack mode"},
        {"Mode", "TPAK", "TABLE", "P.kvt", "Other", ""},
        {"Author", "PROPERTY", "", "", "", "The author named in the banner comments of the generated code"},
        {"Title", "GLOBALTEMPLATE", "", "A.kvt", "", "Site title"},
        {"Hint", "TABLE", "TABLE", "", "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.name);
        EXPECT_EQ(data.GetAttributeDescription(c.name, c.kind, c.level, c.file, c.component), c.description);
    }

    // Sorting here keeps the checks independent of the order in which the records arrive.
    const auto names = [](ado::Recordset records) {
        QStringList out;
        for (; !records.eof(); records.moveNext())
            out << records.field("AttributeName").toString();
        out.sort();
        return out;
    };
    EXPECT_EQ(names(data.GetAttributes_Column()), QStringList{"Hint"});
    EXPECT_EQ(names(data.GetAttributes_Table()), QStringList{"Hint"});
    // GetColumnAttributes also returns three definitions that this test did not create, unlike
    // GetAttributes_Column, which lists Hint alone.
    EXPECT_EQ(names(data.GetColumnAttributes()),
              (QStringList{"Description", "Hint", "OracleSequence", "VirtualPrimaryKey"}));
    EXPECT_EQ(data.GetColumnAttributeDetails("Hint").field("Description").toString(), "Column hint");
    EXPECT_TRUE(data.GetAttribute_Property_SystemGenerated("Author"));
    EXPECT_TRUE(data.CheckPropertyExists("author"));
    EXPECT_EQ(data.GetPropertyDescription("Missing"), "");
    EXPECT_FALSE(data.GetFieldTypes().eof());
}
