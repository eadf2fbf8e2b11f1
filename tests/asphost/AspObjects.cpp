/*
 * Gives page scripts their web server objects over plain in-memory state. Request values come from
 * name-keyed maps filled beforehand, and whatever the page sends collects in the response's public
 * output, redirect and headers for the caller to read. Redirect and End stop the page by throwing
 * PageEnded, so a caller running a page has to catch it.
 */
#include "tests/asphost/AspObjects.h"

#include "platform/com/ComError.h"
#include "tests/asphost/AdoObjects.h"

#include <QDir>
#include <QUrl>

Variant AspValues::Item(const Variant &name) const
{
    // An unknown name gives a default Variant and adds no entry, so reading leaves Count
    // unchanged.
    return m_values.value(name.toString().toLower());
}

void AspValues::Item(const Variant &name, const Variant &value)
{
    m_values.insert(name.toString().toLower(), value);
}

AspRequest::AspRequest(QObject *parent) : QObject(parent), m_query(this), m_form(this), m_server(this) {}

Variant AspRequest::Item(const Variant &name) const
{
    const QString key = name.toString();
    // Presence decides, not content: an empty "id" in the query string still hides a filled "id"
    // in the form.
    if (m_query.contains(key))
        return m_query.Item(key);
    if (m_form.contains(key))
        return m_form.Item(key);
    return m_server.Item(key);
}

void AspResponse::Write(const Variant &text)
{
    output += text.isNull() ? QString() : text.toString();
}

void AspResponse::Redirect(const Variant &url)
{
    // Stored before the throw, since nothing after it runs.
    redirect = url.toString();
    throw PageEnded();
}

void AspResponse::End()
{
    throw PageEnded();
}

void AspResponse::AddHeader(const Variant &name, const Variant &value)
{
    headers.insert(name.toString(), value.toString());
}

QRegularExpression AspRegExp::expression() const
{
    // Built anew on each call, so a changed Pattern or IgnoreCase counts from the next Test or
    // Replace.
    return QRegularExpression(m_pattern, m_ignoreCase ? QRegularExpression::CaseInsensitiveOption
                                                      : QRegularExpression::NoPatternOption);
}

bool AspRegExp::Test(const QString &text) const
{
    return expression().match(text).hasMatch();
}

QString AspRegExp::Replace(const QString &text, const QString &with) const
{
    QString out = text;
    if (m_global)
        return out.replace(expression(), with);
    // Without Global only the first match goes: pattern "X" with "-" turns "aXbX" into "a-bX", not
    // "a-b-".
    const QRegularExpressionMatch match = expression().match(text);
    return match.hasMatch() ? out.replace(match.capturedStart(), match.capturedLength(), with) : out;
}

QString AspServer::HTMLEncode(const Variant &text) const
{
    QString out;
    for (const QChar c : text.isNull() ? QString() : text.toString()) {
        switch (c.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '"': out += QLatin1String("&quot;"); break;
        default: out += c;
        }
    }
    return out;
}

QString AspServer::URLEncode(const Variant &text) const
{
    // Spaces are left alone here so the next step can make them "+"; a real plus is already "%2B"
    // by then, so "a b+c" becomes "a+b%2Bc".
    QByteArray encoded = QUrl::toPercentEncoding(text.isNull() ? QString() : text.toString(), QByteArray(" "));
    encoded.replace(' ', '+');
    return QString::fromLatin1(encoded);
}

QString AspServer::MapPath(const Variant &path) const
{
    return QDir(siteFolder).filePath(path.toString());
}

QObject *AspServer::CreateObject(const Variant &progId)
{
    // The server becomes the parent of the created object and deletes it at the latest when it is
    // destroyed itself.
    const QString id = progId.toString().toLower();
    if (id == QLatin1String("adodb.connection"))
        return new AdoConnection(this);
    if (id == QLatin1String("adodb.recordset"))
        return new AdoRecordset(this);
    if (id == QLatin1String("adodb.command"))
        return new AdoCommand(this);
    if (id == QLatin1String("adodb.parameter"))
        return new AdoParameter(this);
    throw ComError(static_cast<long>(0x800401f3), QStringLiteral("Server object"),
                   QStringLiteral("Invalid class string: ") + progId.toString());
}

QObject *AspServer::NewRegExp()
{
    return new AspRegExp(this);
}
