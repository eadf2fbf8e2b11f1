// Helpers of the script engine tests: small host objects and shortcuts to run script text.
#pragma once

#include "platform/vbscript/ScriptEngine.h"
#include "platform/vbscript/ScriptError.h"

#include <QHash>
#include <QObject>

#include <functional>
#include <optional>

// A column as the script host exposes it.
class TestColumn : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString ColumnName MEMBER columnName)
    Q_PROPERTY(QString CompressedColumnName MEMBER compressedColumnName)
    Q_PROPERTY(QString SQLEncodedColumnName MEMBER sqlEncodedColumnName)
    Q_PROPERTY(QString AllowNull MEMBER allowNull)
    Q_PROPERTY(int Sequence MEMBER sequence)

public:
    using QObject::QObject;
    Q_INVOKABLE QString AttributeValue(const QString &name) const { return attributes.value(name); }
    Q_INVOKABLE QString MappedFieldAttribute(const QString &name) const { return mapped.value(name); }

    QString columnName, compressedColumnName, sqlEncodedColumnName;
    QString allowNull = QStringLiteral("False");
    int sequence = 1;
    QHash<QString, QString> attributes;
    QHash<QString, QString> mapped;
};

// A 1-based collection of columns with Count and Item.
class TestColumns : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    Q_INVOKABLE int Count() const { return static_cast<int>(items.size()); }
    Q_INVOKABLE TestColumn *Item(int index) const { return index >= 1 && index <= items.size() ? items[index - 1] : nullptr; }
    TestColumn *add(const QString &name)
    {
        auto *c = new TestColumn(this);
        c->columnName = c->compressedColumnName = name;
        c->sequence = static_cast<int>(items.size()) + 1;
        items.append(c);
        return c;
    }

    QList<TestColumn *> items;
};

// A table as the script host exposes it.
class TestTable : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString TableName MEMBER tableName)
    Q_PROPERTY(QString CompressedTableName MEMBER compressedTableName)
    Q_PROPERTY(QString SQLEncodedTableName MEMBER sqlEncodedTableName)
    Q_PROPERTY(TestColumns *Columns READ columnList)

public:
    using QObject::QObject;
    TestColumns *columnList() const { return columns; }

    QString tableName, compressedTableName, sqlEncodedTableName;
    TestColumns *columns = new TestColumns(this);
};

// The error a call raises, or nothing.
inline std::optional<ScriptError> scriptErrorOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const ScriptError &e) {
        return e;
    }
    return std::nullopt;
}

// Runs body as the body of a function F in a new module (the engine's objects stay) and
// returns F's result.
inline Variant runBody(ScriptEngine &engine, const QString &body, const QString &before = QString())
{
    static int modules = 0;
    const QString module = QStringLiteral("Test%1").arg(++modules);
    engine.addCode(module, before + QStringLiteral("\r\nFunction F()\r\n") + body + QStringLiteral("\r\nEnd Function\r\n"));
    return engine.run(module, QStringLiteral("F"));
}

// The value of one expression.
inline Variant evaluate(ScriptEngine &engine, const QString &expression)
{
    return runBody(engine, QStringLiteral("F = ") + expression);
}
