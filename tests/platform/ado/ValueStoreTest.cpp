// The compact value store: values copied from one store to another as they are held, and values
// compared as they are held.
#include "platform/ado/ValueStore.h"

#include "tests/support/QStringPrinter.h"

#include <gtest/gtest.h>

using namespace ado;

namespace {

// Every kind of value a result row holds, a text beyond one text block among them.
QList<Variant> sampleValues()
{
    // Read from text because its 29 digits are more than a double can carry; a decimal made from a
    // double would already be rounded before it reached the store.
    Variant exact;
    Variant::decimalFromText(QStringLiteral("-12345678901234567890.123456789"), exact);
    // Several values sit where a narrower form would lose something: -9007199254740993 is one past
    // 2^53 in size, so a detour through double would give back -9007199254740992.
    return {Variant(),
            Variant::null(),
            Variant(true),
            Variant::byte(200),
            Variant::integer(-32768),
            Variant(int(2147483647)),
            Variant(qint64(-9007199254740993LL)),
            Variant::single(1.5f),
            Variant(0.1),
            Variant::currency(922337203685477.5807),
            exact,
            Variant::decimal(2.5),
            Variant::oleDate(45000.5),
            Variant(QString()),
            Variant(QStringLiteral("Größe \"quoted\" name.with.dots")),
            Variant(QString(70000, QLatin1Char('x'))),
            Variant::array({Variant::byte(1), Variant::byte(2)})};
}

// A value as text; an array's items one after another.
QString text(const Variant &v)
{
    if (v.type() != Variant::Array)
        return v.toString();
    // Two items 1 and 2 become "1,2", so arrays are compared by what they hold.
    QStringList items;
    for (const Variant &item : v.arrayItems())
        items << item.toString();
    return items.join(QLatin1Char(','));
}

} // namespace

TEST(ValueStoreTest, ValuesCopiedFromAnotherStoreReadBackAsTheyWereGiven)
{
    const QList<Variant> values = sampleValues();
    ValueStore from;
    for (const Variant &v : values)
        from.append(v);
    ValueStore to;
    // With one value already in place, source index i lands at i + 1, so a copy that kept its old
    // position would be noticed.
    to.append(Variant(QStringLiteral("already there")));
    for (size_t i = 0; i < from.size(); ++i)
        to.appendFrom(from, i);
    from.clear(); // the copies own their texts
    // Stops the test here on a wrong count, since the loop below reads up to the last index.
    ASSERT_EQ(to.size(), size_t(values.size()) + 1);
    for (qsizetype i = 0; i < values.size(); ++i) {
        const Variant got = to.value(size_t(i) + 1);
        // The type is checked apart from the text, because the number 1 and the string "1" read
        // the same as text.
        EXPECT_EQ(got.type(), values[i].type()) << i;
        EXPECT_EQ(text(got), text(values[i])) << i;
    }
}

TEST(ValueStoreTest, TextsAreHeldAsTheirUtf8)
{
    // The third text takes 2 + 3 + 4 bytes in UTF-8, and the last takes 120000 bytes for 40000
    // characters.
    const QString texts[] = {QStringLiteral("plain"), QString(), QStringLiteral("\u00e9\u4e2d\U0001F600"),
                             QString(QChar(0xD800)) + QStringLiteral("lone half"), QString(40000, QChar(0x4e2d))};
    ValueStore store;
    for (const QString &t : texts)
        store.append(Variant(t));
    // The expected text makes the same trip through UTF-8, since a lone surrogate has no UTF-8
    // form and comes back as a replacement character.
    for (size_t i = 0; i < std::size(texts); ++i)
        EXPECT_EQ(store.value(i).toString(), QString::fromUtf8(texts[i].toUtf8())) << i;
}

TEST(ValueStoreTest, ValuesAreTheSameOnlyWhenHeldAlike)
{
    ValueStore store;
    const QList<Variant> values = sampleValues();
    for (const Variant &v : values)
        store.append(v);
    // The second round puts the twin of value i at n + i: with 17 samples, value 0 pairs with 17.
    for (const Variant &v : values)
        store.append(v);
    const size_t n = size_t(values.size());
    for (size_t i = 0; i < n; ++i) {
        // An array is never reported the same, even with equal items, so false from sameValue does
        // not prove that two values differ.
        const bool compact = values[qsizetype(i)].type() != Variant::Array;
        EXPECT_EQ(store.sameValue(i, n + i), compact) << i;
    }
    struct Case
    {
        Variant a, b;
        bool same;
    };
    // Equal meaning is not enough: an int 1 and a 64-bit 1 differ by type alone, as do an empty
    // string and null.
    const Case cases[] = {
        {Variant(QStringLiteral("orders")), Variant(QStringLiteral("Orders")), false},
        {Variant(QStringLiteral("order")), Variant(QStringLiteral("orders")), false},
        {Variant(QString()), Variant::null(), false},
        {Variant(int(1)), Variant(qint64(1)), false},
        {Variant(int(1)), Variant(QStringLiteral("1")), false},
        {Variant(int(7)), Variant(int(8)), false},
        {Variant::decimal(2.5), Variant(2.5), false},
        {Variant(true), Variant(true), true},
    };
    for (const Case &c : cases) {
        ValueStore pair;
        pair.append(c.a);
        pair.append(c.b);
        EXPECT_EQ(pair.sameValue(0, 1), c.same) << c.a.toString().toStdString() << " / " << c.b.toString().toStdString();
    }
}

// A date read from a stored form keeps that form beside the date, also when copied to another
// store; two dates of one moment in different stored forms are not held alike.
TEST(ValueStoreTest, DatesKeepTheFormTheyWereStoredIn)
{
    const QByteArray tForm = "2024-03-01T10:00:00", spaceForm = "2024-03-01 10:00:00";
    // OLE dates count days from 1899-12-30, so 45352 is 2024-03-01 and 10/24 adds ten hours.
    const double moment = 45352.0 + 10.0 / 24.0;
    ValueStore from;
    from.appendStoredDate(moment, tForm.constData(), tForm.size());
    from.appendStoredDate(moment, spaceForm.constData(), spaceForm.size());
    from.appendStoredDate(moment, qint64(1709287200));
    from.appendStoredDate(moment, 2460370.5);
    // This date has no stored form, so its storedValue is expected to be Empty.
    from.append(Variant::oleDate(moment));
    ValueStore to;
    for (size_t i = 0; i < from.size(); ++i)
        to.appendFrom(from, i);
    // Emptied before anything is read, so the stored texts must live in the second store.
    from.clear();
    const QString stored[] = {QString::fromLatin1(tForm), QString::fromLatin1(spaceForm), QStringLiteral("1709287200"),
                              QStringLiteral("2460370.5"), QString()};
    // Runs parallel to the appends above and to the stored texts; a new date needs an entry in
    // each.
    const Variant::Type storedTypes[] = {Variant::String, Variant::String, Variant::LongLong, Variant::Double,
                                         Variant::Empty};
    for (size_t i = 0; i < to.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(to.value(i).type(), Variant::Date);
        // Compared exactly, without a tolerance: the moment must come back bit for bit.
        EXPECT_EQ(to.value(i).toOleDate(), moment);
        EXPECT_EQ(to.storedValue(i).type(), storedTypes[i]);
        EXPECT_EQ(to.storedValue(i).toString(), stored[i]);
    }
    // These two share the moment and differ only in "T" against a space, so the stored form alone
    // decides.
    EXPECT_FALSE(to.sameValue(0, 1));
    EXPECT_TRUE(to.sameValue(0, 0));
}
