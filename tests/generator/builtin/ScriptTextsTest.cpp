// The table and column script texts as the program carries them, run by the script engine the
// way the script host runs them: every function, without arguments, in the order of the text.
#include "generator/builtin/TemplateText.h"
#include "tests/platform/vbscript/ScriptTestSupport.h"

#include <gtest/gtest.h>

namespace {

using Results = QList<QPair<QString, QString>>;

// Each test gets its own catalogue and table, since the test framework builds a new fixture object
// per test. A test fills the table, and the scripts then read it through the objects handed to the
// engine.
class ScriptTexts : public ::testing::Test
{
protected:
    // Loads both texts into a fresh engine with CT and CC set, and runs every function of module.
    Results runModule(const QString &module, QObject *currentTable, QObject *currentColumn)
    {
        ScriptEngine engine;
        engine.addObject(QStringLiteral("CT"), currentTable);
        engine.addObject(QStringLiteral("CC"), currentColumn);
        engine.addCode(QStringLiteral("Table"), catalogue.GetFileText(QStringLiteral("TableScripts.kvs")));
        engine.addCode(QStringLiteral("Column"), catalogue.GetFileText(QStringLiteral("ColumnScripts.kvs")));
        Results results;
        // Both modules have a function CompressedSpacerNU, so every call names its module. The
        // results keep the order that procedures gives, and the tests compare that order as well
        // as the values.
        for (const QString &name : engine.procedures(module))
            results.append({name, engine.run(module, name).toString()});
        return results;
    }

    // Runs the whole Column module again on each call, so a change made to the column between two
    // calls shows in the next result. The table passed along is the fixture's own.
    QString columnValue(TestColumn *column, const char *function)
    {
        for (const auto &[name, value] : runModule(QStringLiteral("Column"), &table, column)) {
            if (name == QLatin1String(function))
                return value;
        }
        // The failure is recorded here because the empty string returned next could match: two
        // cases of the prefix test expect an empty result, and a missing function would pass them
        // unnoticed.
        ADD_FAILURE() << "no function " << function;
        return QString();
    }

    TemplateText catalogue;
    TestTable table;
};

} // namespace

TEST_F(ScriptTexts, TableFunctionsOfAThreeColumnTable)
{
    table.tableName = QStringLiteral("dbo.Order Items");
    table.compressedTableName = QStringLiteral("Order_Items");
    table.sqlEncodedTableName = QStringLiteral("[Order Items]");
    // The number of columns drives the form layout figures below, and the call at the end needs at
    // least one column, as it passes the first one as CC.
    for (const char *name : {"OrderID", "ItemNo", "Total"})
        table.columns->add(QString::fromLatin1(name));

    // The list must be complete and in text order, so adding, removing or moving a function in the
    // table script means changing it here. CompressedSpacerNU gives one grave accent per character
    // of the name without underscores: "OrderItems" has 10.
    const Results expected = {
        {"UCaseTableName", "DBO.ORDER ITEMS"},
        {"LCaseTableName", "dbo.order items"},
        {"UCaseCompressedTableName", "ORDER_ITEMS"},
        {"LCaseCompressedTableName", "order_items"},
        {"CompressedTableNameNU", "OrderItems"},
        {"CompressedSpacerNU", QString(10, QLatin1Char('`'))},
        {"UCaseSQLEncodedTableName", "[ORDER ITEMS]"},
        {"LCaseSQLEncodedTableName", "[order items]"},
        {"DotNetWinFormButtonVPos", "78"},
        {"DotNetWinFormHeight", "115"},
        {"DotNetWinFormOkTabIndex", "6"},
        {"DotNetWinFormCloseTabIndex", "7"},
        {"DotNetWinFormDeleteTabIndex", "8"},
    };
    EXPECT_EQ(runModule(QStringLiteral("Table"), &table, table.columns->items.first()), expected);
}

TEST_F(ScriptTexts, ColumnFunctionsOfTheThirdColumn)
{
    // These two columns only put the tested one in third place. That position shows in the tab
    // indexes 4 and 5 below, which end just before the 6 that the OK button has in the
    // three-column table test.
    table.columns->add(QStringLiteral("OrderID"));
    table.columns->add(QStringLiteral("ItemNo"));
    TestColumn *column = table.columns->add(QStringLiteral("First Name"));
    column->compressedColumnName = QStringLiteral("first_name");
    column->sqlEncodedColumnName = QStringLiteral("[First Name]");
    // Nullable on purpose: with a mapped type of String the optional type still stays "String" and
    // does not turn into Variant.
    column->allowNull = QStringLiteral("True");
    column->attributes.insert(QStringLiteral("Description"), QStringLiteral("Given NAME"));
    column->mapped.insert(QStringLiteral("SQLServerFieldDefinition"), QStringLiteral("nvarchar(50)"));
    column->mapped.insert(QStringLiteral("VBAVariableType"), QStringLiteral("String"));

    // "firstname" has 9 characters, hence 9 grave accents. The field type is the mapped SQL Server
    // definition in capitals, and the description attribute is lowered as a whole, so "Given NAME"
    // becomes "given name".
    const Results expected = {
        {"UCaseColumnName", "FIRST NAME"},
        {"LCaseColumnName", "first name"},
        {"UCaseCompressedColumnName", "FIRST_NAME"},
        {"LCaseCompressedColumnName", "first_name"},
        {"CompressedColumnNameNU", "firstname"},
        {"CompressedSpacerNU", QString(9, QLatin1Char('`'))},
        {"UCaseSQLEncodedColumnName", "[FIRST NAME]"},
        {"LCaseSQLEncodedColumnName", "[first name]"},
        {"CompressedColumnNameNoSpPrefix", "first_name"},
        {"UCaseSQLFieldType", "NVARCHAR(50)"},
        {"LCaseDescription", "given name"},
        {"OptionalVBAVariableType", "String"},
        {"DotNetWinFormVPos", "52"},
        {"DotNetWinFormLabelTabIndex", "4"},
        {"DotNetWinFormItemTabIndex", "5"},
    };
    EXPECT_EQ(runModule(QStringLiteral("Column"), &table, column), expected);
}

TEST_F(ScriptTexts, ParameterPrefixIsDroppedOnlyFromTheFront)
{
    struct Case { const char *compressed, *withoutPrefix; };
    // One leading @ goes, one inside the name stays ("a@b"), and both the empty name and a lone @
    // must give an empty result without a script error.
    const Case cases[] = {{"@Total", "Total"}, {"Total", "Total"}, {"", ""}, {"a@b", "a@b"}, {"@", ""}};
    TestColumn *column = table.columns->add(QString());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.compressed);
        column->compressedColumnName = QString::fromUtf8(c.compressed);
        EXPECT_EQ(columnValue(column, "CompressedColumnNameNoSpPrefix"), c.withoutPrefix);
    }
}

TEST_F(ScriptTexts, OptionalVariableTypeIsVariantOnlyForNullableNonStrings)
{
    struct Case { const char *allowNull, *mapping, *result; };
    // The check for String ignores case but hands the mapping back as written, so "sTRING" stays
    // "sTRING". A nullable column without a mapping counts as a non-string and gives Variant,
    // while a column that is not nullable returns its mapping unchanged, even an empty one.
    const Case cases[] = {
        {"True", "Long", "Variant"}, {"True", "String", "String"}, {"True", "sTRING", "sTRING"},
        {"True", "", "Variant"},     {"False", "Long", "Long"},    {"False", "", ""},
    };
    TestColumn *column = table.columns->add(QStringLiteral("Amount"));
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.allowNull) + "/" + c.mapping);
        column->allowNull = QString::fromUtf8(c.allowNull);
        column->mapped.insert(QStringLiteral("VBAVariableType"), QString::fromUtf8(c.mapping));
        EXPECT_EQ(columnValue(column, "OptionalVBAVariableType"), c.result);
    }
}
