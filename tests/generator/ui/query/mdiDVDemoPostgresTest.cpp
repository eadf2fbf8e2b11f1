// The query frame on the test PostgreSQL server.
#include "generator/ui/query/frmDemo.h"
#include "tests/generator/ui/query/QueryFrameFixture.h"

class QueryFramePostgres : public QueryFrameFixture
{
};

TEST_F(QueryFramePostgres, OpensOnTheServer)
{
    const QString connection = postgresOdbcConnectionString();
    if (connection.isEmpty())
        GTEST_SKIP() << "no PostgreSQL server";
    ASSERT_TRUE(frame->MakeConnection(connection)) << messages.lastPrompt().toStdString();
    frmDemo *child = frame->children().first();
    EXPECT_TRUE(child->windowTitle().contains("PostgreSQL")) << child->windowTitle().toStdString();
    EXPECT_TRUE(child->windowTitle().endsWith(" - kavotest")) << child->windowTitle().toStdString();
    EXPECT_EQ(frame->statusText(), "Ready");
    EXPECT_TRUE(enabled("mnuAddTable"));
}
