// The designer reads criteria as its connection's session reads texts now: a statement the user
// runs on that connection (as the query window runs it) that changes whether a backslash escapes
// a quote changes how the next criteria cell is read.
#include "delvane/model/dvDelvane.h"
#include "delvane/model/dvEnums.h"
#include "delvane/sql/ParseCriteria.h"
#include "platform/com/ComError.h"
#include "tests/delvane/model/DelvaneTestSupport.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

// The criteria cell of a text column typed so, as the designer stores it; "<refused>" where it
// is refused as unreadable.
QString criteriaCell(dvDelvane &designer, const QString &typed)
{
    try {
        return ParseCriteria(&designer, typed, ado::adVarWChar, QStringLiteral("'"), QStringLiteral("'"), QString(), QString(),
                             QString());
    } catch (const ComError &e) {
        return e.number() == ErrorParsingText ? QStringLiteral("<refused>") : e.description();
    }
}

} // namespace

TEST(SessionReading, CriteriaFollowTheSessionSettingsTheUserSets)
{
    // 'O\'Brien' is one text where a backslash escapes a quote; else the text 'O\' and an open one.
    const QString escaped = QStringLiteral("= 'O\\'Brien'");
    const QString endsAtBackslash = QStringLiteral("= 'O\\'");
    struct Step
    {
        const char *statement; // nullptr: as the connection opened
        bool backslashEscapes;
    };
    const Step steps[] = {
        {nullptr, true},
        {"SET SESSION sql_mode = CONCAT(@@sql_mode, ',NO_BACKSLASH_ESCAPES')", false},
        {"SET SESSION sql_mode = REPLACE(@@sql_mode, 'NO_BACKSLASH_ESCAPES', '')", true},
    };
    const QString server = mariadbOdbcConnectionString();
    if (server.isEmpty())
        GTEST_SKIP() << "no MariaDB server (KAVO_MY_ODBC is empty)";
    dvDelvane designer;
    designer.Connect(Variant(server));
    ASSERT_TRUE(designer.Connection().isOpen());
    for (const Step &step : steps) {
        SCOPED_TRACE(step.statement ? step.statement : "as opened");
        if (step.statement)
            designer.Connection().execute(QString::fromUtf8(step.statement), ado::StatementsEnum::adStatementsOne);
        EXPECT_EQ(criteriaCell(designer, escaped), step.backslashEscapes ? escaped : QStringLiteral("<refused>"));
        EXPECT_EQ(criteriaCell(designer, endsAtBackslash), step.backslashEscapes ? QStringLiteral("<refused>") : endsAtBackslash);
    }
}
