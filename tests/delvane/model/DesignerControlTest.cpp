// The designer as a control: created by its ProgID, its members and properties reached by name,
// its design-time properties in the property bag, the panes bound through its members, the
// double-click on a join, the dialogs it drives, and connecting through the connection-string
// dialog, by a string and to the test PostgreSQL.
#include "delvane/diagram/dvDiagramPane.h"
#include "delvane/diagram/frmJoinProp.h"
#include "delvane/diagram/frmTables.h"
#include "delvane/grid/dvGridPane.h"
#include "delvane/model/dvDelvane.h"
#include "delvane/model/dvRelationship.h"
#include "delvane/sql/dvSQLPane.h"
#include "platform/ado/Recordset.h"
#include "platform/com/ComRegistry.h"
#include "platform/com/PropertyBag.h"
#include "platform/forms/Screenshot.h"
#include "platform/forms/frmDataLink.h"
#include "tests/support/ComErrorOf.h"
#include "tests/support/SqliteFile.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestSeams.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Orders.CustomerID references Customers.ID, and the table dialog's test depends on that key to
// get a join drawn. The directory must outlive the connections to the file.
QString designerControlDatabase(const QTemporaryDir &dir)
{
    return sqliteFile(dir.filePath("shop.db"),
                      {"CREATE TABLE Customers (ID INTEGER PRIMARY KEY, Name VARCHAR(20))",
                       "CREATE TABLE Orders (ID INTEGER PRIMARY KEY, CustomerID INTEGER REFERENCES Customers(ID))"});
}

// Answers the connection-string dialog with a string typed as text, or cancels it.
ScriptedModal answerDataLink(const QString &text, int *shown)
{
    // The text is copied into the handler but the counter is reached through its pointer, so the
    // counter must outlive the returned object. It rises before the answer is chosen, so a
    // cancelled dialog counts too.
    return ScriptedModal([text, shown](QDialog &dialog) {
        ++*shown;
        auto &link = dynamic_cast<frmDataLink &>(dialog);
        // Empty text stands for Cancel. Both results are converted to int because a lambda without
        // a declared return type needs the same type from each return.
        if (text.isEmpty())
            return int(QDialog::Rejected);
        link.cboProvider->setCurrentIndex(frmDataLink::TextPage);
        link.txtConnectionString->setPlainText(text);
        return int(QDialog::Accepted);
    });
}

} // namespace

TEST(DesignerControl, CreatedByProgIdWithItsMembersReachableByName)
{
    // The unique_ptr owns the control; the cast pointer below only borrows it and is null if the
    // ProgID made some other class.
    std::unique_ptr<QObject> object = ComRegistry::createObject("qfDelvane.dvDelvane");
    auto *designer = qobject_cast<dvDelvane *>(object.get());
    ASSERT_NE(designer, nullptr);
    EXPECT_EQ(designer->size(), QSize(32, 32));
    screenshotIfAsked(*designer, "designer_control");
    // The control keeps its 32 by 32 size whatever the host asks for.
    designer->resize(200, 100);
    EXPECT_EQ(designer->size(), QSize(32, 32));

    // QObject::setProperty returns true only for a property declared in the class, so the result
    // proves that the name is known and not just stored as a dynamic property. The blank in "25 %"
    // is dropped on the way in.
    EXPECT_TRUE(designer->setProperty("SelectTopRecords", "25 %"));
    EXPECT_EQ(designer->property("SelectTopRecords").toString(), "25%");
    EXPECT_TRUE(designer->setProperty("RetrieveFieldOrder", FieldOrderOrdinal));
    EXPECT_EQ(designer->RetrieveFieldOrder(), FieldOrderOrdinal);
    EXPECT_NE(designer->property("DBFunctions").value<dvDBFunctions *>(), nullptr);

    dvSQLPane sql;
    // Binding by name works in both directions: the pane learns its designer, and the designer
    // gives the same pane back.
    EXPECT_TRUE(designer->setProperty("SQLPane", QVariant::fromValue(&sql)));
    EXPECT_EQ(sql.Delvane(), designer);
    EXPECT_EQ(designer->property("SQLPane").value<dvSQLPane *>(), &sql);

    QTemporaryDir dir;
    const QString cs = designerControlDatabase(dir);
    // The QString argument selects the form of Connect that takes a connection string; the form
    // without arguments opens a dialog. The assertion stops the test here, as the steps below need
    // an open connection.
    ASSERT_TRUE(QMetaObject::invokeMethod(designer, "Connect", Q_ARG(QString, cs)));
    EXPECT_TRUE(designer->Connection().isOpen());
    dvEntity *orders = nullptr;
    ASSERT_TRUE(QMetaObject::invokeMethod(designer, "AddTable", Q_RETURN_ARG(dvEntity *, orders),
                                          Q_ARG(QString, "Orders")));
    ASSERT_NE(orders, nullptr);
    EXPECT_EQ(orders->Items()->Count(), 3); // "*", ID, CustomerID
    ASSERT_TRUE(QMetaObject::invokeMethod(designer, "Disconnect"));
    EXPECT_FALSE(designer->Connection().isOpen());
}

TEST(DesignerControl, DesignTimePropertiesLiveInThePropertyBag)
{
    dvDelvane placed;
    QStringList changed;
    // Connected before InitProperties so that the notices it raises are recorded.
    QObject::connect(&placed, &dvDelvane::PropertyChanged, &placed, [&](const QString &name) { changed << name; });
    placed.InitProperties();
    EXPECT_TRUE(placed.ConnectOnLoad());
    EXPECT_TRUE(placed.GetTablesOnConnect());
    EXPECT_FALSE(placed.SaveLoadEntityItems() || placed.AllowJoinProperties() || placed.DistinctRecords());
    EXPECT_TRUE(changed.contains("ConnectOnLoad") && changed.contains("SelectTopRecords"));
    PropertyBag fresh;
    // A property still at its initial value is left out of the bag, except AllowJoinProperties,
    // which is written even though it is still false.
    placed.WriteProperties(fresh);
    EXPECT_EQ(fresh.names(), QStringList{"AllowJoinProperties"});
    EXPECT_EQ(fresh.ReadProperty("AllowJoinProperties"), QVariant(false));

    // Moves the properties away from their initial values so that each is written. The list of
    // names below is compared in order, so it also fixes the order of writing.
    placed.setAllowJoinProperties(true);
    placed.setConnectOnLoad(false);
    placed.setDistinctRecords(true);
    placed.setSelectTopRecords("10");
    placed.setGetTablesOnConnect(false);
    placed.setRetrieveFieldOrder(FieldOrderOrdinal);
    placed.setSaveLoadEntityItems(true);
    PropertyBag bag;
    placed.WriteProperties(bag);
    EXPECT_EQ(bag.names(), (QStringList{"AllowJoinProperties", "ConnectOnLoad", "DistinctRecords", "SelectTopRecords",
                                        "GetTablesOnConnect", "RetrieveFieldOrder", "SaveLoadEntityItems"}));

    dvDelvane loaded;
    int refreshes = 0;
    // Connected before the bag is read, so the zero at the end proves that restoring the distinct
    // flag and the record limit asks for no new SQL.
    QObject::connect(&loaded, &dvDelvane::RefreshSQL, &loaded, [&] { ++refreshes; });
    loaded.ReadProperties(bag);
    EXPECT_TRUE(loaded.AllowJoinProperties());
    EXPECT_FALSE(loaded.ConnectOnLoad());
    EXPECT_TRUE(loaded.DistinctRecords());
    EXPECT_EQ(loaded.SelectTopRecords(), "10");
    EXPECT_FALSE(loaded.GetTablesOnConnect());
    EXPECT_EQ(loaded.RetrieveFieldOrder(), FieldOrderOrdinal);
    EXPECT_TRUE(loaded.SaveLoadEntityItems());
    EXPECT_FALSE(loaded.Connection().isOpen()); // loading design data connects to nothing
    EXPECT_EQ(refreshes, 0);
}

TEST(DesignerControl, PanesBindThroughTheDesignerAndUnbindingNothingFails)
{
    dvDelvane designer;
    dvDiagramPane diagram;
    dvGridPane grid;
    dvSQLPane sql;
    // With no pane bound, passing null raises error 91, object variable not set. Once a pane is
    // bound, the same call unbinds it without an error, as the end of this test shows.
    EXPECT_EQ(comErrorOf([&] { designer.setGridPane(nullptr); }), 91);
    EXPECT_EQ(comErrorOf([&] { designer.setDiagramPane(nullptr); }), 91);
    EXPECT_EQ(comErrorOf([&] { designer.setSQLPane(nullptr); }), 91);

    designer.setDiagramPane(&diagram);
    designer.setGridPane(&grid);
    designer.setSQLPane(&sql);
    EXPECT_EQ(diagram.Delvane(), &designer);
    EXPECT_EQ(grid.Delvane(), &designer);
    EXPECT_EQ(sql.Delvane(), &designer);
    EXPECT_EQ(diagram.Entities(), designer.Entities());

    // A second pane of a kind replaces the first, which no longer reaches the designer.
    dvGridPane other;
    // Both ends change: the designer returns the new pane, and the old one loses its pointer back.
    designer.setGridPane(&other);
    EXPECT_EQ(designer.GridPane(), &other);
    EXPECT_EQ(grid.Delvane(), nullptr);

    // A pane told of its designer is the designer's pane too.
    dvDelvane second;
    // Binding from the pane's side moves it, so the first designer is left without an SQL pane and
    // no pane has two designers.
    sql.setDelvane(&second);
    EXPECT_EQ(second.SQLPane(), &sql);
    EXPECT_EQ(designer.SQLPane(), nullptr);

    designer.setDiagramPane(nullptr);
    EXPECT_EQ(diagram.Delvane(), nullptr);
    EXPECT_EQ(designer.DiagramPane(), nullptr);
}

TEST(DesignerControl, DoubleClickOnAJoinOpensItsPropertiesOnlyWhenAllowed)
{
    dvDelvane designer;
    dvDiagramPane diagram;
    dvSQLPane sql;
    designer.setDiagramPane(&diagram);
    designer.setSQLPane(&sql);
    sql.setSQLSyntax(SQLSyntaxMSSQL);
    dvEntity *customers = designer.AddTable("Customers");
    dvEntity *orders = designer.AddTable("Orders");
    customers->Items()->Add(Variant("ID"), Variant("ID"));
    orders->Items()->Add(Variant("CustomerID"), Variant("CustomerID"));
    // The join runs from Customers.ID to Orders.CustomerID. Its ends are given by row keys, so
    // both rows must have been added first.
    dvRelationship *join = customers->Relationships()->Add(orders);
    join->setSourceItemIndex(Variant("ID"));
    join->setTargetItemIndex(Variant("CustomerID"));
    int shown = 0;
    // Plays the user: ticks one box and presses accept, which carries the choice into the join.
    // The reference cast throws if any other dialog opens, so a wrong form can't pass unnoticed.
    ScriptedModal modal([&](QDialog &dialog) {
        ++shown;
        auto &form = dynamic_cast<frmJoinProp &>(dialog);
        form.chkRight->setChecked(true);
        form.cmdAccept->click();
        return int(QDialog::Accepted);
    });

    // The signal is emitted directly, without a mouse event, so the selected object alone decides
    // what the double-click applies to.
    diagram.setSelectedObject(join);
    emit diagram.DblClick();
    EXPECT_EQ(shown, 0); // AllowJoinProperties is off
    designer.setAllowJoinProperties(true);
    diagram.setSelectedObject(customers);
    emit diagram.DblClick();
    EXPECT_EQ(shown, 0); // a table is selected
    diagram.setSelectedObject(join);
    emit diagram.DblClick();
    EXPECT_EQ(shown, 1);
    // Ticking chkRight stores 2 in the join. With Customers as its source, the statement then
    // reads LEFT JOIN Orders, which keeps customers that have no orders.
    EXPECT_EQ(join->ItemData().toLong(), 2);
    EXPECT_EQ(join->LeftIndicator(), IndicatorImage);
    EXPECT_TRUE(sql.SQLStatement().contains("LEFT JOIN Orders")) << sql.SQLStatement().toStdString();
}

TEST(DesignerControl, DialogMembersNeedAnSqlPaneOnceTheDialogHasClosed)
{
    QTemporaryDir dir;
    const QString cs = designerControlDatabase(dir);
    dvDelvane designer;
    dvDiagramPane diagram;
    // Only the diagram is bound; the SQL pane is held back until the errors have been checked.
    designer.setDiagramPane(&diagram);
    designer.Connect(cs);
    int shown = 0;
    ScriptedModal modal([&](QDialog &dialog) {
        ++shown;
        // One handler serves both dialogs. The pointer cast gives null for anything but the table
        // dialog, and control then falls through to the join dialog below.
        if (auto *tables = dynamic_cast<frmTables *>(&dialog)) {
            tables->lstTables[0]->selectAll();
            // The click adds the selected tables and closes the form, so the form's own result is
            // passed on instead of a fixed one.
            tables->cmdAddClose->click();
            return tables->result();
        }
        dynamic_cast<frmJoinProp &>(dialog).cmdAccept->click();
        return int(QDialog::Accepted);
    });
    // The error comes only after the dialog has done its work, so a caller that catches 91 must
    // expect a changed diagram: two tables and their join are already there.
    EXPECT_EQ(comErrorOf([&] { designer.ShowTables(); }), 91);
    EXPECT_EQ(shown, 1);
    ASSERT_EQ(designer.Entities()->Count(), 2); // the tables were added before the error
    dvEntity *customers = designer.Entities()->Item(Variant("Customers"));
    ASSERT_EQ(customers->Relationships()->Count(), 1); // the foreign key became a join
    dvRelationship *join = customers->Relationships()->Item(1);
    EXPECT_EQ(comErrorOf([&] { designer.ShowJoinProperties(join); }), 91);

    dvSQLPane sql;
    designer.setSQLPane(&sql);
    sql.setSQLSyntax(SQLSyntaxMSSQL);
    // With an SQL pane bound the same call succeeds. The handler accepts without ticking a box, so
    // the join stays an inner one.
    EXPECT_TRUE(designer.ShowJoinProperties(join));
    EXPECT_TRUE(sql.SQLStatement().contains("INNER JOIN")) << sql.SQLStatement().toStdString();

    // Joins already drawn are not drawn twice.
    designer.RefreshAutoJoins();
    EXPECT_EQ(customers->Relationships()->Count(), 1);
}

TEST(DesignerControl, ConnectingThroughTheDialogIsSilentOnCancelAndOnFailure)
{
    QTemporaryDir dir;
    const QString cs = designerControlDatabase(dir);
    dvDelvane designer;
    QList<int> infos;
    QObject::connect(&designer, &dvDelvane::Info, &designer, [&](int &info, Variant &) { infos << info; });
    // A marker that shows when the provider information is emptied: it survives a cancelled dialog
    // but not a failed open.
    designer.Properties()->Add(Variant("kept"), Variant("EARLIER"));
    int shown = 0;
    {
        // Each scripted answer lives in its own block, so it is gone before the next one is set
        // up.
        ScriptedModal cancel = answerDataLink(QString(), &shown);
        ASSERT_TRUE(QMetaObject::invokeMethod(&designer, "Connect"));
    }
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(infos.isEmpty());
    EXPECT_TRUE(designer.Properties()->Exists("EARLIER"));
    EXPECT_FALSE(designer.Connection().isOpen());

    {
        ScriptedModal fail = answerDataLink("DSN=NoSuchSourceForTheDesigner", &shown);
        // Zero means that no error reached the caller. The form of Connect that takes a string
        // reports the same bad source as an error, as the next test shows.
        EXPECT_EQ(comErrorOf([&] { designer.Connect(); }), 0);
    }
    EXPECT_FALSE(designer.Connection().isOpen());
    EXPECT_EQ(designer.Properties()->Count(), 0); // a failed open leaves no provider information
    EXPECT_TRUE(infos.isEmpty());

    {
        ScriptedModal ok = answerDataLink(cs, &shown);
        designer.Connect();
    }
    EXPECT_TRUE(designer.Connection().isOpen());
    // Exactly two notices in total, because the cancelled and the failed attempt added none.
    EXPECT_EQ(infos, (QList<int>{InfoRetrieveConnectionInfo, InfoDone}));
    EXPECT_EQ(designer.Properties()->valueOf("QUOTE_PREFIX").toString(), "\"");
}

TEST(DesignerControl, ConnectionErrorsReachTheCallerWithTheProvidersNumber)
{
    QTemporaryDir dir;
    const QString cs = designerControlDatabase(dir);
    dvDelvane designer;
    EXPECT_EQ(comErrorOf([&] { designer.Disconnect(); }), 3704); // not open
    // Only a nonzero number is required, since the value comes from the provider and not from the
    // designer.
    const long badString = comErrorOf([&] { designer.Connect(QStringLiteral("DSN=NoSuchSourceForTheDesigner")); });
    EXPECT_NE(badString, 0);
    EXPECT_FALSE(designer.Connection().isOpen());

    designer.Connect(cs);
    // Remembered for the check further down that the types outlast a closed connection.
    const int types = designer.DataTypes()->Count();
    ASSERT_GT(types, 0);
    // The refused call leaves the first connection open and its string unchanged.
    EXPECT_EQ(comErrorOf([&] { designer.Connect(cs); }), 3705); // already open: the host disconnects first
    EXPECT_TRUE(designer.Connection().isOpen());
    EXPECT_EQ(designer.Connection().connectionString(), cs);

    // A closed connection handed over empties the provider information but keeps the types.
    QList<int> infos;
    // Connected only now, so the notices of the earlier Connect are not in the list.
    QObject::connect(&designer, &dvDelvane::Info, &designer, [&](int &info, Variant &) { infos << info; });
    ado::Connection closed;
    designer.setConnection(closed);
    EXPECT_EQ(designer.Properties()->Count(), 0);
    EXPECT_EQ(designer.TableColumnsCache().count(), 0);
    EXPECT_EQ(designer.DataTypes()->Count(), types);
    EXPECT_TRUE(infos.isEmpty());

    ado::Connection open;
    open.open(cs);
    // An open connection is read just as Connect reads one: the same two notices, and the column
    // cache is filled again.
    designer.setConnection(open);
    EXPECT_EQ(infos, (QList<int>{InfoRetrieveConnectionInfo, InfoDone}));
    EXPECT_TRUE(designer.TableColumnsCache().hasColumn("Orders", "CustomerID"));
    // Closing through the designer closes the host's variable too, because both refer to one
    // underlying connection.
    designer.Disconnect();
    EXPECT_FALSE(open.isOpen()); // the host's own object: shared, not copied
}

TEST(DesignerControl, ConnectsToPostgresAndReadsItsLiteralsTypesAndColumns)
{
    // The string is empty when no test server is available, and the test is then skipped, not
    // failed.
    const QString cs = postgresOdbcConnectionString();
    if (cs.isEmpty())
        GTEST_SKIP() << "no PostgreSQL";
    {
        ado::Connection cn;
        cn.open(cs);
        // Clears a table left by a run that stopped before its own clean-up. The table must exist
        // before the designer connects, because the cache is checked right after connecting,
        // before any table is added.
        cn.execute("DROP TABLE IF EXISTS dc_invoices");
        cn.execute("CREATE TABLE dc_invoices (id INTEGER PRIMARY KEY, issued DATE, note TEXT, total NUMERIC(10,2))");
        cn.close();
    }
    dvDelvane designer;
    designer.Connect(cs);
    ASSERT_TRUE(designer.Connection().isOpen());
    EXPECT_EQ(designer.Properties()->valueOf("QUOTE_PREFIX").toString(), "\"");
    EXPECT_EQ(designer.Properties()->valueOf("QUOTE_SUFFIX").toString(), "\"");
    EXPECT_EQ(designer.Properties()->valueOf("SCHEMA_SEPARATOR").toString(), ".");
    EXPECT_EQ(designer.Properties()->valueOf("_DVDSFLAGS").toLong(), 0);
    EXPECT_NE(designer.DataTypes()->FindByIndicator(ado::adInteger), nullptr);
    EXPECT_TRUE(designer.TableColumnsCache().hasColumn("dc_invoices", "issued"));

    dvEntity *invoices = designer.AddTable("dc_invoices");
    ASSERT_NE(invoices, nullptr);
    QStringList rows;
    // The Exists check comes first so that a row without the property simply counts as not long.
    for (dvEntityItem *row : *invoices->Items())
        rows << row->Text() + (row->Bold() ? "!" : "") + (row->Properties()->Exists("is_long") && row->Properties()->valueOf("is_long").toBool() ? "L" : "");
    // The primary key is bold and only the TEXT column is long; the date and the numeric column
    // carry no mark.
    EXPECT_EQ(rows, (QStringList{"*", "id!", "issued", "noteL", "total"}));
    // The designer lets go of the server before a fresh connection drops the table.
    designer.Disconnect();
    ado::Connection cn;
    cn.open(cs);
    cn.execute("DROP TABLE dc_invoices");
}
