// The script host: the built-in scripts' lines in every table and column element, encoded
// results, the script-file and script-function errors, rebuilds and template packs.
#include "SchemaFixture.h"

#include "generator/schema/Table.h"
#include "platform/com/ComRegistry.h"
#include "platform/forms/Settings.h"

#include <QFile>

namespace {

// A template pack that hands out the script texts the test sets and records its calls.
class ScriptPack : public QObject
{
    Q_OBJECT

public:
    // Kept in a static, since the registry's factory makes the pack object and the test never
    // holds a pointer to it. The texts must be set here before the host asks for them, and the
    // recorded calls outlive the pack.
    struct State
    {
        QString tableScript;
        QString columnScript;
        QStringList calls;
        int created = 0;
    };
    static State &state()
    {
        static State s;
        return s;
    }

    // Q_INVOKABLE enters the method in Qt's meta-object, so that it can be called by name on a
    // plain QObject. The recorded order of calls lets a test prove that Init came before the first
    // GetFileText.
    Q_INVOKABLE void Init(const QString &accessText) { state().calls << QStringLiteral("Init ") + accessText; }
    Q_INVOKABLE QString GetFileText(const QString &fileName)
    {
        state().calls << QStringLiteral("GetFileText ") + fileName;
        // Any name other than the table script file gets the column text, so a wrongly spelled
        // name shows up only in the recorded calls.
        return fileName == frmScriptor::TableScriptFile ? state().tableScript : state().columnScript;
    }
};

const QString packProgId = QStringLiteral("KavoTest.ScriptPack");

} // namespace

class ScriptHost : public SchemaTest
{
protected:
    void SetUp() override
    {
        SchemaTest::SetUp();
        // The state is static and would otherwise carry texts, calls and the creation count from
        // one test into the next.
        ScriptPack::state() = {};
        // Registering only stores the factory; created goes up when an object is really made,
        // which lets a test tell a pack that is merely registered from one in use.
        ComRegistry::registerClass(packProgId, [] {
            ++ScriptPack::state().created;
            return std::make_unique<ScriptPack>();
        });
    }
    void TearDown() override
    {
        ComRegistry::unregisterClass(packProgId);
        SchemaTest::TearDown();
    }

    // Gives shared ownership because the host's setCurrentTable takes the table as a shared
    // pointer, and a test can then compare it with what CurrentTable returns.
    std::shared_ptr<Table> load(const QString &name)
    {
        auto table = std::make_shared<Table>();
        table->Load(QStringLiteral("Sales"), QStringLiteral("Main"), name);
        return table;
    }

    // Renders the table and returns the raised error (or fails when none is raised).
    ComError renderError(const QString &name)
    {
        // Loading stands inside the try as well, so a ComError raised by Load is returned in the
        // same way as one from the rendering.
        try {
            load(name)->RenderXML(QStringLiteral("Sales"));
        } catch (const ComError &e) {
            return e;
        }
        // ADD_FAILURE records the failure and goes on. FAIL would not compile here, as it returns
        // without a value and this method must return a ComError. The blank error with number 0
        // lets the caller finish its own checks.
        ADD_FAILURE() << "no error raised";
        return ComError(0, QString(), QString());
    }
};

TEST_F(ScriptHost, BuiltInScriptsAddTheirLinesToEveryTableAndColumnElement)
{
    frmScriptor::instance().ResetFromFile();
    addTable(QStringLiteral("Order-Items"));
    addColumn(QStringLiteral("Order-Items"), 1, {QStringLiteral("OrderID")});
    // The leading @ is there for CompressedColumnNameNoSpPrefix, which is expected to drop it and
    // give Total, while first_name passes through that function unchanged.
    addColumn(QStringLiteral("Order-Items"), 2, {QStringLiteral("@Total"), QStringLiteral("money"), 8});
    addColumn(QStringLiteral("Order-Items"), 3, {QStringLiteral("first_name"), QStringLiteral("varchar"), 50, true});
    addAttribute(QStringLiteral("Order-Items"), QStringLiteral("first_name"), QStringLiteral("Description"),
                 QStringLiteral("Given Name"));
    // The placeholder is filled from the column's size: varchar with size 50 gives varchar(50),
    // which the column script then turns into VARCHAR(50) for UCaseSQLFieldType.
    insert("tblExtAttributeMapping", "AttributeName, FieldType, Mapping",
           {"'SQLServerFieldDefinition'", "'varchar'", "'varchar({$DefinedSize})'"});
    insert("tblExtAttributeMapping", "AttributeName, FieldType, Mapping", {"'VBAVariableType'", "'varchar'", "'Long'"});

    const QString text = load(QStringLiteral("Order-Items"))->RenderXML(QStringLiteral("Sales"));
    // The name has a hyphen so that the variants differ: compressed gives ORDER_ITEMS, the NU form
    // drops the separator, and the SQL form needs brackets. The spacer holds one grave accent for
    // each character of OrderItems. The form numbers depend on the three columns: they fit 26
    // units a column, so the buttons stand at 3 * 26 = 78, and two tab indexes a column, so 0 to 5
    // are taken and OK gets 6.
    const QString tableLines = crlf("<CSSQLQuery_OrderBy></CSSQLQuery_OrderBy>\n"
                                    "<UCaseTableName>ORDER-ITEMS</UCaseTableName>\n"
                                    "<LCaseTableName>order-items</LCaseTableName>\n"
                                    "<UCaseCompressedTableName>ORDER_ITEMS</UCaseCompressedTableName>\n"
                                    "<LCaseCompressedTableName>order_items</LCaseCompressedTableName>\n"
                                    "<CompressedTableNameNU>OrderItems</CompressedTableNameNU>\n"
                                    "<CompressedSpacerNU>``````````</CompressedSpacerNU>\n"
                                    "<UCaseSQLEncodedTableName>[ORDER-ITEMS]</UCaseSQLEncodedTableName>\n"
                                    "<LCaseSQLEncodedTableName>[order-items]</LCaseSQLEncodedTableName>\n"
                                    "<DotNetWinFormButtonVPos>78</DotNetWinFormButtonVPos>\n"
                                    "<DotNetWinFormHeight>115</DotNetWinFormHeight>\n"
                                    "<DotNetWinFormOkTabIndex>6</DotNetWinFormOkTabIndex>\n"
                                    "<DotNetWinFormCloseTabIndex>7</DotNetWinFormCloseTabIndex>\n"
                                    "<DotNetWinFormDeleteTabIndex>8</DotNetWinFormDeleteTabIndex>\n"
                                    "<Column>\n");
    // The expected text ends with the opening Column tag, so this also proves that the table lines
    // stand directly before the first column element.
    EXPECT_TRUE(text.contains(tableLines)) << qPrintable(text);

    // Column attributes and code mappings stand between the type facts and the lookup block.
    EXPECT_TRUE(text.contains(crlf("<CSSQLNonAliasedColumnName></CSSQLNonAliasedColumnName>\n")
                              + QStringLiteral("<Description>Given Name</Description><HTMLDescription>Given Name"
                                               "</HTMLDescription><VBDescription>Given Name</VBDescription><CSDescription>Given Name</CSDescription>"
                                               "<ControlHTMLDescription>Given Name</ControlHTMLDescription>"
                                               "<LookupDataSource>")))
        << qPrintable(text);
    // The block runs from the code mappings to the closing tag, which pins the script lines as the
    // last content of the element. For the third column two columns come before it: 2 * 26 = 52
    // for the position, and tab indexes 4 and 5 after the 0 to 3 of the others.
    // OptionalVBAVariableType is Variant although the mapped type is Long. FIRST_NAME needs no
    // brackets, unlike the hyphenated table name.
    const QString thirdColumnScripts =
        crlf("<SQLServerFieldDefinition>varchar(50)</SQLServerFieldDefinition><VBAVariableType>Long</VBAVariableType>"
             "<UCaseColumnName>FIRST_NAME</UCaseColumnName>\n"
             "<LCaseColumnName>first_name</LCaseColumnName>\n"
             "<UCaseCompressedColumnName>FIRST_NAME</UCaseCompressedColumnName>\n"
             "<LCaseCompressedColumnName>first_name</LCaseCompressedColumnName>\n"
             "<CompressedColumnNameNU>firstname</CompressedColumnNameNU>\n"
             "<CompressedSpacerNU>`````````</CompressedSpacerNU>\n"
             "<UCaseSQLEncodedColumnName>FIRST_NAME</UCaseSQLEncodedColumnName>\n"
             "<LCaseSQLEncodedColumnName>first_name</LCaseSQLEncodedColumnName>\n"
             "<CompressedColumnNameNoSpPrefix>first_name</CompressedColumnNameNoSpPrefix>\n"
             "<UCaseSQLFieldType>VARCHAR(50)</UCaseSQLFieldType>\n"
             "<LCaseDescription>given name</LCaseDescription>\n"
             "<OptionalVBAVariableType>Variant</OptionalVBAVariableType>\n"
             "<DotNetWinFormVPos>52</DotNetWinFormVPos>\n"
             "<DotNetWinFormLabelTabIndex>4</DotNetWinFormLabelTabIndex>\n"
             "<DotNetWinFormItemTabIndex>5</DotNetWinFormItemTabIndex>\n"
             "</Column>\n");
    EXPECT_TRUE(text.contains(thirdColumnScripts)) << qPrintable(text);
    EXPECT_TRUE(text.contains(crlf("<CompressedColumnNameNoSpPrefix>Total</CompressedColumnNameNoSpPrefix>\n")));
    // Every column element carries the column lines, once.
    EXPECT_EQ(text.count(QStringLiteral("<UCaseColumnName>")), 3);
    // The table lines belong to the table element alone; three columns must not repeat them.
    EXPECT_EQ(text.count(QStringLiteral("<UCaseTableName>")), 1);
}

TEST_F(ScriptHost, ScriptResultsAreEncoded)
{
    // Each function becomes one element named after it, in the order of the source. Blank never
    // assigns its result, so it yields an empty element instead of being left out.
    useScripts(QStringLiteral("Function Lt()\r\nLt = \"a<b\"\r\nEnd Function\r\n"
                              "Function Amp()\r\nAmp = \"R&D > x\"\r\nEnd Function\r\n"
                              "Function Blank()\r\nEnd Function\r\n"
                              "Function Pct()\r\nPct = \"TAX%15 `\"\r\nEnd Function\r\n"),
               QString());
    addTable(QStringLiteral("T"));
    // A result's own per-cent sign is coded like any value's, so that the output decodes it once;
    // its grave accents are fillers.
    EXPECT_TRUE(load(QStringLiteral("T"))->RenderXML(QStringLiteral("Sales"))
                    .contains(crlf("<Lt>a%3Cb</Lt>\n<Amp>R%26D %3E x</Amp>\n<Blank></Blank>\n<Pct>TAX%2515 `</Pct>\n")));
}

TEST_F(ScriptHost, TableScriptWithASyntaxErrorFailsTheRebuildAsAScriptFileError)
{
    frmScriptor &host = frmScriptor::instance();
    // Only the table text is broken, by a parameter list that is never closed. The column text is
    // valid, so the error message has to name TableScripts.kvs.
    host.setBuiltinTextSource([](const QString &file) {
        return file == frmScriptor::TableScriptFile ? QStringLiteral("Function Broken(\r\nEnd Function\r\n")
                                                    : QStringLiteral("Function Ok()\r\nOk = 1\r\nEnd Function\r\n");
    });
    try {
        host.ResetFromFile();
        // FAIL leaves the test by a return and not by an exception, so the handler below cannot
        // swallow it.
        FAIL() << "the rebuild succeeded";
    } catch (const ComError &e) {
        EXPECT_EQ(e.source(), QStringLiteral("SCRIPTKVSFILE"));
        EXPECT_TRUE(e.description().startsWith(
            QStringLiteral("A VBScript error was found in the following script file:\r\n'TableScripts.kvs'\r\n\r\n"
                           "Error Reported: \r\n")))
            << qPrintable(e.description());
        EXPECT_GT(e.number(), 1000); // a compile error of the script language
    }

    // A later rebuild through a table renders nothing and keeps the script-file source first.
    addTable(QStringLiteral("T"));
    // The broken source is still installed, so rendering rebuilds from it and fails again. The
    // method that passes the error on appends its own name, which is why the source now starts
    // with SCRIPTKVSFILE and ends with Table.RenderXML.
    const ComError e = renderError(QStringLiteral("T"));
    EXPECT_EQ(e.source(), QStringLiteral("SCRIPTKVSFILE Table.RenderXML"));
}

TEST_F(ScriptHost, FailingScriptFunctionsFailTheRenderingWithTheScriptMessage)
{
    // description is compared with the start of the error's description and source with the end of
    // its source, because the parts outside them come from the script engine.
    struct Case
    {
        const char *tableScript, *columnScript, *description, *source;
    };
    // The first function wants an argument, but the host calls script functions without any, so
    // the call itself fails. The second is called properly and fails while it runs. The sources
    // read from the innermost method outwards, so the column case passes through Column and
    // Columns before it reaches Table.
    const Case cases[] = {
        {"Function NeedsArg(a)\r\nNeedsArg = a\r\nEnd Function\r\n", "",
         "An error was encountered in your 'TableScripts.kvs' file, please check the contents of this file for any "
         "errors in your table script functions.\r\n\r\nERROR ENCOUNTERED: ",
         " frmScriptor.RenderTable Table.RenderXML"},
        {"", "Function Bad()\r\nBad = 1 / 0\r\nEnd Function\r\n",
         "An error was encountered in your 'ColumnScripts.kvs' file, please check the contents of this file for any "
         "errors in your column script functions.\r\n\r\nERROR ENCOUNTERED: Division by zero",
         " frmScriptor.RenderColumn Column.RenderXML Columns.RenderXML Table.RenderXML"},
    };
    addTable(QStringLiteral("T"));
    // Column scripts run once for a column element; without this column the second case would
    // render with no error.
    addColumn(QStringLiteral("T"), 1, {QStringLiteral("A")});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.description);
        useScripts(QString::fromUtf8(c.tableScript), QString::fromUtf8(c.columnScript));
        const ComError e = renderError(QStringLiteral("T"));
        EXPECT_TRUE(e.description().startsWith(QString::fromUtf8(c.description))) << qPrintable(e.description());
        EXPECT_TRUE(e.source().endsWith(QString::fromUtf8(c.source))) << qPrintable(e.source());
    }
}

TEST_F(ScriptHost, AssigningAColumnKeepsTheTableAndRebuildsWithBoth)
{
    // Both reads CT and CC together, so one result shows whether the scripts see the table and the
    // column that are current at that moment.
    useScripts(QStringLiteral("Function Both()\r\nBoth = CT.TableName & \".\" & CC.ColumnName\r\nEnd Function\r\n"),
               QString());
    addTable(QStringLiteral("Orders"));
    addColumn(QStringLiteral("Orders"), 1, {QStringLiteral("OrderID")});
    auto table = load(QStringLiteral("Orders"));
    frmScriptor &host = frmScriptor::instance();
    host.setCurrentTable(table);
    // A column made by default has no name, so the result ends at the dot. The table was assigned
    // first and must survive this assignment.
    host.setCurrentColumn(std::make_shared<Column>());
    EXPECT_EQ(host.RenderTable(), QStringLiteral("<Both>Orders.</Both>\r\n"));
    std::shared_ptr<Column> column;
    for (const auto &c : table->Columns())
        column = c;
    // Only the column is assigned again. The new result has to contain the table name as well,
    // which proves that the rebuild put both objects back.
    host.setCurrentColumn(column);
    EXPECT_EQ(host.CurrentTable(), table);
    EXPECT_EQ(host.RenderTable(), QStringLiteral("<Both>Orders.OrderID</Both>\r\n"));
}

// Each column's scripts start from what the code sets up: module variables as their
// module-level code leaves them and Err cleared, whatever the previous column's scripts did.
TEST_F(ScriptHost, EveryColumnRunsItsScriptsFromAFreshModuleState)
{
    struct Case
    {
        const char *columnScript, *expected;
    };
    // In the first case the module code sets 10 and Count adds 1, so A and B must both show 11;
    // state kept from A would give 12 for B. In the second, Seen runs before Fails, and the
    // swallowed division leaves Err set at the end of column A. Seen would then report 11, the
    // number of a division by zero, for B. Fails stays empty because its assignment never took
    // place.
    const Case cases[] = {
        {"Dim calls\r\ncalls = 10\r\nFunction Count()\r\ncalls = calls + 1\r\nCount = calls & \" \" & CC.ColumnName\r\n"
         "End Function\r\n",
         "<Count>11 %1</Count>\r\n"},
        {"Function Seen()\r\nSeen = Err.Number & \" \" & CC.ColumnName\r\nEnd Function\r\n"
         "Function Fails()\r\nOn Error Resume Next\r\nFails = 1 / 0\r\nEnd Function\r\n",
         "<Seen>0 %1</Seen>\r\n<Fails></Fails>\r\n"},
    };
    addTable(QStringLiteral("T"));
    addColumn(QStringLiteral("T"), 1, {QStringLiteral("A")});
    addColumn(QStringLiteral("T"), 2, {QStringLiteral("B")});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.columnScript);
        useScripts(QString(), QString::fromUtf8(c.columnScript));
        const QString text = load(QStringLiteral("T"))->RenderXML(QStringLiteral("Sales"));
        for (const char *column : {"A", "B"}) {
            // The %1 in the expected text stands for the column name, so the same lines are looked
            // for once under A and once under B.
            const QString lines = QString::fromUtf8(c.expected).arg(QLatin1String(column));
            EXPECT_EQ(text.count(lines), 1) << qPrintable(lines) << qPrintable(text);
        }
    }
}

// A script text that was empty is asked for again at the next column, and used once it exists.
TEST_F(ScriptHost, AnEmptyScriptTextIsFetchedAgainForTheNextColumn)
{
    frmScriptor &host = frmScriptor::instance();
    QString columnScript;
    // The lambda captures the text by reference, so the assignment further down changes what the
    // host gets without installing a new source.
    host.setBuiltinTextSource([&](const QString &file) {
        return file == frmScriptor::ColumnScriptFile ? columnScript : QString();
    });
    host.ClearScriptFiles();
    host.setCurrentColumn(std::make_shared<Column>());
    EXPECT_EQ(host.RenderColumn(), QString());
    columnScript = QStringLiteral("Function Now1()\r\nNow1 = 1\r\nEnd Function\r\n");
    // Assigning a column triggers the rebuild, and this is the moment at which the empty text is
    // asked for again. RenderColumn alone is not what fetches it.
    host.setCurrentColumn(std::make_shared<Column>());
    EXPECT_EQ(host.RenderColumn(), QStringLiteral("<Now1>1</Now1>\r\n"));
}

TEST_F(ScriptHost, CachedTextsAreFetchedAgainOnlyAfterClearScriptFiles)
{
    frmScriptor &host = frmScriptor::instance();
    QString tableScript = QStringLiteral("Function V()\r\nV = 1\r\nEnd Function\r\n");
    int fetches = 0;
    host.setBuiltinTextSource([&](const QString &file) {
        ++fetches;
        // The column text is a mere comment and deliberately not empty: an empty text is fetched
        // again at the next rebuild, which would upset the count of fetches.
        return file == frmScriptor::TableScriptFile ? tableScript : QStringLiteral("' none\r\n");
    });
    host.ResetFromFile();
    tableScript = QStringLiteral("Function V()\r\nV = 2\r\nEnd Function\r\n");
    host.ResetFromFile();
    // The second rebuild ran after the text had changed to V = 2, yet it used the cached one. Two
    // fetches in all, one for each file, confirm that it never asked the source.
    EXPECT_EQ(host.RenderTable(), QStringLiteral("<V>1</V>\r\n"));
    EXPECT_EQ(fetches, 2);
    host.ClearScriptFiles();
    host.ResetFromFile();
    EXPECT_EQ(host.RenderTable(), QStringLiteral("<V>2</V>\r\n"));
    // Clearing drops both texts, so the next rebuild fetches two more: 2 + 2 = 4.
    EXPECT_EQ(fetches, 4);
}

TEST_F(ScriptHost, TemplatePackSuppliesTheTextsAfterInitWithTheConfiguredAccessText)
{
    // Has to be saved before the pack is created, because the host hands this setting to Init.
    SaveSetting(frmScriptor::PackAccessSetting, QStringLiteral("k3y"));
    ScriptPack::state().tableScript = QStringLiteral("Function FromPack()\r\nFromPack = CT.TableName\r\nEnd Function\r\n");
    addTable(QStringLiteral("Orders"));
    frmScriptor &host = frmScriptor::instance();
    host.setTPAKCOMName(packProgId);
    // Assigning the table starts the rebuild that creates the pack, so the pack's name must be set
    // before this line.
    host.setCurrentTable(load(QStringLiteral("Orders")));
    EXPECT_EQ(host.RenderTable(), QStringLiteral("<FromPack>Orders</FromPack>\r\n"));
    // The lists are compared whole: Init comes first, the column file is asked for before the
    // table file, and neither is asked for twice, even though RenderTable has run as well.
    EXPECT_EQ(ScriptPack::state().calls,
              QStringList({QStringLiteral("Init k3y"), QStringLiteral("GetFileText ColumnScripts.kvs"),
                           QStringLiteral("GetFileText TableScripts.kvs")}));
    // Settings are stored outside the host, so the value is removed here to keep it from reaching
    // other tests.
    DeleteSetting(frmScriptor::PackAccessSetting);
}

TEST_F(ScriptHost, UnregisteredTemplatePackFailsTheRebuildAndAnEmptyNameCreatesNoPack)
{
    frmScriptor &host = frmScriptor::instance();
    host.ResetFromFile();
    // No pack name has been set yet, so the rebuild takes the built-in texts although a pack is
    // registered.
    EXPECT_EQ(ScriptPack::state().created, 0);

    // Stands outside the try, since naming a pack does not create it. The error is expected from
    // the rebuild that the column assignment starts.
    host.setTPAKCOMName(QStringLiteral("Nobody.Pack"));
    try {
        host.setCurrentColumn(std::make_shared<Column>());
        FAIL() << "an unregistered pack was created";
    } catch (const ComError &e) {
        EXPECT_EQ(e.number(), vbErr::CantCreateObject);
        EXPECT_TRUE(e.source().endsWith(QStringLiteral(" frmScriptor.ResetFromTPAK"))) << qPrintable(e.source());
    }
}

TEST_F(ScriptHost, GetScriptJoinsTheLinesOfAFileWithCrLf)
{
    const QString path = dir.filePath(QStringLiteral("script.kvs"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Written without the Text flag, so the file holds bare line feeds on every platform. The
    // expected result has CrLf between the lines and none after the last.
    file.write("a\nb\n");
    file.close();
    EXPECT_EQ(frmScriptor::GetScript(path), QStringLiteral("a\r\nb"));
    // A missing file gives an empty text and no error. QString compares null and empty as equal,
    // so the two are not told apart here.
    EXPECT_EQ(frmScriptor::GetScript(dir.filePath(QStringLiteral("missing.kvs"))), QString());
}

#include "frmScriptorTest.moc"
