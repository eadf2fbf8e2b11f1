// Reading a routine's own name and argument types back from the name it is listed under.
#include "generator/core/RoutineSignature.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

// A type name as PostgreSQL's format_type and quote_ident write one: words (quoted where needed)
// separated by single blanks or a dot, then array brackets.
bool isTypeName(const QString &text)
{
    static const QRegularExpression typeName(QStringLiteral(
        R"(^(?:[\p{L}_][\p{L}\p{N}_$]*|"(?:[^"]|"")+")(?:[ .](?:[\p{L}_][\p{L}\p{N}_$]*|"(?:[^"]|"")+"))*(?:\[\])*$)"));
    return typeName.match(text).hasMatch();
}

// The type a cast to `listedType` takes a whole value in. The listed names write each type as
// format_type does without a modifier, and two of those words mean a length of one in a cast:
// "character" is character(1) and "bit" is bit(1), so a cast to them would cut an argument to its
// first character or refuse it. The same types without a length limit are "bpchar" and "\"bit\"".
QString castTypeOf(const QString &listedType)
{
    qsizetype end = listedType.size();
    while (end >= 2 && listedType.mid(end - 2, 2) == QLatin1String("[]"))
        end -= 2;
    const QString base = listedType.left(end);
    const QString arrays = listedType.mid(end);
    if (base == QLatin1String("character"))
        return QStringLiteral("bpchar") + arrays;
    if (base == QLatin1String("bit"))
        return QStringLiteral("\"bit\"") + arrays;
    return listedType;
}

} // namespace

std::optional<RoutineSignature> listedRoutineSignature(const QString &listedName)
{
    if (!listedName.endsWith(QLatin1Char(')')))
        return std::nullopt;
    // The list opens at the last "(" outside a quoted type name; the types are split at the
    // commas outside quotes.
    bool quoted = false;
    QStringList types;
    qsizetype end = listedName.size() - 1;
    for (qsizetype i = listedName.size() - 2; i >= 0; --i) {
        const QChar c = listedName[i];
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
        } else if (!quoted && (c == QLatin1Char(',') || c == QLatin1Char('('))) {
            types.prepend(listedName.mid(i + 1, end - i - 1).trimmed());
            end = i;
            if (c == QLatin1Char('(')) {
                if (i == 0)
                    return std::nullopt;
                if (types.size() == 1 && types.first().isEmpty())
                    types.clear();
                for (QString &type : types) {
                    if (!isTypeName(type))
                        return std::nullopt;
                    type = castTypeOf(type);
                }
                return RoutineSignature{listedName.left(i), types};
            }
        }
    }
    return std::nullopt;
}

QStringList parameterArgumentTypes(const QStringList &argumentTypes, const QStringList &directions)
{
    for (const bool withOutputs : {false, true}) {
        const auto takes = [&](const QString &direction) {
            return direction == QLatin1String("INPUT") || direction == QLatin1String("INPUTOUTPUT")
                   || (withOutputs && direction == QLatin1String("OUTPUT"));
        };
        if (std::count_if(directions.begin(), directions.end(), takes) != argumentTypes.size())
            continue;
        QStringList out;
        qsizetype next = 0;
        for (const QString &direction : directions)
            out << (takes(direction) ? argumentTypes[next++] : QString());
        return out;
    }
    return QStringList(directions.size());
}
