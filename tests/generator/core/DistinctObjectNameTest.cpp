// Objects that share their name with a selected object of another owner are named after owner
// and name; every other object keeps its name.
#include "tests/generator/core/RepositoryFixture.h"

#include "generator/core/DistinctObjectName.h"

class DistinctObjectNameTest : public RepositoryTest
{
};

TEST_F(DistinctObjectNameTest, OwnerJoinsTheNameOnlyWhereAnotherOwnerHasIt)
{
    const QStringList selected = {
        "P|Main|shop.items",          "P|Main|stock.Items",        "P|Other|items",
        "P|Main|shop.orders",         "P|Main|shop.it_ms",         "P|Main|stock.\"item.archive\"",
        "P|Main|shop.\"item.archive\"", "P|Main|stock.item.archive2", "Q|Main|stock.orders",
        "P|Main|notes",               "P|Main|x.notes",
    };
    for (const QString &row : selected) {
        const QStringList cells = row.split(QLatin1Char('|'));
        run(QStringLiteral("INSERT INTO tblSelectedTable (ProjectName, [Connection], TableName) VALUES ('%1', '%2', '%3')")
                .arg(cells[0], cells[1], QString(cells[2]).replace(QLatin1Char('\''), QLatin1String("''"))));
    }
    struct Case
    {
        const char *stored, *name;
    };
    const Case cases[] = {
        {"shop.items", "shop_items"},
        {"stock.Items", "stock_Items"},
        {"items", "items"},                 // no owner to tell it apart: named as always
        {"shop.orders", "orders"},          // the namesake is in another project
        {"b.orders", "b_orders"},           // not selected itself, but a selected object has its name
        {"shop.it_ms", "it_ms"},            // "_" matches itself alone
        {"stock.\"item.archive\"", "stock_item.archive"},
        {"shop.\"item.archive\"", "shop_item.archive"},
        {"stock.item.archive2", "archive2"},
        {"x.\"it's\"", "it's"},
        {"x.notes", "x_notes"},             // the namesake has no owner at all
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(DistinctObjectName(QStringLiteral("P"), QString::fromUtf8(c.stored)), QString::fromUtf8(c.name));
    }
}

// Objects named outside ASCII are named after their spelled names whatever else is selected,
// also under an owner a namesake shares; ASCII names keep their form unless two would meet.
TEST_F(DistinctObjectNameTest, ObjectsNamedOutsideAsciiAreSpelledAndAsciiNamesOnlyWhereTheyMeet)
{
    for (const char *name : {"人物", "品目", "Größe", "a.名前", "b.名前", "Straße", "Order Items", "OrderItems",
                             "order-lines", "スキーマ.t", "x.t"})
        run(QStringLiteral("INSERT INTO tblSelectedTable (ProjectName, [Connection], TableName) VALUES ('P', 'Main', '%1')")
                .arg(QString::fromUtf8(name)));
    struct Case
    {
        const char *stored, *name;
    };
    const Case cases[] = {
        {"人物", "_u4EBA_u7269"},
        {"品目", "_u54C1_u76EE"},
        {"Größe", "Gr_u00F6_u00DFe"},
        {"Straße", "Stra_u00DFe"},
        {"a.名前", "a__u540D_u524D"}, // the owner b has its name
        {"b.名前", "b__u540D_u524D"},
        {"Order Items", "Order_u0020Items"}, // would meet OrderItems
        {"OrderItems", "OrderItems"},
        {"order-lines", "order-lines"}, // meets no other: its compressed form as always
        {"スキーマ.t", "_u30B9_u30AD_u30FC_u30DE_t"},
        {"x.t", "x_t"},
        {"商品", "_u5546_u54C1"}, // not selected: named as it would be
    };
    QStringList selected;
    for (const Case &c : cases)
        selected << QString::fromUtf8(c.stored);
    selected.removeLast();
    const DistinctObjectNames names(selected);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(DistinctObjectName(QStringLiteral("P"), QString::fromUtf8(c.stored)), QString::fromUtf8(c.name));
        EXPECT_EQ(names.of(QString::fromUtf8(c.stored)), QString::fromUtf8(c.name));
    }
}
