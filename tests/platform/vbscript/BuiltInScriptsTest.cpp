// The generator's two script files, run with small table and column objects.
#include "tests/platform/vbscript/ScriptTestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// A file that cannot be opened gives an empty string instead of an error here; SetUp turns that
// into a failure.
QString fixture(const char *name)
{
    // KAVO_VBSCRIPT_FIXTURES must be a string literal, since it is joined to "/" by the compiler.
    QFile file(QStringLiteral(KAVO_VBSCRIPT_FIXTURES "/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

// Every procedure of the module run without arguments, name to result text.
QList<QPair<QString, QString>> renderAll(ScriptEngine &engine, const QString &module)
{
    QList<QPair<QString, QString>> lines;
    // The list follows the order in which the engine names the procedures. Comparing it whole
    // checks names, values and order together, so a procedure added to, removed from or moved in a
    // script file needs the same change in the expected list.
    for (const QString &name : engine.procedures(module))
        lines.append({name, engine.run(module, name).toString()});
    return lines;
}

// GoogleTest builds a new object of this class for each test, so a test may change the table and
// column freely. The pattern is to change them first, then call rebuild, then run procedures by
// module and name.
class BuiltInScripts : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tableText = fixture("TableScripts.kvs");
        columnText = fixture("ColumnScripts.kvs");
        // A fatal failure in SetUp keeps the test body from running, so a missing script file is
        // reported here and not as a row of wrong values.
        ASSERT_FALSE(tableText.isEmpty());
        ASSERT_FALSE(columnText.isEmpty());
        table.tableName = QStringLiteral("Order_Items");
        table.compressedTableName = QStringLiteral("Order_Items");
        table.sqlEncodedTableName = QStringLiteral("[Order_Items]");
        table.columns->add(QStringLiteral("OrderID"));
        table.columns->add(QStringLiteral("first_name"));
        // @Total is the third of three columns. The geometry values expected below rest on that:
        // with the count 3 the buttons sit at 78, and with the sequence 3 the column sits at 52.
        column = table.columns->add(QStringLiteral("@Total"));
        column->sqlEncodedColumnName = QStringLiteral("[@Total]");
    }

    // Rebuilds the engine the way the script host does for every table and column.
    void rebuild()
    {
        engine.reset();
        engine.addObject(QStringLiteral("CT"), &table);
        engine.addObject(QStringLiteral("CC"), column);
        // Both script files define CompressedSpacerNU, so each goes into a module of its own and
        // is run by module name.
        engine.addModule(QStringLiteral("Column"));
        engine.addCode(QStringLiteral("Column"), columnText);
        engine.addModule(QStringLiteral("Table"));
        engine.addCode(QStringLiteral("Table"), tableText);
    }

    QString tableText, columnText;
    TestTable table;
    TestColumn *column = nullptr;
    // Members are destroyed in reverse order, so the engine, which was given the addresses of the
    // table and column, goes before the table does. Keep it declared after them.
    ScriptEngine engine;
};

} // namespace

TEST_F(BuiltInScripts, TableScriptsGiveEveryValueInSourceOrder)
{
    rebuild();
    // The NU name drops the underscores: Order_Items becomes OrderItems, ten characters, and the
    // spacer is one backtick for each. The positions fit three columns: 3 * 24 + 6 = 78 for the
    // buttons and 37 more for the height, 115. Two tab stops for each column make OK number 6,
    // followed by Close and Delete.
    const QList<QPair<QString, QString>> expected = {
        {"UCaseTableName", "ORDER_ITEMS"},
        {"LCaseTableName", "order_items"},
        {"UCaseCompressedTableName", "ORDER_ITEMS"},
        {"LCaseCompressedTableName", "order_items"},
        {"CompressedTableNameNU", "OrderItems"},
        {"CompressedSpacerNU", QString(10, QLatin1Char('`'))},
        {"UCaseSQLEncodedTableName", "[ORDER_ITEMS]"},
        {"LCaseSQLEncodedTableName", "[order_items]"},
        {"DotNetWinFormButtonVPos", "78"},
        {"DotNetWinFormHeight", "115"},
        {"DotNetWinFormOkTabIndex", "6"},
        {"DotNetWinFormCloseTabIndex", "7"},
        {"DotNetWinFormDeleteTabIndex", "8"},
    };
    EXPECT_EQ(renderAll(engine, QStringLiteral("Table")), expected);
}

TEST_F(BuiltInScripts, ColumnScriptsGiveEveryValueInSourceOrder)
{
    // Description is looked up among the attributes, while the two type names come from the mapped
    // values, so both tables need filling before the run.
    column->attributes.insert(QStringLiteral("Description"), QStringLiteral("Order TOTAL"));
    column->mapped.insert(QStringLiteral("SQLServerFieldDefinition"), QStringLiteral("money"));
    column->mapped.insert(QStringLiteral("VBAVariableType"), QStringLiteral("Currency"));
    rebuild();
    // @Total has no underscore, so its NU form is unchanged and six backticks long. Only the
    // NoSpPrefix form loses the @.
    const QList<QPair<QString, QString>> expected = {
        {"UCaseColumnName", "@TOTAL"},
        {"LCaseColumnName", "@total"},
        {"UCaseCompressedColumnName", "@TOTAL"},
        {"LCaseCompressedColumnName", "@total"},
        {"CompressedColumnNameNU", "@Total"},
        {"CompressedSpacerNU", "``````"},
        {"UCaseSQLEncodedColumnName", "[@TOTAL]"},
        {"LCaseSQLEncodedColumnName", "[@total]"},
        {"CompressedColumnNameNoSpPrefix", "Total"},
        {"UCaseSQLFieldType", "MONEY"},
        {"LCaseDescription", "order total"},
        {"OptionalVBAVariableType", "Currency"},
        {"DotNetWinFormVPos", "52"},
        {"DotNetWinFormLabelTabIndex", "4"},
        {"DotNetWinFormItemTabIndex", "5"},
    };
    EXPECT_EQ(renderAll(engine, QStringLiteral("Column")), expected);
}

TEST_F(BuiltInScripts, ColumnNamesWithAndWithoutPrefixOrUnderscores)
{
    struct Case { const char *compressed, *nu; int spacer; const char *noPrefix, *upper; };
    // The spacer counts what is left without underscores: first_name gives 9, and @CustomerID
    // gives 11 because the @ still counts. An empty name and one of underscores alone both leave
    // nothing, and must give empty text and not a script error.
    const Case cases[] = {
        {"first_name", "firstname", 9, "first_name", "FIRST_NAME"},
        {"@CustomerID", "@CustomerID", 11, "CustomerID", "@CUSTOMERID"},
        {"", "", 0, "", ""},
        {"___", "", 0, "___", "___"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.compressed);
        column->compressedColumnName = QString::fromUtf8(c.compressed);
        rebuild();
        const QString module = QStringLiteral("Column");
        EXPECT_EQ(engine.run(module, QStringLiteral("CompressedColumnNameNU")).toString(), QString::fromUtf8(c.nu));
        EXPECT_EQ(engine.run(module, QStringLiteral("CompressedSpacerNU")).toString(), QString(c.spacer, QLatin1Char('`')));
        EXPECT_EQ(engine.run(module, QStringLiteral("CompressedColumnNameNoSpPrefix")).toString(), QString::fromUtf8(c.noPrefix));
        EXPECT_EQ(engine.run(module, QStringLiteral("UCaseCompressedColumnName")).toString(), QString::fromUtf8(c.upper));
    }
}

TEST_F(BuiltInScripts, OptionalVariableTypeFollowsNullabilityAndMapping)
{
    struct Case { const char *allowNull, *mapping, *result; };
    // A nullable column becomes Variant unless it maps to String, which is matched in any letter
    // case and returned as spelled. A column that is not nullable returns its mapping as it is,
    // even when that is empty.
    const Case cases[] = {
        {"True", "Long", "Variant"},
        {"True", "String", "String"},
        {"True", "string", "string"},
        {"True", "", "Variant"}, // no mapping in the repository
        {"False", "Long", "Long"},
        {"False", "", ""},
    };
    for (const Case &c : cases) {
        // The first part is made a std::string because two plain C strings cannot be joined with
        // +.
        SCOPED_TRACE(std::string(c.allowNull) + "/" + c.mapping);
        column->allowNull = QString::fromUtf8(c.allowNull);
        column->mapped.insert(QStringLiteral("VBAVariableType"), QString::fromUtf8(c.mapping));
        rebuild();
        EXPECT_EQ(engine.run(QStringLiteral("Column"), QStringLiteral("OptionalVBAVariableType")).toString(),
                  QString::fromUtf8(c.result));
    }
}

TEST_F(BuiltInScripts, GeometryFollowsTheColumnCountAndSequence)
{
    struct Case { int columns, sequence; const char *buttons, *height, *ok, *vpos, *label, *item; };
    // Count and sequence are varied apart, as in 10 columns with sequence 7. The count gives
    // buttons at 10 * 24 + 6 = 246, height 283 and OK at 2 * 10 = 20. The sequence gives the
    // position 7 * 24 - 20 = 148, the label tab stop 2 * (7 - 1) = 12 and the item one after it,
    // 13.
    const Case cases[] = {
        {1, 1, "30", "67", "2", "4", "0", "1"},
        {3, 3, "78", "115", "6", "52", "4", "5"},
        {10, 7, "246", "283", "20", "148", "12", "13"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.columns);
        // This table stands in for the fixture's only as CT. The column is still the fixture's,
        // with nothing but its sequence changed.
        TestTable t;
        for (int i = 0; i < c.columns; ++i)
            t.columns->add(QStringLiteral("C%1").arg(i));
        column->sequence = c.sequence;
        engine.reset();
        engine.addObject(QStringLiteral("CT"), &t);
        engine.addObject(QStringLiteral("CC"), column);
        // The code is added without addModule and in the opposite order to rebuild, and the
        // procedures are found all the same.
        engine.addCode(QStringLiteral("Table"), tableText);
        engine.addCode(QStringLiteral("Column"), columnText);
        EXPECT_EQ(engine.run(QStringLiteral("Table"), QStringLiteral("DotNetWinFormButtonVPos")).toString(), c.buttons);
        EXPECT_EQ(engine.run(QStringLiteral("Table"), QStringLiteral("DotNetWinFormHeight")).toString(), c.height);
        EXPECT_EQ(engine.run(QStringLiteral("Table"), QStringLiteral("DotNetWinFormOkTabIndex")).toString(), c.ok);
        EXPECT_EQ(engine.run(QStringLiteral("Column"), QStringLiteral("DotNetWinFormVPos")).toString(), c.vpos);
        EXPECT_EQ(engine.run(QStringLiteral("Column"), QStringLiteral("DotNetWinFormLabelTabIndex")).toString(), c.label);
        EXPECT_EQ(engine.run(QStringLiteral("Column"), QStringLiteral("DotNetWinFormItemTabIndex")).toString(), c.item);
    }
}

TEST_F(BuiltInScripts, EachRebuildSeesTheObjectsAddedLast)
{
    rebuild();
    EXPECT_EQ(engine.run(QStringLiteral("Column"), QStringLiteral("UCaseColumnName")).toString(), "@TOTAL");
    // Index 1 is first_name, the second column added in SetUp. Changing the pointer alone is not
    // enough: rebuild has to register it as CC.
    column = table.columns->items[1];
    rebuild();
    EXPECT_EQ(engine.run(QStringLiteral("Column"), QStringLiteral("UCaseColumnName")).toString(), "FIRST_NAME");
    // The table was not changed, so its module must give the same value after the second rebuild.
    EXPECT_EQ(engine.run(QStringLiteral("Table"), QStringLiteral("UCaseTableName")).toString(), "ORDER_ITEMS");
}
