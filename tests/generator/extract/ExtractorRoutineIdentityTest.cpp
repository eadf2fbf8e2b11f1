// What the user wrote about a PostgreSQL routine stays with that routine across extractions of a
// database of the test's own: overloads that differ in an argument type's schema or in their
// number of arguments, added and dropped between extractions, read whole and one at a time.
// After each extraction every annotation is on the routine it was written for, or under the name
// of a routine the database no longer has and named as such; never on another routine.
#include "tests/generator/extract/ExtractionFixture.h"

#include "tests/support/RawRows.h"
#include "tests/support/ServerTestDatabase.h"
#include "tests/support/TestEnvironment.h"

#include <memory>

namespace {

class RoutineIdentityTest : public ExtractionTest
{
protected:
    // A database of the test's own on the server, as the connection "Pg".
    bool makeDatabase(const QString &server, bool postgres)
    {
        if (server.isEmpty())
            return false;
        database = std::make_unique<ServerTestDatabase>(server, QStringLiteral("kxi_"), postgres);
        addConnection(QStringLiteral("Pg"), database->connection());
        gExtractStoredProcs = QStringLiteral("0");
        return true;
    }

    void execute(std::initializer_list<const char *> statements)
    {
        ado::Connection db;
        db.open(database->connection());
        for (const char *statement : statements)
            db.execute(QString::fromUtf8(statement));
        db.close();
    }

    // Everything the user can write about a routine, each value naming what it was written for.
    void annotate(const QString &name, const QString &parameter, const QString &tag)
    {
        const QString pg = QStringLiteral("Pg");
        data.SetTableAttributeValue(pg, name, QStringLiteral("Description"), QStringLiteral("About ") + tag);
        data.SetSelectedTable(pg, name, true);
        data.SetParameterUserValue(pg, name, parameter, QStringLiteral("value of ") + tag);
        data.SetTemplateTableAttributeValue(QStringLiteral("Asp_List.kvt"), pg, name, QStringLiteral("PageSize"),
                                            QStringLiteral("size of ") + tag);
    }

    // What the repository holds under a name, in the form annotate writes it.
    QStringList annotations(const QString &name)
    {
        const QString n = QString(name).replace("'", "''");
        return rows(QStringLiteral("SELECT Value FROM tblTableAttributeValue WHERE TableName = '%1'").arg(n))
               + rows(QStringLiteral("SELECT COUNT(*) FROM tblSelectedTable WHERE TableName = '%1'").arg(n))
               + rows(QStringLiteral("SELECT ColumnName, UserValue FROM tblProcedureParameterValue WHERE TableName = '%1'").arg(n))
               + rows(QStringLiteral("SELECT Value FROM tblTemplateTableAttributeValue WHERE TableName = '%1'").arg(n));
    }

    static QStringList written(const QString &parameter, const QString &tag)
    {
        return {QStringLiteral("About ") + tag, QStringLiteral("1"), parameter + QStringLiteral("|value of ") + tag,
                QStringLiteral("size of ") + tag};
    }

    QStringList routines()
    {
        return rows("SELECT TableName, SpecificName FROM tblTable WHERE TableType = 'PROCEDURE' ORDER BY TableName");
    }

    // The names the extraction named as holding what was written about an object it no longer has.
    QStringList withoutObject()
    {
        return rows("SELECT TableName FROM tblSchemaError WHERE ErrorType = 'Warning' ORDER BY TableName");
    }

    // Selections that name no object (generation refuses them as "not generated").
    QStringList strandedSelections()
    {
        return rows("SELECT TableName FROM tblSelectedTable s WHERE NOT EXISTS (SELECT 1 FROM tblTable t"
                    " WHERE t.ProjectName = s.ProjectName AND t.[Connection] = s.[Connection] AND t.TableName = s.TableName)");
    }

    bool extractAlone(const QString &name)
    {
        return extract(QStringList{QStringLiteral("Pg"), QStringLiteral("PROCEDURE"), name}.join('\t'));
    }

    std::unique_ptr<ServerTestDatabase> database;
};

class ExtractorRoutineIdentity : public RoutineIdentityTest
{
protected:
    void SetUp() override
    {
        RoutineIdentityTest::SetUp();
        if (!makeDatabase(postgresOdbcConnectionString(), true))
            GTEST_SKIP() << "KAVO_PG_ODBC is not set";
        execute({"CREATE SCHEMA a", "CREATE SCHEMA b", "CREATE TYPE a.t AS ENUM ('x')", "CREATE TYPE b.t AS ENUM ('y')"});
    }
};

class ExtractorMariadbRoutineIdentity : public RoutineIdentityTest
{
protected:
    void SetUp() override
    {
        RoutineIdentityTest::SetUp();
        if (!makeDatabase(mariadbOdbcConnectionString(), false))
            GTEST_SKIP() << "KAVO_MY_ODBC is not set";
    }
};

} // namespace

// Two overloads of f that differ only in the schema of their argument's type: reading one alone
// replaces that one only, and dropping one leaves the other with its own annotations.
TEST_F(ExtractorRoutineIdentity, OverloadsTakingTypesOfTwoSchemasKeepTheirOwnAnnotations)
{
    execute({"CREATE FUNCTION public.f(v a.t) RETURNS int LANGUAGE sql AS 'SELECT 1'",
             "CREATE FUNCTION public.f(v b.t) RETURNS int LANGUAGE sql AS 'SELECT 2'"});
    ASSERT_TRUE(extract()) << messages.lastPrompt().toStdString();
    const QString fa = QStringLiteral("public.\"f(a.t)\"");
    const QString fb = QStringLiteral("public.\"f(b.t)\"");
    ASSERT_EQ(routines(), QStringList({fa + "|" + fa, fb + "|" + fb}));
    annotate(fb, QStringLiteral("v"), QStringLiteral("f(b.t)"));

    for (const QString &alone : {fa, fb}) {
        SCOPED_TRACE(alone.toStdString());
        ASSERT_TRUE(extractAlone(alone)) << messages.lastPrompt().toStdString();
        EXPECT_EQ(routines(), QStringList({fa + "|" + fa, fb + "|" + fb}));
        EXPECT_EQ(annotations(fa), QStringList({"0"}));
        EXPECT_EQ(annotations(fb), written("v", "f(b.t)"));
        EXPECT_EQ(rows("SELECT TableName, ColumnName FROM tblProcedureParameter WHERE ParameterType = 'INPUT'"
                       " ORDER BY TableName"),
                  QStringList({fa + "|v", fb + "|v"}));
        EXPECT_EQ(withoutObject(), QStringList());
    }

    // Dropped: the survivor keeps its name and nothing of the other comes to it, read whole or alone.
    annotate(fa, QStringLiteral("v"), QStringLiteral("f(a.t)"));
    execute({"DROP FUNCTION public.f(b.t)"});
    for (const bool alone : {false, true}) {
        SCOPED_TRACE(alone ? "alone" : "whole");
        ASSERT_TRUE(alone ? extractAlone(fa) : extract()) << messages.lastPrompt().toStdString();
        EXPECT_EQ(routines(), QStringList({fa + "|" + fa}));
        EXPECT_EQ(annotations(fa), written("v", "f(a.t)"));
        EXPECT_EQ(annotations(fb), written("v", "f(b.t)"));
        EXPECT_EQ(withoutObject(), QStringList({fb}));
    }
    // Back again: the routine the annotations were written for has them.
    execute({"CREATE FUNCTION public.f(v b.t) RETURNS int LANGUAGE sql AS 'SELECT 2'"});
    ASSERT_TRUE(extract()) << messages.lastPrompt().toStdString();
    EXPECT_EQ(routines(), QStringList({fa + "|" + fa, fb + "|" + fb}));
    EXPECT_EQ(annotations(fb), written("v", "f(b.t)"));
    EXPECT_EQ(withoutObject(), QStringList());
}

// A lone routine stored under its plain name gains namesakes (another with as many arguments,
// one with fewer) and loses them again, the connection read whole or the routine read alone: its
// annotations go with it to the name that calls it among its namesakes and stay there, and no
// selection is left naming no object.
TEST_F(ExtractorRoutineIdentity, AddingAndDroppingOverloadsKeepsEachRoutinesAnnotations)
{
    const QString plain = QStringLiteral("public.plain_add");
    const QString ints = QStringLiteral("public.plain_add(integer, integer)");
    const QString texts = QStringLiteral("public.plain_add(text, text)");
    const QString one = QStringLiteral("public.plain_add(integer)");
    for (const bool alone : {false, true}) {
        SCOPED_TRACE(alone ? "read alone" : "read whole");
        execute({"DROP FUNCTION IF EXISTS public.plain_add(text, text)", "DROP FUNCTION IF EXISTS public.plain_add(int)",
                 "CREATE OR REPLACE FUNCTION public.plain_add(a int, b int) RETURNS int LANGUAGE sql AS 'SELECT a + b'"});
        run("DELETE FROM tblTable");
        for (const char *table : {"tblTableAttributeValue", "tblSelectedTable", "tblProcedureParameterValue",
                                  "tblTemplateTableAttributeValue"})
            run(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
        ASSERT_TRUE(extract()) << messages.lastPrompt().toStdString();
        ASSERT_EQ(routines(), QStringList({plain + "|" + ints}));
        annotate(plain, QStringLiteral("a"), QStringLiteral("ints"));

        // One becomes two, then three.
        execute({"CREATE FUNCTION public.plain_add(a text, b text) RETURNS text LANGUAGE sql AS 'SELECT a || b'"});
        ASSERT_TRUE(alone ? extractAlone(plain) : extract()) << messages.lastPrompt().toStdString();
        EXPECT_EQ(routines(), alone ? QStringList({ints + "|" + ints}) : QStringList({ints + "|" + ints, texts + "|" + texts}));
        EXPECT_EQ(annotations(ints), written("a", "ints"));
        EXPECT_EQ(annotations(plain), QStringList({"0"}));
        EXPECT_EQ(strandedSelections(), QStringList());
        EXPECT_EQ(withoutObject(), QStringList());

        execute({"CREATE FUNCTION public.plain_add(a int) RETURNS int LANGUAGE sql AS 'SELECT a'"});
        ASSERT_TRUE(extract()) << messages.lastPrompt().toStdString();
        EXPECT_EQ(routines(), QStringList({one + "|" + one, ints + "|" + ints, texts + "|" + texts}));
        annotate(texts, QStringLiteral("a"), QStringLiteral("texts"));
        annotate(one, QStringLiteral("a"), QStringLiteral("one"));
        EXPECT_EQ(annotations(ints), written("a", "ints"));

        // Three become one: the survivor keeps the name it has; the others' annotations stay, named.
        execute({"DROP FUNCTION public.plain_add(text, text)", "DROP FUNCTION public.plain_add(int)"});
        ASSERT_TRUE(alone ? extractAlone(ints) : extract()) << messages.lastPrompt().toStdString();
        EXPECT_EQ(routines(), alone ? QStringList({one + "|" + one, ints + "|" + ints, texts + "|" + texts})
                                    : QStringList({ints + "|" + ints}));
        EXPECT_EQ(annotations(ints), written("a", "ints"));
        EXPECT_EQ(annotations(texts), written("a", "texts"));
        EXPECT_EQ(annotations(one), written("a", "one"));
        EXPECT_EQ(annotations(plain), QStringList({"0"}));
        EXPECT_EQ(withoutObject(), alone ? QStringList() : QStringList({one, texts}));
        if (alone) {
            // The others read alone are gone, and named so.
            ASSERT_TRUE(extract(QStringList{"Pg", "PROCEDURE", texts, "Pg", "PROCEDURE", one}.join('\t')))
                << messages.lastPrompt().toStdString();
            EXPECT_EQ(routines(), QStringList({ints + "|" + ints}));
            EXPECT_EQ(withoutObject(), QStringList({one, texts}));
            EXPECT_EQ(annotations(texts), written("a", "texts"));
        }
        EXPECT_EQ(annotations(ints), written("a", "ints"));
    }
}

// MariaDB knows a routine by its name alone (its specific name): a function and a procedure read
// whole or alone keep their annotations, and a dropped one's stay with its name and are named.
TEST_F(ExtractorMariadbRoutineIdentity, RoutinesKeepTheirAnnotationsAndADroppedOnesAreNamed)
{
    execute({"CREATE FUNCTION twice(p INT) RETURNS INT DETERMINISTIC RETURN p * 2",
             "CREATE PROCEDURE halve(IN p INT, OUT q INT) SET q = p DIV 2"});
    ASSERT_TRUE(extract()) << messages.lastPrompt().toStdString();
    ASSERT_EQ(routines(), QStringList({"halve|<null>", "twice|<null>"}));
    annotate(QStringLiteral("twice"), QStringLiteral("p"), QStringLiteral("twice"));
    annotate(QStringLiteral("halve"), QStringLiteral("p"), QStringLiteral("halve"));
    for (const bool alone : {false, true}) {
        SCOPED_TRACE(alone ? "alone" : "whole");
        ASSERT_TRUE(alone ? extractAlone(QStringLiteral("twice")) : extract()) << messages.lastPrompt().toStdString();
        EXPECT_EQ(routines(), QStringList({"halve|<null>", "twice|<null>"}));
        EXPECT_EQ(annotations(QStringLiteral("twice")), written("p", "twice"));
        EXPECT_EQ(annotations(QStringLiteral("halve")), written("p", "halve"));
    }
    execute({"DROP FUNCTION twice"});
    ASSERT_TRUE(extract()) << messages.lastPrompt().toStdString();
    EXPECT_EQ(routines(), QStringList({"halve|<null>"}));
    EXPECT_EQ(annotations(QStringLiteral("halve")), written("p", "halve"));
    EXPECT_EQ(annotations(QStringLiteral("twice")), written("p", "twice"));
    EXPECT_EQ(withoutObject(), QStringList({"twice"}));
}

// A repository of the build before, which kept no identity with a routine: the lone routine stored
// under its plain name is found among the namesakes it has now by its parameters, the connection
// read whole or the name read alone.
TEST_F(ExtractorRoutineIdentity, ALoneRoutineStoredWithoutItsIdentityIsFoundAmongItsNewNamesakes)
{
    const QString plain = QStringLiteral("public.plain_add");
    const QString ints = QStringLiteral("public.plain_add(integer, integer)");
    const QString texts = QStringLiteral("public.plain_add(text, text)");
    for (const bool alone : {false, true}) {
        SCOPED_TRACE(alone ? "read alone" : "read whole");
        execute({"DROP FUNCTION IF EXISTS public.plain_add(text, text)",
                 "CREATE OR REPLACE FUNCTION public.plain_add(a int, b int) RETURNS int LANGUAGE sql AS 'SELECT a + b'"});
        run("DELETE FROM tblTable");
        for (const char *table : {"tblTableAttributeValue", "tblSelectedTable", "tblProcedureParameterValue",
                                  "tblTemplateTableAttributeValue"})
            run(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
        ASSERT_TRUE(extract()) << messages.lastPrompt().toStdString();
        run("UPDATE tblTable SET SpecificName = NULL");
        annotate(plain, QStringLiteral("a"), QStringLiteral("ints"));

        execute({"CREATE FUNCTION public.plain_add(a text, b text) RETURNS text LANGUAGE sql AS 'SELECT a || b'"});
        ASSERT_TRUE(alone ? extractAlone(plain) : extract()) << messages.lastPrompt().toStdString();
        EXPECT_EQ(routines(), QStringList({ints + "|" + ints, texts + "|" + texts}));
        EXPECT_EQ(annotations(ints), written("a", "ints"));
        EXPECT_EQ(annotations(texts), QStringList({"0"}));
        EXPECT_EQ(annotations(plain), QStringList({"0"}));
        EXPECT_EQ(strandedSelections(), QStringList());
        EXPECT_EQ(withoutObject(), QStringList());
    }
}

// MariaDB lists a procedure and a function of one name as two routines of that name, and their
// parameters together. The repository holds one object of a name: the procedure is extracted with
// its own parameters alone, and the function is named as not extracted, read whole or alone.
TEST_F(ExtractorMariadbRoutineIdentity, AProcedureAndAFunctionOfOneNameGiveTheProcedureWithItsOwnParameters)
{
    execute({"CREATE PROCEDURE pf(IN i INT) SELECT i * 2 AS doubled",
             "CREATE FUNCTION pf(t VARCHAR(20)) RETURNS VARCHAR(20) DETERMINISTIC RETURN CONCAT(t, '!')",
             "CREATE PROCEDURE other(IN j INT) SELECT j"});
    for (const bool alone : {false, true}) {
        SCOPED_TRACE(alone ? "alone" : "whole");
        ASSERT_TRUE(alone ? extractAlone(QStringLiteral("pf")) : extract()) << messages.lastPrompt().toStdString();
        EXPECT_EQ(routines(), QStringList({"other|<null>", "pf|<null>"}));
        EXPECT_EQ(rows("SELECT TableName, ColumnName, ParameterType FROM tblProcedureParameter ORDER BY TableName, Sequence"),
                  QStringList({"other|j|INPUT", "pf|i|INPUT"}));
        EXPECT_EQ(rows("SELECT TableName, ErrorDescription FROM tblSchemaError"),
                  QStringList({"pf|'pf' was not extracted as a function: the database has a procedure of the same name, "
                               "which was extracted, and the repository holds one object of a name."}));
    }
}

// A routine dropped and made again with other arguments is another routine to the database. Read
// alone under the name the repository holds it by, it leaves the repository what reading the
// whole connection leaves: the routine the database has now, with its parameters.
TEST_F(ExtractorRoutineIdentity, ARoutineMadeAgainWithOtherArgumentsIsStoredWhenReadAlone)
{
    struct Case
    {
        const char *before, *after;
    };
    const Case cases[] = {
        {"CREATE FUNCTION public.redo(a int) RETURNS int LANGUAGE sql AS 'SELECT a'",
         "CREATE FUNCTION public.redo(t text) RETURNS text LANGUAGE sql AS 'SELECT t'"},
        {"CREATE FUNCTION public.redo(a int) RETURNS int LANGUAGE sql AS 'SELECT a'",
         "CREATE FUNCTION public.redo(a int, b int) RETURNS int LANGUAGE sql AS 'SELECT a + b'"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.after);
        QStringList whole;
        for (const bool alone : {false, true}) {
            SCOPED_TRACE(alone ? "alone" : "whole");
            execute({"DROP FUNCTION IF EXISTS public.redo(int), public.redo(text), public.redo(int, int)"});
            execute({c.before});
            run("DELETE FROM tblTable");
            run("DELETE FROM tblProcedureParameter");
            ASSERT_TRUE(extract()) << messages.lastPrompt().toStdString();
            const QStringList stored = rows("SELECT TableName FROM tblTable WHERE TableType = 'PROCEDURE'");
            ASSERT_EQ(stored.size(), 1) << stored.join(',').toStdString();
            execute({"DROP FUNCTION public.redo(int)", c.after});
            ASSERT_TRUE(alone ? extractAlone(stored.first()) : extract()) << messages.lastPrompt().toStdString();
            const QStringList now
                = routines()
                  + rows("SELECT TableName, ColumnName FROM tblProcedureParameter ORDER BY TableName, Sequence");
            if (!alone) {
                whole = now;
                ASSERT_EQ(routines().size(), 1) << now.join(',').toStdString();
            } else {
                EXPECT_EQ(now, whole);
            }
        }
    }
}
