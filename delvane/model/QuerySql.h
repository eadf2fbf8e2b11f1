// The SQL pane's settings that the writer and the saved-query text use, and its current text.
#pragma once

#include "delvane/model/dvEnums.h"

#include <QObject>
#include <QString>

#include <functional>

class QuerySql : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int SQLSyntax MEMBER SQLSyntax)
    Q_PROPERTY(QString LikeOperator MEMBER LikeOperator)
    Q_PROPERTY(bool Locked MEMBER Locked)
    Q_PROPERTY(QString SQLStatement READ statement WRITE setStatement)
public:
    using QObject::QObject;
    int SQLSyntax = SQLSyntaxGeneric;
    QString LikeOperator = QStringLiteral("*");
    bool Locked = false;

    // The statement: while an SQL pane shows the query, the pane's text, read when asked (so a
    // key typed into a long text costs no reading of it); otherwise the text last set.
    QString statement() const { return m_source ? m_source() : m_statement; }
    void setStatement(const QString &text) { m_statement = text; }
    // The pane `owner` shows the query: the statement is what `source` gives.
    void setStatementSource(const QObject *owner, std::function<QString()> source)
    {
        m_sourceOwner = owner;
        m_source = std::move(source);
    }
    // The pane `owner` no longer shows the query: the statement keeps the text it last gave. A
    // pane another one has replaced changes nothing.
    void releaseStatementSource(const QObject *owner)
    {
        if (owner != m_sourceOwner || !m_source)
            return;
        m_statement = m_source();
        m_source = nullptr;
        m_sourceOwner = nullptr;
    }

private:
    QString m_statement;
    const QObject *m_sourceOwner = nullptr;
    std::function<QString()> m_source;
};
