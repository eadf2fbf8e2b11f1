// Tables, column rows and joins of the query model, with the events hosts see.
#include "DelvaneTestSupport.h"
#include "platform/com/ComRegistry.h"

#include <functional>

#include <gtest/gtest.h>

// Drives the query model as a host does: it adds, renames, joins and removes tables on a dvDelvane
// and watches the signals and the grid. Tables are kept by caption without regard to case, while
// the tag holds the table's real name, so both are checked after a rename or an alias. Joins refer
// to rows of two tables, and removing a table takes its joins and grid rows along. Pointers to
// tables stay in use after their removal, so the tests also fix which calls on them still answer.
// The last test reaches the same members by name through Qt's meta-object system.
TEST(QueryTables, BeforeAddCanCancelOrRenameTheTable)
{
    dvDelvane d;
    dvEntities *tables = d.Entities();
    QStringList added;
    QObject::connect(tables, &dvEntities::EntityAdd, [&](QString &key) { added << key; });
    // The handler writes to its reference parameters, and Add reads them back once the signal
    // returns. The connection is kept because this handler must be disconnected before the rename
    // is tried, or it would cancel that add too.
    auto c = QObject::connect(tables, &dvEntities::BeforeAdd, [](QString &, bool &cancel) { cancel = true; });
    EXPECT_EQ(tables->Add("Orders"), nullptr);
    EXPECT_EQ(tables->Count(), 0);
    QObject::disconnect(c);
    QObject::connect(tables, &dvEntities::BeforeAdd, [](QString &key, bool &) { key = "Renamed"; });
    dvEntity *e = tables->Add("Orders");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Caption(), "Renamed");
    EXPECT_EQ(e->TagVariant().toString(), "Renamed");
    EXPECT_EQ(tables->Item(Variant("RENAMED")), e);
    // Only one entry: the cancelled add sent no EntityAdd, and the other reported the new name,
    // not "Orders".
    EXPECT_EQ(added, QStringList{"Renamed"});
    EXPECT_EQ(tables->Item(Variant(5)), nullptr);
}

TEST(QueryTables, UniqueCaptionsForATableAddedTwice)
{
    // A table written without an alias is known in the statement by the last part of its name, so
    // a table whose name there is taken gets an alias caption as a second copy does.
    struct Case { const char *name; QStringList added, captions; };
    // Each caption list matches the added names in order. A taken name gets the first free number,
    // and separators and quotes do not stay in the alias. In the case with "dbo.Orders1", that
    // table is already known as Orders1, so the second "Orders" skips 1 and becomes "Orders2".
    const Case cases[] = {
        {"the same table again", {"Orders", "Orders", "orders"}, {"Orders", "Orders1", "orders2"}},
        {"an owner's table beside its bare namesake", {"Orders", "dbo.Orders", "dbo.Orders"},
         {"Orders", "dbo_Orders1", "dbo_Orders2"}},
        {"the bare name beside an owner's table", {"public.genre", "genre"}, {"public.genre", "genre1"}},
        {"namesakes of two owners in other case", {"dbo.Customers", "sales.customers"},
         {"dbo.Customers", "sales_customers1"}},
        {"a quoted owner", {"genre", "\"my.schema\".genre"}, {"genre", "my_schema_genre1"}},
        {"an alias taken by a table's name", {"dbo.Orders1", "Orders", "Orders"}, {"dbo.Orders1", "Orders", "Orders2"}},
        {"other names of one owner", {"dbo.Orders", "dbo.OrderLines", "OrderLines2"},
         {"dbo.Orders", "dbo.OrderLines", "OrderLines2"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        dvDelvane d;
        // The separator must be known before the tables are added, as it decides what the last
        // part of a name is.
        d.Properties()->Add(Variant("."), Variant("SCHEMA_SEPARATOR"));
        QStringList captions;
        for (const QString &table : c.added) {
            dvEntity *e = d.AddTable(table);
            EXPECT_EQ(e->TagVariant().toString(), table); // the table keeps its name under an alias
            captions << e->Caption();
        }
        EXPECT_EQ(captions, c.captions);
    }
    dvDelvane d;
    // With this property set, even a first table with no namesake gets an alias with the dot
    // replaced.
    d.Properties()->Add(Variant(1), Variant("_DVDSFLAGS"));
    EXPECT_EQ(d.AddTable("sales.Items")->Caption(), "sales_Items");
}

TEST(QueryTables, ANameFreedOrTakenByAnotherTableCountsForTheNextTable)
{
    // Each step changes the table "genre" or "public.genre" of the diagram, then adds public.genre.
    struct Case { const char *name; std::function<void(dvDelvane &)> before; QString caption; };
    // The caption shows whether the name "genre" was free: "public.genre" if so, "public_genre1"
    // if another table holds it. Each case starts with a new dvDelvane, so no name carries over.
    const Case cases[] = {
        {"genre on the diagram", [](dvDelvane &d) { d.AddTable("genre"); }, "public_genre1"},
        {"genre renamed by an alias", [](dvDelvane &d) { d.AddTable("genre")->setCaption("g"); }, "public.genre"},
        {"an alias renamed to genre", [](dvDelvane &d) { d.AddTable("music.track")->setCaption("Genre"); }, "public_genre1"},
        {"genre removed", [](dvDelvane &d) { d.AddTable("genre"); d.Entities()->Remove(Variant("genre")); }, "public.genre"},
        {"every table removed", [](dvDelvane &d) { d.AddTable("genre"); d.Entities()->Clear(); }, "public.genre"},
        {"a table added by its list key", [](dvDelvane &d) { d.Entities()->Add("genre"); }, "public_genre1"},
        {"a table's name changed under its caption", [](dvDelvane &d) {
             // The caption stays "music.genre", but the table's real name now ends in "genres", so
             // "genre" is free.
             d.AddTable("music.genre")->setTagVariant(Variant("music.genres"));
         }, "public.genre"},
        {"a table given back the name of its caption", [](dvDelvane &d) {
             dvEntity *e = d.Entities()->Add("music.genre");
             // The name is freed and then taken again, so the second change has to register it
             // anew.
             e->setTagVariant(Variant("music.genres"));
             e->setTagVariant(Variant("music.genre"));
         }, "public_genre1"},
        {"a caption refused", [](dvDelvane &d) {
             d.AddTable("genre");
             d.AddTable("track");
             // "TRACK" collides with "track", which raises the duplicate-key error 457. The
             // refused table must still hold "genre" afterwards.
             EXPECT_EQ(errorNumberOf([&] { d.Entities()->Item(Variant("genre"))->setCaption("TRACK"); }), 457);
         }, "public_genre1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        dvDelvane d;
        d.Properties()->Add(Variant("."), Variant("SCHEMA_SEPARATOR"));
        c.before(d);
        EXPECT_EQ(d.AddTable("public.genre")->Caption(), c.caption);
    }

    // Names are split by the connection's separator: a table added before it was known counts too.
    dvDelvane d;
    d.AddTable("public.genre");
    d.Properties()->Add(Variant("."), Variant("SCHEMA_SEPARATOR"));
    EXPECT_EQ(d.AddTable("genre")->Caption(), "genre1");
}

TEST(QueryTables, RemovingATableRemovesItsJoinsAndReportsIt)
{
    dvDelvane d;
    dvEntity *a = addTable(d, "A", {"x", "y"});
    dvEntity *b = addTable(d, "B", {"x", "y"}, "dbo.B");
    b->setCaption("B");
    dvEntity *c = addTable(d, "C", {"x"});
    // A and B share two joins and B has one with C, so the removal of B has to clear joins in
    // which it is the source as well as those in which it is the target.
    join(a, "x", b, "x");
    join(a, "y", b, "y");
    join(b, "x", c, "x");
    // The row of B is checked first and so stands above that of A. After the removal, A in row 1
    // shows that B's row is gone and the rest moved up.
    d.Grid()->ColumnChecked("x", "B");
    d.Grid()->ColumnChecked("x", "A");

    QStringList events;
    QObject::connect(d.Entities(), &dvEntities::EntityRemove, [&](QString &key) { events << "remove " + key; });
    QObject::connect(&d, &dvDelvane::Info, [&](int &info, Variant &p) {
        // The parameter is an array with the caption and then the real name, which gives "info 7 B
        // dbo.B" for this table.
        events << QStringLiteral("info %1 %2 %3").arg(info).arg(p.arrayItems()[0].toString(), p.arrayItems()[1].toString());
    });
    d.Entities()->Remove(Variant("b"));
    // The order matters: the table list reports the removal before the Info signal follows. Both
    // use the stored "B", not the "b" passed to Remove.
    EXPECT_EQ(events, (QStringList{"remove B", "info 7 B dbo.B"}));
    EXPECT_EQ(a->Relationships()->Count(), 0);
    EXPECT_EQ(c->Relationships()->Count(), 0);
    EXPECT_EQ(d.Grid()->text(1, "table"), "A"); // the grid loses the rows of the removed table

    // The host's handle of the removed table fails cleanly instead of crashing.
    EXPECT_EQ(errorNumberOf([&] { b->Caption(); }), vbErr::ObjectVariableNotSet);
    EXPECT_EQ(errorNumberOf([&] { b->Items()->Add(Variant("z"), Variant("z")); }), vbErr::ObjectVariableNotSet);
    EXPECT_EQ(errorNumberOf([&] { b->Relationships()->Add(a); }), vbErr::ObjectVariableNotSet);
    // Plain data of the removed table can still be read, and -1 as index marks that it is in no
    // list.
    EXPECT_EQ(b->TagVariant().toString(), "dbo.B");
    EXPECT_EQ(b->Items()->Count(), 2);
    EXPECT_EQ(b->Index(), -1);
    d.Entities()->Remove(Variant("nothing")); // absent: nothing happens
}

TEST(QueryTables, RenamingKeepsPositionAndFollowsInTheGrid)
{
    dvDelvane d;
    addTable(d, "Customers", {"ID"});
    dvEntity *orders = addTable(d, "Orders", {"ID"});
    addTable(d, "Lines", {"ID"});
    d.Grid()->ColumnChecked("ID", "orders");
    // The caption is also the list key, so the rename changes the lookup and the grid text but
    // leaves the table at place 2.
    orders->setCaption("o");
    EXPECT_EQ(orders->Index(), 2);
    EXPECT_EQ(d.Entities()->Item(Variant("O")), orders);
    EXPECT_EQ(d.Entities()->Item(Variant("Orders")), nullptr);
    EXPECT_EQ(d.Grid()->text(1, "table"), "o");
    // The collision is found without regard to case and before anything changes, so caption and
    // place stay as they were.
    EXPECT_EQ(errorNumberOf([&] { orders->setCaption("LINES"); }), vbErr::DuplicateKey);
    EXPECT_EQ(orders->Caption(), "o");
    EXPECT_EQ(orders->Index(), 2);
}

TEST(QueryTables, ColumnRows)
{
    dvDelvane d;
    dvEntity *e = addTable(d, "T", {"a", "b", "c"});
    EXPECT_EQ(e->Items()->Item(Variant(9)), nullptr);
    EXPECT_EQ(errorNumberOf([&] { e->Items()->Add(Variant("A"), Variant("A")); }), vbErr::DuplicateKey);
    dvEntityItem *b = e->Items()->Item(Variant("b"));
    // Unlike a table's caption, the row's key can change without changing the key under which the
    // list finds it.
    b->setKey("bee");
    EXPECT_EQ(e->Items()->Item(Variant("b")), b); // still under the key it was added with
    EXPECT_EQ(b->Index(), 2);
    EXPECT_EQ(e->SelectedItem(), nullptr);
    // Selected rows count from 1, so 3 is "c". Before the first selection there is no selected
    // item.
    e->setSelectedRow(3);
    EXPECT_EQ(e->SelectedItem()->Text(), "c");
    // Removing an unknown row is an error, whereas removing an unknown table does nothing.
    EXPECT_NE(errorNumberOf([&] { e->Items()->Remove(Variant("zz")); }), 0);
    e->Items()->Remove(Variant("a"));
    EXPECT_EQ(b->Index(), 1);
}

TEST(QueryJoins, RowsNotifyOnlyOnceBothAreSet)
{
    dvDelvane d;
    dvEntity *a = addTable(d, "A", {"k"});
    dvEntity *b = addTable(d, "B", {"k"});
    int changes = 0, adds = 0;
    QObject::connect(d.Entities(), &dvEntities::RelationshipChange, [&](dvRelationship *) { ++changes; });
    QObject::connect(d.Entities(), &dvEntities::RelationshipAdd, [&](dvRelationship *) { ++adds; });
    dvRelationship *r = a->Relationships()->Add(b);
    EXPECT_EQ(adds, 1);
    EXPECT_TRUE(r->SourceItemIndex().isEmpty());
    EXPECT_TRUE(r->ItemData().isEmpty());
    EXPECT_EQ(r->LeftIndicator(), 0);
    // Setting one row leaves the join incomplete, so no change is reported. The order is free:
    // here the target comes first, and the source then completes the join and sends the one
    // signal.
    r->setTargetItemIndex(Variant("k"));
    EXPECT_EQ(changes, 0);
    r->setSourceItemIndex(Variant("k"));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(r->Source(), a);
    EXPECT_EQ(r->Target(), b);
    EXPECT_EQ(r->Index(), 1);
    // A text is taken as a key, not as a place, so "1" fails although the join has index 1.
    EXPECT_NE(errorNumberOf([&] { a->Relationships()->Item(Variant("1")); }), 0);
}

TEST(QueryJoins, ExistsInEitherDirectionWithEachRowOnItsTable)
{
    dvDelvane d;
    dvEntity *a = addTable(d, "A", {"k1", "k2"});
    dvEntity *b = addTable(d, "B", {"k1", "k2"});
    dvEntity *c = addTable(d, "C", {"k1", "k2"});
    const Variant k1("k1"), k2("k2");
    // A join with a third table on the same column names must not be taken for one between A and
    // B.
    join(a, "k1", c, "k2");
    EXPECT_FALSE(a->Relationships()->Exists(a, b, k1, k2));
    // The question is A.k1 = B.k2; the join of A.k2 with B.k1 crosses the rows and is another
    // condition, as a two-column join "B.k1 = A.k2 AND B.k2 = A.k1" holds both.
    struct Case { dvEntity *source; const char *from, *to; bool same; };
    // The flag tells whether the join states A.k1 = B.k2. From B that is k2 to k1, so the second
    // case matches as well, while the last two pair A.k2 with B.k1.
    const Case cases[] = {{a, "k1", "k2", true}, {b, "k2", "k1", true}, {a, "k2", "k1", false}, {b, "k1", "k2", false}};
    for (const Case &c2 : cases) {
        SCOPED_TRACE(std::string(c2.source == a ? "A." : "B.") + c2.from + " -> " + c2.to);
        dvEntity *target = c2.source == a ? b : a;
        dvRelationship *r = join(c2.source, c2.from, target, c2.to);
        // The question goes to C's collection although C has no part in the join: the answer
        // covers the joins of the whole query. Swapping the tables together with their rows must
        // not change it.
        EXPECT_EQ(c->Relationships()->Exists(a, b, k1, k2), c2.same);
        EXPECT_EQ(c->Relationships()->Exists(b, a, k2, k1), c2.same);
        // Each case has to start without a join between A and B, or the one left over would answer
        // for the next.
        c2.source->Relationships()->Remove(Variant(r->Index()));
        EXPECT_FALSE(c->Relationships()->Exists(a, b, k1, k2));
    }
    // Within one table the two rows in either order are one join.
    join(c, "k1", c, "k2");
    EXPECT_TRUE(c->Relationships()->Exists(c, c, k2, k1));
    EXPECT_NE(errorNumberOf([&] { a->Relationships()->Exists(nullptr, b, k1, k2); }), 0);
    a->Relationships()->Clear();
    EXPECT_EQ(a->Relationships()->Count(), 0);
}

TEST(QueryModel, HostsReachMembersByName)
{
    // The object is created from its registered name and owned by this variable; the cast below
    // only borrows it.
    auto object = ComRegistry::createObject("qfDelvane.dvDelvane");
    auto *d = qobject_cast<dvDelvane *>(object.get());
    ASSERT_NE(d, nullptr);
    // Qt returns true here only for a declared property. An unknown name would create a dynamic
    // property and return false.
    EXPECT_TRUE(object->setProperty("DistinctRecords", true));
    EXPECT_TRUE(d->DistinctRecords());
    EXPECT_EQ(object->property("ConnectOnLoad").toBool(), true);
    dvEntity *added = nullptr;
    // The return type and arguments are matched by type name at run time, so a changed signature
    // shows up as a failed call here, not as an error when building.
    ASSERT_TRUE(QMetaObject::invokeMethod(object.get(), "AddTable", Q_RETURN_ARG(dvEntity *, added),
                                          Q_ARG(QString, "Orders")));
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->property("Caption").toString(), "Orders");
    // The pointer travels inside a QVariant, and a different type in it would give null, hence the
    // check before its use.
    auto *keywords = object->property("DBKeywords").value<dvDBKeywords *>();
    ASSERT_NE(keywords, nullptr);
    EXPECT_EQ(keywords->property("Count").toInt(), 9);
}
