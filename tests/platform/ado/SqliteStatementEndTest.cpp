// SQLite's answer for each ";" of a text, asked one stretch at a time, is the answer its parser
// gives for the whole text up to that ";".
#include "platform/ado/SqlReader.h"
#include "platform/ado/SqliteStatementEnd.h"
#include "platform/ado/StatementWords.h"

#include "tests/support/QStringPrinter.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <random>
#include <string_view>

using ado::SqlDialect;
using ado::SqlReader;
using ado::SqliteStatementEnds;
using ado::StatementWords;
using namespace std::string_view_literals;

namespace {

// The words of the text as SQLite's parser is shown them: a quoted part as a stand-in.
QStringList shownWords(const QString &sql)
{
    const StatementWords words(sql, SqlReader(SqlDialect::SQLite));
    QStringList shown;
    for (qsizetype i = 0; i < words.size(); ++i)
        shown << (words.at(i) == QLatin1String("'") ? QStringLiteral("''") : words.at(i));
    return shown;
}

// For each ";" of the words: SQLite's answer on the words up to it, and the answer asked stretch by
// stretch, as "1" (ends a statement) or "0".
std::pair<std::string, std::string> answersAtEachEnd(const QStringList &words)
{
    std::string whole, stretched;
    SqliteStatementEnds ends;
    QString upTo, since;
    for (const QString &word : words) {
        upTo += word + QLatin1Char(' ');
        since += word + QLatin1Char(' ');
        if (word != QLatin1String(";"))
            continue;
        whole += sqlite3_complete(upTo.toUtf8().constData()) ? '1' : '0';
        stretched += ends.endsAt(since) ? '1' : '0';
        since.clear();
    }
    return {whole, stretched};
}

} // namespace

TEST(SqliteStatementEnds, EachAnswerIsTheParsersOnTheTextUpToIt)
{
    struct Case { std::string_view sql; const char *answers; };
    const Case cases[] = {
        {"SELECT 1; SELECT 2;"sv, "11"},
        {";; SELECT 1;"sv, "111"},
        {"CREATE TRIGGER t AFTER INSERT ON a BEGIN UPDATE b SET x = 1; DELETE FROM c; END; SELECT 1;"sv, "0011"},
        {"create temp trigger t after insert on a begin select 1; end ; select 2 ;"sv, "011"},
        {"CREATE TEMPORARY TRIGGER t BEGIN SELECT 1; END; CREATE TRIGGER u BEGIN SELECT 2; SELECT 3; END;"sv, "01001"},
        {"EXPLAIN CREATE TRIGGER t BEGIN SELECT 1; END; SELECT 2;"sv, "011"},
        {"CREATE TABLE trigger (a); SELECT 1;"sv, "11"},
        {"SELECT 1 CREATE TRIGGER; SELECT 2;"sv, "11"},
        // Only an END right after a ";" ends the trigger.
        {"CREATE TRIGGER t BEGIN SELECT CASE WHEN 1 THEN 2 END; SELECT 3; END;"sv, "001"},
        {"CREATE TRIGGER t BEGIN SELECT 'END;'; SELECT \"END\"; END; SELECT 1;"sv, "0011"},
        {"CREATE TRIGGER t BEGIN -- END;\n SELECT 1; /* END; */ END; SELECT 2;"sv, "011"},
        {"CREATE TRIGGER a BEGIN CREATE TRIGGER b BEGIN SELECT 1; END; END; SELECT 2;"sv, "0111"},
        {"CREATE TRIGGER t BEGIN SELECT 1; END END; SELECT 2;"sv, "000"},
        {"END; CREATE; TRIGGER; END;"sv, "1111"},
        // SQLite reads no further than a NUL: every later answer is the one at it.
        {"CREATE TRIGGER t BEGIN SELECT 1;\0 END; SELECT 2;"sv, "000"},
        {"SELECT 1 \0; CREATE TRIGGER t BEGIN SELECT 1;"sv, "00"},
    };
    for (const Case &c : cases) {
        const QString sql = QString::fromUtf8(c.sql.data(), qsizetype(c.sql.size()));
        SCOPED_TRACE(sql.toStdString());
        const auto [whole, stretched] = answersAtEachEnd(shownWords(sql));
        EXPECT_EQ(whole, c.answers);
        EXPECT_EQ(stretched, whole);
    }
}

// Many short texts of the words the parser's check turns on, in every order a seeded draw gives.
TEST(SqliteStatementEnds, DrawnWordSequencesGetTheParsersAnswers)
{
    const QStringList vocabulary = {QStringLiteral("CREATE"), QStringLiteral("temp"), QStringLiteral("TRIGGER"),
                                    QStringLiteral("end"),    QStringLiteral("EXPLAIN"), QStringLiteral("x"),
                                    QStringLiteral(";"),      QStringLiteral(";")};
    std::mt19937 draw(106);
    for (int text = 0; text < 20000; ++text) {
        QStringList words;
        const int size = 1 + int(draw() % 12);
        for (int k = 0; k < size; ++k)
            words << vocabulary[qsizetype(draw() % vocabulary.size())];
        words << QStringLiteral(";");
        SCOPED_TRACE(words.join(QLatin1Char(' ')).toStdString());
        const auto [whole, stretched] = answersAtEachEnd(words);
        ASSERT_EQ(stretched, whole);
    }
}

// A trigger of many statements ends at its own END; what follows it is a second statement.
TEST(SqliteStatementEnds, ALongTriggerIsOneStatement)
{
    QString body;
    for (int k = 0; k < 2000; ++k)
        body += QStringLiteral("UPDATE t SET a = a + 1 WHERE b = 'x;y';\n");
    const QString trigger = QStringLiteral("CREATE TRIGGER g AFTER INSERT ON t BEGIN\n") + body + QStringLiteral("END;");
    const StatementWords alone(trigger, SqlReader(SqlDialect::SQLite));
    EXPECT_EQ(alone.textPlace(alone.firstStatementEnd()), trigger.size() - 1);
    EXPECT_FALSE(alone.holdsSeveralStatements());
    EXPECT_TRUE(StatementWords(trigger + QStringLiteral(" SELECT 1;"), SqlReader(SqlDialect::SQLite)).holdsSeveralStatements());
}
