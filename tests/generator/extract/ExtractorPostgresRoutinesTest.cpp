// Extracting the routines of a PostgreSQL database of the test's own: overloads (set-returning
// functions of one name, a function and a procedure of one name, functions of two schemas, the
// functions of the tablefunc extension) are stored as distinct objects, each with its own
// parameters and result columns, and a whole connection stores what the routines read one by one
// store.
#include "tests/generator/extract/ExtractionFixture.h"
#include "generator/extract/RenamedObjects.h"

#include "tests/support/RawRows.h"
#include "tests/support/ServerTestDatabase.h"
#include "tests/support/TestEnvironment.h"

#include <QRandomGenerator>
#include <QRegularExpression>

class ExtractorPostgresRoutines : public ExtractionTest
{
protected:
    void SetUp() override
    {
        ExtractionTest::SetUp();
        const QString server = postgresOdbcConnectionString();
        if (server.isEmpty())
            GTEST_SKIP() << "KAVO_PG_ODBC is not set";
        const QString database = QStringLiteral("kxo_%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        odbc = createServerTestDatabase(admin, server, database, true, dropStatement);
        ado::Connection db;
        db.open(odbc);
        for (const char *statement : {
                 "CREATE EXTENSION tablefunc",
                 "CREATE SCHEMA \"Sales Two\"",
                 "CREATE TYPE \"Sales Two\".mood AS ENUM ('calm', 'cross')",
                 "CREATE TABLE t (id int PRIMARY KEY)",
                 "CREATE FUNCTION f(a int) RETURNS SETOF int LANGUAGE sql AS 'SELECT 1'",
                 "CREATE FUNCTION f(a text) RETURNS SETOF int LANGUAGE sql AS 'SELECT 1'",
                 "CREATE FUNCTION \"Sales Two\".\"Lines Of\"(p_order int, OUT p_product varchar, OUT p_price numeric(12,4))"
                 " RETURNS SETOF record LANGUAGE sql AS $$SELECT 'x'::varchar, 1.5::numeric(12,4)$$",
                 "CREATE FUNCTION \"Sales Two\".\"Lines Of\"(p_mood \"Sales Two\".mood, OUT p_product varchar,"
                 " OUT p_price numeric(12,4)) RETURNS SETOF record LANGUAGE sql AS $$SELECT 'y'::varchar, 2.5::numeric(12,4)$$",
                 // An aggregate of the same name cannot be called with values: neither listed nor
                 // counted as an overload.
                 "CREATE AGGREGATE \"Sales Two\".\"Lines Of\"(bigint) (sfunc = int8pl, stype = bigint)",
                 "CREATE FUNCTION \"Sales Two\".only_one(p_code varchar) RETURNS int LANGUAGE sql AS 'SELECT 1'",
                 "CREATE FUNCTION twice(p numeric) RETURNS numeric LANGUAGE sql AS 'SELECT p * 2'",
                 "CREATE PROCEDURE twice(p text) LANGUAGE sql AS 'SELECT 1'"})
            db.execute(QString::fromLatin1(statement));
        db.close();
        addConnection(QStringLiteral("Pg"), odbc);
        gExtractStoredProcs = QStringLiteral("0");
    }

    void TearDown() override
    {
        if (admin.isOpen()) {
            admin.execute(dropStatement);
            admin.close();
        }
        ExtractionTest::TearDown();
    }

    // Every repository row of the routines, sorted.
    QStringList storedRoutines()
    {
        QStringList all;
        for (const char *table : {"tblTable", "tblColumn", "tblProcedureParameter", "tblSchemaError"}) {
            QStringList r = rows(QStringLiteral("SELECT * FROM %1 WHERE TableName <> 'public.t'").arg(table));
            std::sort(r.begin(), r.end());
            for (const QString &row : r)
                all << QString::fromLatin1(table) + ": " + row;
        }
        return all;
    }

    QString odbc;
    ado::Connection admin;
    QString dropStatement;
};

TEST_F(ExtractorPostgresRoutines, OverloadsAreStoredAsDistinctObjectsWithTheirOwnParametersAndColumns)
{
    ASSERT_TRUE(extract()) << messages.lastPrompt().toStdString();
    const QStringList procedures = rows("SELECT TableName FROM tblTable WHERE TableType = 'PROCEDURE' ORDER BY TableName");
    for (const char *name : {"public.f(integer)", "public.f(text)", "Sales Two.Lines Of(integer)", R"x(Sales Two."Lines Of(""Sales Two"".mood)")x",
                             "Sales Two.only_one", "public.twice(numeric)", "public.twice(text)", "public.crosstab(text)",
                             "public.crosstab(text, integer)", "public.crosstab(text, text)", "public.crosstab2",
                             "public.normal_rand"})
        EXPECT_TRUE(procedures.contains(QLatin1String(name))) << name << " in " << procedures.join(", ").toStdString();
    // Every overload of the extension's connectby, as the catalog counts them.
    const QStringList connectby = rawOdbcRows(odbc, QStringLiteral("SELECT count(*) FROM pg_proc WHERE proname = 'connectby'"));
    ASSERT_EQ(connectby.size(), 1);
    EXPECT_GT(connectby.first().toInt(), 1);
    EXPECT_EQ(QString::number(procedures.filter(QRegularExpression("^public\\.connectby\\(")).size()), connectby.first());
    EXPECT_TRUE(procedures.filter("Lines Of(bigint)").isEmpty());

    EXPECT_EQ(rows("SELECT TableName, Sequence, ColumnName, ParameterType, Type FROM tblProcedureParameter"
                   " WHERE TableName LIKE 'public.f(%' OR TableName LIKE 'public.twice%' OR TableName LIKE 'Sales Two.%'"
                   " ORDER BY TableName, Sequence"),
              QStringList({"public.f(integer)|1|a|INPUT|int", "public.f(text)|1|a|INPUT|ntext",
                           "public.twice(numeric)|1|RETURN_VALUE|RETURNVALUE|numeric",
                           "public.twice(numeric)|2|p|INPUT|numeric", "public.twice(text)|1|p|INPUT|ntext",
                           R"x(Sales Two."Lines Of(""Sales Two"".mood)"|1|p_mood|INPUT|nvarchar)x",
                           "Sales Two.Lines Of(integer)|1|p_order|INPUT|int",
                           "Sales Two.only_one|1|RETURN_VALUE|RETURNVALUE|int",
                           "Sales Two.only_one|2|p_code|INPUT|nvarchar"}));
    // The OUT arguments of a set-returning function are its result columns; a composite result's
    // columns are the type's.
    EXPECT_EQ(rows("SELECT TableName, Sequence, ColumnName, Type, Precision, NumericScale FROM tblColumn"
                   " WHERE TableName LIKE 'Sales Two.%' ORDER BY TableName, Sequence"),
              QStringList({R"x(Sales Two."Lines Of(""Sales Two"".mood)"|1|p_product|nvarchar|<null>|<null>)x",
                           R"x(Sales Two."Lines Of(""Sales Two"".mood)"|2|p_price|numeric|28|6)x",
                           "Sales Two.Lines Of(integer)|1|p_product|nvarchar|<null>|<null>",
                           "Sales Two.Lines Of(integer)|2|p_price|numeric|28|6"}));
    EXPECT_EQ(rows("SELECT ColumnName FROM tblColumn WHERE TableName = 'public.crosstab2' ORDER BY Sequence"),
              rawOdbcRows(odbc, QStringLiteral("SELECT attname FROM pg_attribute WHERE attrelid = 'tablefunc_crosstab_2'::regclass"
                                               " AND attnum > 0 ORDER BY attnum")));
    EXPECT_EQ(rows("SELECT COUNT(*) FROM tblSchemaError"), QStringList({"0"}));
}

// The whole connection reads every routine's parameters and columns at once; the rows stored must
// be those that reading each routine alone stores.
TEST_F(ExtractorPostgresRoutines, TheWholeConnectionStoresWhatEachRoutineReadAloneStores)
{
    ASSERT_TRUE(extract()) << messages.lastPrompt().toStdString();
    const QStringList whole = storedRoutines();
    QStringList fields;
    for (const QString &routine : rows("SELECT TableName FROM tblTable WHERE TableType = 'PROCEDURE' ORDER BY TableName"))
        fields << "Pg" << "PROCEDURE" << routine;
    ASSERT_GT(fields.size(), 3 * 10);
    ASSERT_TRUE(extract(fields.join('\t'))) << messages.lastPrompt().toStdString();
    const QStringList alone = storedRoutines();
    EXPECT_FALSE(whole.filter(QRegularExpression("^tblProcedureParameter: .*connectby\\(")).isEmpty());
    ASSERT_EQ(whole.size(), alone.size());
    for (qsizetype i = 0; i < whole.size(); ++i)
        EXPECT_EQ(whole[i].toStdString(), alone[i].toStdString());
}

// Names that hold what a reader could take for a driver's suffix or an overload's argument list:
// the two overloads of a function whose name holds ";" and quotes, a function named "f(integer)"
// beside the overload f(integer) of f. Each is stored as an object of its own with its
// parameters, and nothing is left out without a message.
TEST_F(ExtractorPostgresRoutines, NamesHoldingSemicolonsQuotesAndArgumentListsAreStoredWhole)
{
    {
        ado::Connection db;
        db.open(odbc);
        for (const char *statement : {
                 "CREATE TABLE victim (id int)", "INSERT INTO victim VALUES (1)",
                 "CREATE FUNCTION \"h'); DELETE FROM victim; --\"(p_n int) RETURNS SETOF int LANGUAGE sql AS 'SELECT p_n'",
                 "CREATE FUNCTION \"h'); DELETE FROM victim; --\"(p_t text) RETURNS SETOF text LANGUAGE sql AS 'SELECT p_t'",
                 "CREATE FUNCTION \"f(integer)\"(p_own int) RETURNS int LANGUAGE sql AS 'SELECT p_own'"})
            db.execute(QString::fromLatin1(statement));
    }
    ASSERT_TRUE(extract()) << messages.lastPrompt().toStdString();
    EXPECT_EQ(rows("SELECT TableName, ColumnName, ParameterType FROM tblProcedureParameter"
                   " WHERE TableName LIKE 'public.h%' OR TableName LIKE 'public.f(%' ORDER BY TableName, Sequence"),
              QStringList({"public.f(integer)|a|INPUT", "public.f(integer)(integer)|RETURN_VALUE|RETURNVALUE",
                           "public.f(integer)(integer)|p_own|INPUT", "public.f(text)|a|INPUT",
                           "public.h'); DELETE FROM victim; --(integer)|p_n|INPUT",
                           "public.h'); DELETE FROM victim; --(text)|p_t|INPUT"}));
    EXPECT_EQ(rows("SELECT COUNT(*) FROM tblSchemaError"), QStringList({"0"}));
    EXPECT_EQ(rawOdbcRows(odbc, QStringLiteral("SELECT count(*) FROM victim")), QStringList({"1"}));

    // Each read on its own, by the name it was stored under, stores the same.
    const QStringList whole = storedRoutines();
    QStringList fields;
    for (const QString &routine : rows("SELECT TableName FROM tblTable WHERE TableType = 'PROCEDURE'"
                                       " AND (TableName LIKE 'public.h%' OR TableName LIKE 'public.f(%')"))
        fields << "Pg" << "PROCEDURE" << routine;
    ASSERT_EQ(fields.size(), 3 * 5);
    ASSERT_TRUE(extract(fields.join('\t'))) << messages.lastPrompt().toStdString();
    EXPECT_EQ(storedRoutines().filter(QRegularExpression("public\\.(h|f\\()")),
              whole.filter(QRegularExpression("public\\.(h|f\\()")));
}

// Running overloads to learn their result columns: each is called as itself, by its own name with
// its arguments cast to their types, and stores the columns of its own result; none is offered
// again as a failed run.
TEST_F(ExtractorPostgresRoutines, EachOverloadIsRunAsItselfToLearnItsResultColumns)
{
    {
        ado::Connection db;
        db.open(odbc);
        for (const char *statement : {
                 R"(CREATE SCHEMA "Shop Floor")",
                 R"(CREATE TABLE "Shop Floor".stock (item_no integer PRIMARY KEY, item_name varchar(30), qty integer))",
                 R"(INSERT INTO "Shop Floor".stock VALUES (1, 'Teapot', 2), (2, 'Kettle', 5))",
                 R"(CREATE FUNCTION "Shop Floor"."Items"(p_min integer) RETURNS TABLE(item_name varchar, qty integer))"
                 R"( LANGUAGE sql AS $$SELECT item_name, qty FROM "Shop Floor".stock WHERE qty >= p_min$$)",
                 R"(CREATE FUNCTION "Shop Floor"."Items"(p_like text) RETURNS TABLE(item_no integer, found_at timestamp(3)))"
                 R"( LANGUAGE sql AS $$SELECT item_no, timestamp '2024-02-29 10:11:12.345' FROM "Shop Floor".stock WHERE item_name LIKE p_like$$)",
                 R"(CREATE FUNCTION "Shop Floor"."Items"(p_no integer, p_factor numeric) RETURNS numeric LANGUAGE sql)"
                 R"( AS $$SELECT qty * p_factor FROM "Shop Floor".stock WHERE item_no = p_no$$)",
                 R"(CREATE PROCEDURE "Shop Floor"."Items"(p_name varchar, INOUT p_count integer) LANGUAGE plpgsql)"
                 R"( AS $$BEGIN SELECT count(*) INTO p_count FROM "Shop Floor".stock WHERE item_name = p_name; END$$)"})
            db.execute(QString::fromUtf8(statement));
    }
    gExtractStoredProcs = QStringLiteral("1");
    gStoredProcNoUpdate = QStringLiteral("0");
    prompts->answers = {{vb::Yes, true}};
    // The values the user enters: "3" would run the text overload if it were passed as a text.
    const QMap<QString, QStringList> values = {
        {"Shop Floor.Items(integer)", {"p_min", "3"}},
        {"Shop Floor.Items(text)", {"p_like", "K%"}},
        {"Shop Floor.Items(integer, numeric)", {"p_no", "2", "p_factor", "1.5"}},
        {"Shop Floor.Items(character varying, integer)", {"p_name", "Kettle", "p_count", "0"}},
    };
    prompts->onParameters = [&](const QString &connection, const QString &name) {
        const QStringList pairs = values.value(name);
        for (qsizetype i = 0; i + 1 < pairs.size(); i += 2)
            data.SetParameterUserValue(connection, name, pairs[i], pairs[i + 1]);
    };
    QStringList fields;
    for (const QString &name : values.keys())
        fields << "Pg" << "PROCEDURE" << name;
    ASSERT_TRUE(extract(fields.join('\t'))) << messages.lastPrompt().toStdString();
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.lastPrompt().toStdString();
    EXPECT_EQ(prompts->asked.filter("parameters:").size(), 4) << prompts->asked.join(", ").toStdString();
    // Columns learnt from a run are stored as fixed ones (the declared ones are not).
    EXPECT_EQ(rows("SELECT TableName, ColumnName, Type, Fixed FROM tblColumn WHERE TableName LIKE 'Shop Floor.%'"
                   " ORDER BY TableName, Sequence"),
              QStringList({"Shop Floor.Items(character varying, integer)|p_count|int|True",
                           "Shop Floor.Items(integer)|item_name|nvarchar|True", "Shop Floor.Items(integer)|qty|int|True",
                           "Shop Floor.Items(integer, numeric)|Items|numeric|True",
                           "Shop Floor.Items(text)|item_no|int|True", "Shop Floor.Items(text)|found_at|datetime|True"}));
    // The runs were rolled back and changed nothing.
    EXPECT_EQ(rawOdbcRows(odbc, QStringLiteral(R"(SELECT count(*) FROM "Shop Floor".stock)")), QStringList({"2"}));
}

// A listed name longer than the server's own names (63 bytes) is stored whole, with its parameters
// and result columns, and reading the routine alone by that name stores the same.
TEST_F(ExtractorPostgresRoutines, ListedNamesLongerThanTheServersNamesAreStoredWhole)
{
    {
        ado::Connection db;
        db.open(odbc);
        for (const char *statement : {
                 "CREATE FUNCTION weighed_items_from(p_code varchar(10), p_at timestamp with time zone,"
                 " p_rate numeric(5,2), p_weight double precision) RETURNS TABLE(code varchar(40), total numeric(12,2))"
                 " LANGUAGE sql AS $$SELECT p_code::varchar(40), p_rate::numeric(12,2)$$",
                 "CREATE FUNCTION weighed_items_from(p_n int) RETURNS int LANGUAGE sql AS 'SELECT p_n'"})
            db.execute(QString::fromLatin1(statement));
    }
    const QString listed =
        QStringLiteral("weighed_items_from(character varying, timestamp with time zone, numeric, double precision)");
    ASSERT_EQ(listed.size(), 90);
    ASSERT_TRUE(extract()) << messages.lastPrompt().toStdString();
    EXPECT_EQ(rows("SELECT TableName FROM tblTable WHERE TableName LIKE 'public.weighed%' ORDER BY TableName"),
              QStringList({"public." + listed, "public.weighed_items_from(integer)"}));
    EXPECT_EQ(rows("SELECT TableName, ColumnName, ParameterType FROM tblProcedureParameter"
                   " WHERE TableName LIKE 'public.weighed_items_from(c%' ORDER BY Sequence"),
              QStringList({"public." + listed + "|p_code|INPUT", "public." + listed + "|p_at|INPUT",
                           "public." + listed + "|p_rate|INPUT", "public." + listed + "|p_weight|INPUT"}));
    EXPECT_EQ(rows("SELECT TableName, ColumnName, Type FROM tblColumn WHERE TableName LIKE 'public.weighed_items_from(c%'"
                   " ORDER BY Sequence"),
              QStringList({"public." + listed + "|code|nvarchar", "public." + listed + "|total|numeric"}));
    EXPECT_EQ(rows("SELECT COUNT(*) FROM tblSchemaError"), QStringList({"0"}));

    // Read alone by the name it was stored under, it stores the same.
    const QStringList whole = storedRoutines().filter(QStringLiteral("weighed_items_from"));
    ASSERT_TRUE(extract(QStringList{"Pg", "PROCEDURE", "public." + listed}.join('\t'))) << messages.lastPrompt().toStdString();
    EXPECT_EQ(storedRoutines().filter(QStringLiteral("weighed_items_from")), whole);
}

// An argument type is named with its schema wherever another session may need it to find the
// type, whatever the extraction session's search path holds: the overload taking an enum of
// "Sales Two" is listed alike with that schema on the path; one of a type of the public schema,
// which the server's default path holds, is listed without it.
TEST_F(ExtractorPostgresRoutines, ArgumentTypesKeepTheirSchemaWhateverTheSearchPath)
{
    {
        ado::Connection db;
        db.open(odbc);
        db.execute(QStringLiteral("CREATE TYPE public.tone AS ENUM ('soft', 'loud')"));
        db.execute(QStringLiteral("CREATE FUNCTION f(a tone) RETURNS SETOF int LANGUAGE sql AS 'SELECT 1'"));
        db.execute(QStringLiteral("DO $$BEGIN EXECUTE format('ALTER DATABASE %I SET search_path = \"$user\", public,"
                                  " \"Sales Two\"', current_database()); END$$"));
    }
    const QStringList visible = rawOdbcRows(odbc, QStringLiteral("SELECT pg_type_is_visible('\"Sales Two\".mood'::regtype)"));
    ASSERT_EQ(visible, QStringList({"1"}));
    ASSERT_TRUE(extract()) << messages.lastPrompt().toStdString();
    const QStringList procedures = rows("SELECT TableName FROM tblTable WHERE TableType = 'PROCEDURE' ORDER BY TableName");
    for (const char *name : {R"x(Sales Two."Lines Of(""Sales Two"".mood)")x", "public.f(tone)", "public.f(integer)"})
        EXPECT_TRUE(procedures.contains(QLatin1String(name))) << name << " in " << procedures.join(", ").toStdString();
}

// A repository made when overloads taking a type of another schema were stored without that
// schema ("Lines Of(mood)", an array of it by the array type's own name "_mood"): its description,
// selection, column attribute and remembered parameter value go with each overload to the name
// it has now, whether the whole connection or the overload alone is read again, and nothing is
// left under the earlier name. Rows of an object that is gone and of an ambiguous earlier name
// stay where they were.
TEST_F(ExtractorPostgresRoutines, AnnotationsUnderAnEarlierFormOfANameGoWithTheObject)
{
    {
        ado::Connection db;
        db.open(odbc);
        db.execute(QStringLiteral("CREATE FUNCTION \"Sales Two\".\"Lines Of\"(p_moods \"Sales Two\".mood[], OUT p_product varchar)"
                                  " RETURNS SETOF varchar LANGUAGE sql AS $$SELECT 'z'::varchar$$"));
    }
    ASSERT_TRUE(extract()) << messages.lastPrompt().toStdString();
    struct Renamed
    {
        const char *now;     // as this build stores it
        const char *earlier; // as the previous build stored it
        const char *parameter;
    };
    const Renamed renamed[] = {
        {R"x(Sales Two."Lines Of(""Sales Two"".mood)")x", "Sales Two.Lines Of(mood)", "p_mood"},
        {R"x(Sales Two."Lines Of(""Sales Two"".mood[])")x", "Sales Two.Lines Of(_mood)", "p_moods"},
    };
    const QString kept = QStringLiteral("Sales Two.Lines Of(integer)");
    const QString gone = QStringLiteral("Sales Two.Lines Of(text)");
    // The repository as the previous build left it: the objects under their earlier names, with
    // what the user wrote about them.
    for (const Renamed &r : renamed) {
        const QString now = QString::fromUtf8(r.now);
        ASSERT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM tblTable WHERE TableName = '%1'").arg(QString(now).replace("'", "''"))),
                  QStringList({"1"}));
        for (const char *table : {"tblTable", "tblColumn", "tblProcedureParameter"})
            run(QStringLiteral("UPDATE %1 SET TableName = '%2' WHERE TableName = '%3'")
                    .arg(QLatin1String(table), QLatin1String(r.earlier), QString(now).replace("'", "''")));
    }
    // That build kept no identity with an object.
    run(QStringLiteral("UPDATE tblTable SET SpecificName = NULL"));
    for (const QString &name : {QString::fromUtf8(renamed[0].earlier), QString::fromUtf8(renamed[1].earlier), kept, gone}) {
        data.SetTableAttributeValue(QStringLiteral("Pg"), name, QStringLiteral("Description"), QStringLiteral("About ") + name);
        data.SetSelectedTable(QStringLiteral("Pg"), name, true);
        data.SetColumnAttributeValue(QStringLiteral("Pg"), name, QStringLiteral("p_product"), QStringLiteral("Caption"),
                                     QStringLiteral("Product of ") + name);
    }
    for (const Renamed &r : renamed)
        run(QStringLiteral("INSERT INTO tblProcedureParameterValue (ProjectName, [Connection], TableName, ColumnName, UserValue,"
                           " Sequence) VALUES ('Sales', 'Pg', '%1', '%2', 'calm', 1)")
                .arg(QLatin1String(r.earlier), QLatin1String(r.parameter)));
    // What each object holds, by its name as stored now.
    const auto annotations = [&](const QString &name) {
        const QString n = QString(name).replace("'", "''");
        return rows(QStringLiteral("SELECT Value FROM tblTableAttributeValue WHERE TableName = '%1'").arg(n))
               + rows(QStringLiteral("SELECT COUNT(*) FROM tblSelectedTable WHERE TableName = '%1'").arg(n))
               + rows(QStringLiteral("SELECT ColumnName, Value FROM tblColumnAttributeValue WHERE TableName = '%1'").arg(n))
               + rows(QStringLiteral("SELECT ColumnName, UserValue FROM tblProcedureParameterValue WHERE TableName = '%1'").arg(n));
    };
    const auto expected = [&](const QString &earlier, const char *parameter) {
        QStringList out = {QStringLiteral("About ") + earlier, QStringLiteral("1"),
                           QStringLiteral("p_product|Product of ") + earlier};
        if (parameter)
            out << QString::fromLatin1(parameter) + QStringLiteral("|calm");
        return out;
    };

    for (const bool alone : {false, true}) {
        SCOPED_TRACE(alone ? "read again alone" : "the whole connection read again");
        if (alone) {
            // Back to the earlier names, then the overloads read again by the names they have now.
            for (const Renamed &r : renamed)
                for (const char *table : {"tblTable", "tblColumn", "tblProcedureParameter", "tblTableAttributeValue",
                                          "tblSelectedTable", "tblColumnAttributeValue", "tblProcedureParameterValue"})
                    run(QStringLiteral("UPDATE %1 SET TableName = '%2' WHERE TableName = '%3'")
                            .arg(QLatin1String(table), QLatin1String(r.earlier), QString::fromUtf8(r.now).replace("'", "''")));
            run(QStringLiteral("UPDATE tblTable SET SpecificName = NULL"));
            QStringList fields;
            for (const Renamed &r : renamed)
                fields << "Pg" << "PROCEDURE" << QString::fromUtf8(r.now);
            ASSERT_TRUE(extract(fields.join('\t'))) << messages.lastPrompt().toStdString();
        } else {
            ASSERT_TRUE(extract()) << messages.lastPrompt().toStdString();
        }
        for (const Renamed &r : renamed) {
            SCOPED_TRACE(r.earlier);
            EXPECT_EQ(annotations(QString::fromUtf8(r.now)), expected(QString::fromUtf8(r.earlier), r.parameter));
            EXPECT_EQ(annotations(QString::fromUtf8(r.earlier)), QStringList({"0"}));
            EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM tblTable WHERE TableName = '%1'").arg(QLatin1String(r.earlier))),
                      QStringList({"0"}));
        }
        EXPECT_EQ(annotations(kept), expected(kept, nullptr));
        EXPECT_EQ(annotations(gone), expected(gone, nullptr));
    }
}

// The forms an earlier build stored a routine's name in, and only those, stand for the routine:
// a type's schema that the earlier form gives, and the letter case of every part, tell routines
// apart.
TEST(EarlierFormsOfNames, AnEarlierFormStandsForItsRoutineAndNoOther)
{
    struct Case
    {
        const char *earlier;
        const char *now;
        bool same;
    };
    const Case cases[] = {
        {"public.mood_text(mood)", "public.\"mood_text(app.mood)\"", true},
        {"public.mood_text(mood)", "public.\"mood_text(\"\"Sales Two\"\".mood)\"", true},
        {"public.mood_text(_mood)", "public.\"mood_text(app.mood[])\"", true},
        {"public.mood_text(mood[])", "public.\"mood_text(app.mood[])\"", true},
        {"public.f(integer, mood)", "public.\"f(integer, app.mood)\"", true},
        {"public.orders", "public.orders", true},
        {"public.\"f(a.t)\"", "public.\"f(b.t)\"", false},
        {"public.\"f(a.t)\"", "public.f(t)", false},
        {"public.f(\"Mood\")", "public.f(mood)", false},
        {"public.F(integer)", "public.f(integer)", false},
        {"public.mood_text(mood)", "public.\"mood_text(app.mood, integer)\"", false},
        {"public.mood_text(mood)", "app.\"mood_text(app.mood)\"", false},
        {"public.mood_text(mood)", "public.\"mood_text(app.feeling)\"", false},
        {"public.mood_text(mood)", "public.mood_text", false},
        {"public.orders", "public.orders2", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(isEarlierFormOf(QString::fromUtf8(c.earlier), QString::fromUtf8(c.now)), c.same)
            << c.earlier << " / " << c.now;
}
