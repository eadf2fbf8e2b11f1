// What a browser does with a generated page's form: the values it posts for the form as the page
// shows it, and those values with some of them changed by the visitor.
#pragma once

#include "tests/asphost/AspPageHost.h"

#include <QMap>
#include <QRegularExpression>

#include <algorithm>

// Text of an HTML attribute value or element content, entities decoded.
inline QString fixtureHtmlDecoded(QString text)
{
    text.replace(QLatin1String("&quot;"), QLatin1String("\""));
    text.replace(QLatin1String("&#39;"), QLatin1String("'"));
    text.replace(QLatin1String("&lt;"), QLatin1String("<"));
    text.replace(QLatin1String("&gt;"), QLatin1String(">"));
    return text.replace(QLatin1String("&amp;"), QLatin1String("&"));
}

// What a browser posts for the first form of a page holding the given field when nothing is
// changed: text, hidden and checked inputs, text areas and the selected option of each list.
inline AspPageHost::Values fixtureFormValues(const QString &page)
{
    using Match = QRegularExpressionMatch;
    static const QRegularExpression input(QStringLiteral("<input\\s([^>]*)>"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression attribute(QStringLiteral("(\\w+)\\s*=\\s*(\"[^\"]*\"|[^\\s>]*)"));
    static const QRegularExpression textArea(QStringLiteral("<textarea[^>]*name=\"([^\"]+)\"[^>]*>(.*?)</textarea>"),
                                             QRegularExpression::CaseInsensitiveOption
                                                 | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression select(QStringLiteral("<select[^>]*name=\"([^\"]+)\"[^>]*>(.*?)</select>"),
                                           QRegularExpression::CaseInsensitiveOption
                                               | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression selected(QStringLiteral("<option([^>]*)\\sselected[^>]*>([^<]*)"),
                                             QRegularExpression::CaseInsensitiveOption);
    AspPageHost::Values out;
    for (auto it = input.globalMatch(page); it.hasNext();) {
        const QString inner = it.next().captured(1);
        QMap<QString, QString> attributes;
        for (auto a = attribute.globalMatch(inner); a.hasNext();) {
            const Match m = a.next();
            QString value = m.captured(2);
            if (value.startsWith(QLatin1Char('"')))
                value = value.mid(1, value.size() - 2);
            attributes.insert(m.captured(1).toLower(), fixtureHtmlDecoded(value));
        }
        const QString type = attributes.value(QStringLiteral("type")).toLower();
        if (type == QLatin1String("text") || type == QLatin1String("hidden")
            || (type == QLatin1String("checkbox") && inner.contains(QStringLiteral("checked"), Qt::CaseInsensitive)))
            out.append({attributes.value(QStringLiteral("name")), attributes.value(QStringLiteral("value"))});
    }
    for (auto it = textArea.globalMatch(page); it.hasNext();) {
        const Match m = it.next();
        out.append({m.captured(1), fixtureHtmlDecoded(m.captured(2))});
    }
    for (auto it = select.globalMatch(page); it.hasNext();) {
        const Match m = it.next();
        const Match option = selected.match(m.captured(2));
        if (!option.hasMatch())
            continue;
        const Match value = attribute.match(option.captured(1));
        out.append({m.captured(1), value.hasMatch() && value.captured(1).toLower() == QLatin1String("value")
                                       ? fixtureHtmlDecoded(value.captured(2).remove(QLatin1Char('"')))
                                       : fixtureHtmlDecoded(option.captured(2))});
    }
    return out;
}

// The values with some of them replaced (or added).
inline AspPageHost::Values fixtureWith(AspPageHost::Values values, const AspPageHost::Values &changes)
{
    for (const auto &change : changes) {
        auto found =
            std::find_if(values.begin(), values.end(), [&](const auto &v) { return v.first == change.first; });
        if (found == values.end())
            values.append(change);
        else
            found->second = change.second;
    }
    return values;
}
