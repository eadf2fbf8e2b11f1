// The web server's objects a generated ASP page uses: Request (query string, form, server
// variables), Response (written to a buffer; Redirect and End stop the page), Server (encoding,
// CreateObject of the ADODB objects and the RegExp object), Session and Application.
#pragma once

#include "platform/com/Variant.h"

#include <QMap>
#include <QObject>
#include <QRegularExpression>
#include <QUrlQuery>

// Thrown by Response.End and Response.Redirect: the page stops there.
struct PageEnded
{
};

// Values by name without regard to case, read as Collection("Name") or Collection.Item("Name").
class AspValues : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int Count READ count)

public:
    using QObject::QObject;
    Q_INVOKABLE Variant Item(const Variant &name) const;
    Q_INVOKABLE void Item(const Variant &name, const Variant &value);
    int count() const { return static_cast<int>(m_values.size()); }
    void insert(const QString &name, const Variant &value) { m_values.insert(name.toLower(), value); }
    bool contains(const QString &name) const { return m_values.contains(name.toLower()); }
    void clear() { m_values.clear(); }

private:
    QMap<QString, Variant> m_values;
};

class AspRequest : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QObject *QueryString READ queryString)
    Q_PROPERTY(QObject *Form READ form)
    Q_PROPERTY(QObject *ServerVariables READ serverVariables)

public:
    explicit AspRequest(QObject *parent = nullptr);
    // Request("Name"): the query string's value, else the form's, else the server variable.
    Q_INVOKABLE Variant Item(const Variant &name) const;

    QObject *queryString() { return &m_query; }
    QObject *form() { return &m_form; }
    QObject *serverVariables() { return &m_server; }
    AspValues m_query;
    AspValues m_form;
    AspValues m_server;
};

class AspResponse : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString CacheControl MEMBER m_cacheControl)
    Q_PROPERTY(Variant ExpiresAbsolute READ expiresAbsolute WRITE setExpiresAbsolute)
    Q_PROPERTY(int Expires MEMBER m_expiresMinutes)
    Q_PROPERTY(bool Buffer MEMBER m_buffer)
    Q_PROPERTY(QString ContentType MEMBER m_contentType)

public:
    using QObject::QObject;
    Q_INVOKABLE void Write(const Variant &text);
    Q_INVOKABLE void Redirect(const Variant &url);
    Q_INVOKABLE void End();
    Q_INVOKABLE void AddHeader(const Variant &name, const Variant &value);
    Q_INVOKABLE void Flush() {}
    Q_INVOKABLE void Clear() { output.clear(); }
    Variant expiresAbsolute() const { return m_expires; }
    void setExpiresAbsolute(const Variant &value) { m_expires = value; }

    QString output;
    QString redirect;
    QMap<QString, QString> headers;

private:
    QString m_cacheControl;
    Variant m_expires;
    int m_expiresMinutes = 0;
    bool m_buffer = true;
    QString m_contentType;
};

class AspRegExp : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Pattern MEMBER m_pattern)
    Q_PROPERTY(bool IgnoreCase MEMBER m_ignoreCase)
    Q_PROPERTY(bool Global MEMBER m_global)

public:
    using QObject::QObject;
    Q_INVOKABLE bool Test(const QString &text) const;
    Q_INVOKABLE QString Replace(const QString &text, const QString &with) const;

private:
    QRegularExpression expression() const;
    QString m_pattern;
    bool m_ignoreCase = false;
    bool m_global = false;
};

class AspServer : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int ScriptTimeout MEMBER m_timeout)

public:
    using QObject::QObject;
    Q_INVOKABLE QString HTMLEncode(const Variant &text) const;
    Q_INVOKABLE QString URLEncode(const Variant &text) const;
    Q_INVOKABLE QString MapPath(const Variant &path) const;
    // The ADODB objects and nothing else: a page that asks for another object fails as the web
    // server fails it (error 800401f3, "Invalid class string").
    Q_INVOKABLE QObject *CreateObject(const Variant &progId);
    Q_INVOKABLE QObject *NewRegExp();

    QString siteFolder;

private:
    int m_timeout = 90;
};
