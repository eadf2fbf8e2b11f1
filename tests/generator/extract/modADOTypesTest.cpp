// Type numbers to native names and back, the refinements of a name by further rowset facts,
// and the decimal/numeric question put to a SQL Server database.
#include "generator/extract/modADOTypes.h"

#include "tests/generator/extract/ScriptedProvider.h"

#include <gtest/gtest.h>

using namespace modADO;

// Checks the translation between type numbers and native names in both directions, the rules that
// refine a name by length, precision and flags, and the query that tells decimal from numeric. The
// first three tests run tables of cases through pure conversions and need no database. The last
// one scripts a database whose answer changes between calls and keeps the parameters it was asked
// with. The two directions are not inverses, so a name turned into a number need not give the
// number it came from.
TEST(NativeTypeNames, NumbersGiveTheirNamesAndOnlyCharacterTypesLookAtTheFixedFlag)
{
    struct Case
    {
        int number;
        bool fixed;
        const char *name;
    };
    const Case cases[] = {
        {2, false, "smallint"},   {3, false, "int"},       {4, false, "real"},         {5, false, "float"},
        {6, false, "money"},      {7, false, "datetime"},  {11, false, "bit"},         {12, false, "sql_variant"},
        {17, false, "tinyint"},   {20, false, "bigint"},   {72, false, "uniqueidentifier"},
        {128, true, "binary"},    {128, false, "varbinary"}, {129, true, "char"},      {129, false, "varchar"},
        {130, true, "nchar"},     {130, false, "nvarchar"}, {131, true, "numeric"},    {135, false, "datetime"},
        {139, false, "varnumeric"}, {200, true, "varchar"}, {201, false, "text"},      {202, true, "nvarchar"},
        {203, false, "ntext"},    {204, true, "varbinary"}, {205, false, "image"},
        // Codes the ODBC and SQLite providers report for TINYINT, unsigned integers, DATE, TIME
        // and DECIMAL take names that code mappings know.
        {16, false, "smallint"},  {18, false, "int"},      {19, false, "bigint"},      {21, false, "numeric"},
        {133, false, "datetime"}, {134, false, "datetime"}, {14, false, "decimal"},
        {8, false, "????"},       {64, false, "????"},     {0, false, "????"},
    };
    for (const Case &c : cases) {
        // Adds the number to a failure message, as the loop would otherwise not show which case
        // failed.
        SCOPED_TRACE(c.number);
        EXPECT_EQ(DecodeDBType(c.number, c.fixed), QLatin1String(c.name));
    }
}

TEST(NativeTypeNames, NamesGiveTheNumbersCommandsAreSentWithAndUnknownNamesGiveVarChar)
{
    struct Case
    {
        const char *name, *number;
    };
    // The match is case-sensitive: "varchar" gives 129, but "VARCHAR" is unknown and falls back to
    // 200. The way back can differ too: 135 becomes datetime, and datetime gives 7; 205 becomes
    // image, and image gives 204.
    const Case cases[] = {
        {"varchar", "129"}, {"VARCHAR", "200"}, {"image", "204"}, {"decimal", "200"}, {"", "200"},
        {"datetime", "7"},  {"varbinary", "128"}, {"nvarchar", "130"}, {"smalldatetime", "200"},
        {"????", "200"},    {"bigint", "20"},     {"ntext", "203"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DecodeDBType(QString::fromLatin1(c.name)), QLatin1String(c.number));
    }
}

TEST(NativeTypeNames, RefinementsFollowLengthPrecisionAndFlags)
{
    const Variant null = Variant::null();
    struct Case
    {
        const char *start;
        // The facts are, in order, the type number, length, datetime precision, numeric precision
        // and column flags. Null means that the rowset gave no value.
        TypeFacts facts;
        const char *expected;
    };
    // A length of 32000 keeps varchar and 32001 makes it text. A length of 0 also counts as long,
    // while Null leaves the name alone. In the same way a datetime precision of 0 gives
    // smalldatetime, but Null keeps datetime.
    const Case cases[] = {
        {"varchar", {Variant(129), Variant(8000), null, null, Variant(0)}, "varchar"},
        {"varchar", {Variant(129), Variant(32000), null, null, Variant(0)}, "varchar"},
        {"varchar", {Variant(129), Variant(32001), null, null, Variant(0)}, "text"},
        {"varchar", {Variant(129), Variant(2147483647), null, null, Variant(0)}, "text"},
        {"varchar", {Variant(129), Variant(0), null, null, Variant(0)}, "text"},
        {"varchar", {Variant(129), null, null, null, Variant(0)}, "varchar"},
        {"nvarchar", {Variant(130), Variant(0), null, null, Variant(0)}, "ntext"},
        {"varbinary", {Variant(128), Variant(0), null, null, Variant(0)}, "image"},
        {"datetime", {Variant(135), null, Variant(0), null, Variant(16)}, "smalldatetime"},
        {"datetime", {Variant(135), null, Variant(3), null, Variant(16)}, "datetime"},
        {"datetime", {Variant(135), null, null, null, Variant(16)}, "datetime"},
        {"money", {Variant(6), null, null, Variant(10), Variant(16)}, "smallmoney"},
        {"money", {Variant(6), null, null, Variant(19), Variant(16)}, "money"},
        // The row-version rule applies after the length rule turned the name into image.
        {"varbinary", {Variant(128), Variant(0), null, null, Variant(512 + 16)}, "timestamp"},
        {"binary", {Variant(128), Variant(8), null, null, Variant(512 + 16)}, "timestamp"},
    };
    for (const Case &c : cases) {
        // The std::string is needed because two character pointers cannot be added.
        SCOPED_TRACE(std::string(c.start) + " -> " + c.expected);
        EXPECT_EQ(refineTypeName(QString::fromLatin1(c.start), c.facts, AllTypeRules), QLatin1String(c.expected));
    }
    // Only the chosen rules apply.
    EXPECT_EQ(refineTypeName(QStringLiteral("datetime"), {Variant(135), null, Variant(0), null, null}, LongTypeRule),
              QLatin1String("datetime"));
}

TEST(NativeTypeNames, DecimalOrNumericIsAskedWithTheNamesAsParameters)
{
    auto db = std::make_shared<ScriptedDatabase>();
    QList<QList<Variant>> asked;
    // The callback captures this by reference, so changing it between calls changes the next
    // answer.
    int xtype = 106;
    db->onRun = [&](const QString &, ado::CommandTypeEnum, const QList<ado::Parameter> &parameters) {
        QList<Variant> values;
        // Keeps the values in the order they were sent, since the checks at the end depend on
        // position.
        for (const ado::Parameter &p : parameters)
            values << p.value();
        asked << values;
        ScriptedRows rows;
        rows.columns << resultColumn(QStringLiteral("xtype"), ado::adUnsignedTinyInt);
        // Zero leaves the result without rows, as when the catalog holds no such column.
        if (xtype)
            rows.rows << QList<Variant>{Variant(xtype)};
        return rows;
    };
    ado::Connection connection = scriptedConnection(QStringLiteral("Provider=SQLOLEDB;Data Source=x"), db);

    EXPECT_EQ(DecodeDecimalNumeric(connection, QStringLiteral("O'Brien"), QStringLiteral("Amount")), "decimal");
    xtype = 108;
    EXPECT_EQ(DecodeDecimalNumeric(connection, QStringLiteral("Orders"), QStringLiteral("Amount")), "numeric");
    xtype = 0;
    // With no row to read, the answer falls back to numeric.
    EXPECT_EQ(DecodeDecimalNumeric(connection, QStringLiteral("Orders"), QStringLiteral("Missing")), "numeric");

    // Three calls have to give three commands, one each; the assert also guards the indexing
    // below.
    ASSERT_EQ(asked.size(), 3);
    // The column name goes first and the table name second, the reverse of the order in which the
    // function takes them.
    EXPECT_EQ(asked[0][0].toString(), "Amount");
    EXPECT_EQ(asked[0][1].toString(), "O'Brien");
    // The apostrophe would end a quoted literal early, so the table name must be absent from the
    // command text and travel as a parameter.
    EXPECT_FALSE(db->commands[0].contains(QLatin1String("O'Brien")));
    // In SQL Server's catalog the type 'U' stands for user tables, so the query is limited to
    // those.
    EXPECT_TRUE(db->commands[0].contains(QLatin1String("sysobjects.xtype = 'U'")));
}
