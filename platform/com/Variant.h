// The system's dynamic value: Empty, Null, Boolean, numbers, Date, String, Object and Array,
// with the conversion and operator rules that scripts, record sets and templates rely on.
#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

#include <memory>

class Variant
{
public:
    // Type codes are the platform's VarType numbers.
    enum Type {
        Empty = 0,
        Null = 1,
        Integer = 2,
        Long = 3,
        Single = 4,
        Double = 5,
        Currency = 6,
        Date = 7,
        String = 8,
        Object = 9,
        Error = 10,
        Boolean = 11,
        Decimal = 14,
        Byte = 17,
        LongLong = 20,
        Array = 8192,
    };

    Variant() noexcept {} // user-provided, so a const Variant may be default-initialised
    Variant(bool value);
    Variant(int value);          // Long
    Variant(qint64 value);       // LongLong
    Variant(double value);       // Double
    Variant(const QString &value);
    Variant(const char *value);  // UTF-8 text
    Variant(QObject *object);    // Object, not owned; a null pointer is the object Nothing

    static Variant null();
    static Variant integer(qint16 value);
    static Variant byte(quint8 value);
    static Variant single(float value);
    static Variant currency(double value);
    static Variant decimal(double value);
    // A Decimal whose exact digits a double cannot hold (an unsigned 64-bit number beyond the
    // signed range): arithmetic uses the double, the text shows the digits.
    static Variant decimal(double value, const QString &digits);
    // A number in plain decimal notation (an optional sign, digits and at most one point) as a
    // Decimal that keeps every significant digit it has (up to the 28 a Decimal holds; a longer
    // number stays its text as given). False when the text is no such number.
    static bool decimalFromText(const QString &text, Variant &out);
    // A Decimal of a double whose text shows the fewest digits that read back as the same double
    // (15 where they do, else up to 17), so writing the text back stores the very same number.
    static Variant decimalOfDouble(double value);
    static Variant date(const QDateTime &value);
    static Variant oleDate(double days); // days since 1899-12-30, time as the fraction
    // A date of a day and a time of day given to the microsecond.
    static Variant dateOf(const QDate &day, qint64 microsecondsOfDay);
    static Variant ownedObject(std::shared_ptr<QObject> object);
    static Variant array(QList<Variant> items);
    // A Variant of the numeric type code given, holding value (used by readers of typed data).
    static Variant ofType(Type type, double value);

    Type type() const { return m_type; }
    bool isEmpty() const { return m_type == Empty; }
    bool isNull() const { return m_type == Null; }
    bool isString() const { return m_type == String; }
    bool isObject() const { return m_type == Object; }
    bool isArray() const { return m_type == Array; }
    bool isNumericType() const; // a number, a Boolean or a Date
    bool isNumeric() const;     // a number, or text that reads as one (IsNumeric)
    bool isNothing() const { return m_type == Object && !m_object; }
    bool hasDecimalDigits() const { return m_type == Decimal && !m_string.isEmpty(); }

    // Conversions with the platform's rules; each raises 13 (type mismatch), 6 (overflow)
    // or 94 (Null) where the platform does.
    bool toBool() const;
    qint16 toInteger() const;   // half to even
    qint32 toLong() const;      // half to even
    qint64 toLongLong() const;  // half to even
    double toDouble() const;
    QDateTime toDateTime() const;
    double toOleDate() const;
    // The day and the time of day of a date to the microsecond (toDateTime keeps milliseconds);
    // raises as toOleDate does.
    void toDateParts(QDate &day, qint64 &microsecondsOfDay) const;
    QString cstr() const;       // Null raises 94
    QString toString() const;   // Null gives empty text
    // The text a String holds, without a copy (null for any other type); the mutable form lets
    // a sole holder grow its text where it stands.
    const QString *stringData() const { return m_type == String ? &m_string : nullptr; }
    QString *stringData() { return m_type == String ? &m_string : nullptr; }
    QObject *toObject() const;  // raises 424 unless an object
    const QList<Variant> &arrayItems() const; // raises 13 unless an array
    QList<Variant> &arrayItemsForWrite();     // copy on write

    // Qt bridge for the meta-object system.
    QVariant toQVariant() const;
    static Variant fromQVariant(const QVariant &value);

    // Operators with Null propagation and the platform's coercions.
    static Variant concat(const Variant &a, const Variant &b);     // &
    static Variant add(const Variant &a, const Variant &b);        // +
    static Variant subtract(const Variant &a, const Variant &b);   // -
    static Variant multiply(const Variant &a, const Variant &b);   // *
    static Variant divide(const Variant &a, const Variant &b);     // /
    static Variant intDivide(const Variant &a, const Variant &b);  // '\'
    static Variant modulo(const Variant &a, const Variant &b);     // Mod
    static Variant power(const Variant &a, const Variant &b);      // ^
    static Variant negate(const Variant &a);                       // unary -
    static Variant logicalNot(const Variant &a);
    static Variant logicalAnd(const Variant &a, const Variant &b);
    static Variant logicalOr(const Variant &a, const Variant &b);
    static Variant logicalXor(const Variant &a, const Variant &b);
    static Variant logicalEqv(const Variant &a, const Variant &b);
    static Variant logicalImp(const Variant &a, const Variant &b);
    // -1, 0 or 1 as a Long, or Null when either side is Null. textCompare ignores case.
    static Variant compare(const Variant &a, const Variant &b, bool textCompare = false);
    // True when compare gives 0; Null on either side is unequal.
    bool equals(const Variant &other) const;

    // Numbers written as text the way the platform writes them (C locale, 15 digits).
    static QString formatDouble(double value);
    // Text read as a number; false when it is not one.
    static bool parseNumber(const QString &text, double &out);

private:
    static bool compareExactly(const Variant &a, const Variant &b, int &result);

    Type m_type = Empty;
    union {
        bool m_bool;
        qint64 m_int;
        double m_double = 0;
    };
    QString m_string;
    std::shared_ptr<QObject> m_object;
    std::shared_ptr<QList<Variant>> m_array;
};

Q_DECLARE_METATYPE(Variant)
