// A statement on the repository with the values bound to its markers ("?") in order when it
// runs: a value (a project's, a connection's or a database object's name) never becomes part of
// the SQL text. Each value is bound as its text, Null and Empty as the empty text, so that it
// compares as the quoted literal of that text would.
#pragma once

#include "platform/com/Variant.h"

#include <QList>
#include <QString>

struct RepositoryStatement
{
    QString sql;
    QList<Variant> values;

    // The values as they are bound: each as its text.
    QList<Variant> boundValues() const
    {
        QList<Variant> texts;
        texts.reserve(values.size());
        for (const Variant &value : values)
            texts << Variant(value.toString());
        return texts;
    }

    // Appends text, or a piece of a statement with its values.
    RepositoryStatement &operator+=(const QString &text)
    {
        sql += text;
        return *this;
    }
    RepositoryStatement &operator+=(const RepositoryStatement &piece)
    {
        sql += piece.sql;
        values += piece.values;
        return *this;
    }
};

inline RepositoryStatement operator+(RepositoryStatement statement, const QString &text)
{
    return statement += text;
}

inline RepositoryStatement operator+(RepositoryStatement statement, const RepositoryStatement &piece)
{
    return statement += piece;
}

inline RepositoryStatement operator+(const QString &text, const RepositoryStatement &piece)
{
    return RepositoryStatement{text, {}} += piece;
}

// A marker with its value, for a piece of a statement: " AND TableName = " + boundValue(name).
inline RepositoryStatement boundValue(const Variant &value)
{
    return {QStringLiteral("?"), {value}};
}
