// Whether the settings PostgreSQL's driver reports for a connection leave its type descriptions and
// catalog lists at their defaults, over the connection strings the driver completes.
#include "platform/ado/PostgresDriverSettings.h"

#include <gtest/gtest.h>

using namespace ado;

TEST(PostgresDriverSettings, OnlyReportedDefaultsOfTheDescribingSettingsLetTheCatalogBeReadDirectly)
{
    // As the driver completes a string naming it by a data source, its settings at their defaults
    // and yes/no columns read back as Booleans.
    const QString completed = QStringLiteral(
        "DSN=sales;DATABASE=sales;SERVER=127.0.0.1;PORT=5432;UID=kavo;PWD=secret;SSLmode=disable;ReadOnly=0;"
        "Protocol=7.4;FakeOidIndex=0;ShowOidColumn=0;RowVersioning=0;ShowSystemTables=0;Fetch=100;UnknownSizes=0;"
        "MaxVarcharSize=255;MaxLongVarcharSize=8190;Debug=0;CommLog=0;UseDeclareFetch=0;TextAsLongVarchar=1;"
        "UnknownsAsLongVarchar=0;BoolsAsChar=0;Parse=0;ExtraSysTablePrefixes=;LFConversion=0;UpdatableCursors=1;"
        "TrueIsMinus1=0;BI=0;ByteaAsLongVarBinary=1;UseServerSidePrepare=1;LowerCaseIdentifier=0;D6=-101;"
        "OptionalErrors=0;FetchRefcursors=0;");
    struct Case
    {
        const char *change; // a setting set over the completed string, or removed where it has no value
        bool defaults;
    };
    const Case cases[] = {
        {"", true},
        // The login, the server, the logging and the fetching change no description.
        {"CommLog=1", true},
        {"Debug=1", true},
        {"ReadOnly=1", true},
        {"Fetch=500", true},
        {"UseDeclareFetch=1", true},
        {"PORT=5433", true},
        {"MaxVarcharSize=100", false},
        {"MaxVarcharSize= 255 ", true},
        {"BoolsAsChar=1", false},
        {"TextAsLongVarchar=0", false},
        {"UnknownSizes=2", false},
        {"ByteaAsLongVarBinary=0", false},
        {"BI=-5", false},
        {"D6=1", false},
        {"ShowSystemTables=1", false},
        {"ExtraSysTablePrefixes=dd_", false},
        {"ShowOidColumn=1", false},
        {"LowerCaseIdentifier=1", false},
        // A describing setting the driver did not report is not known to be at its default.
        {"MaxVarcharSize", false},
        {"BoolsAsChar", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.change);
        ConnectionString settings(completed);
        const QString change = QString::fromLatin1(c.change);
        if (change.contains(QLatin1Char('=')))
            settings.set(change.section(QLatin1Char('='), 0, 0), change.section(QLatin1Char('='), 1));
        else if (!change.isEmpty())
            settings.remove(change);
        EXPECT_EQ(postgresTypeSettingsAreDefault(settings), c.defaults);
    }
    // Nothing reported, or the driver's abbreviated form: not known.
    EXPECT_FALSE(postgresTypeSettingsAreDefault(ConnectionString()));
    EXPECT_FALSE(postgresTypeSettingsAreDefault(ConnectionString(QStringLiteral("DSN=sales;CX=1c502bb;A7=100;"))));
}
