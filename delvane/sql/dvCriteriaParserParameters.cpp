// Taking the "?PARAM" calls out of a statement before it runs: one parameter per call, and the
// statement with a numbered marker where each call stood.
#include "delvane/sql/dvCriteriaParser.h"

#include "delvane/model/dvDelvane.h"
#include "delvane/model/dvParameters.h"

#include <cmath>

namespace {

// The "?PARAM" calls of a text as typed, each from "?PARAM" to the first ")" after it that
// stands in code, read as the database reads the text (a ")" in a quoted part or a comment ends
// no call): [begin, end) of each call in order.
QList<std::pair<qsizetype, qsizetype>> typedParameterCalls(const QString &text, const ado::SqlReader &reader)
{
    const std::vector<ado::SqlPiece> pieces = reader.read(text);
    auto codeSign = [&](std::size_t k, QChar sign) {
        return pieces[k].part == ado::SqlPart::Code && pieces[k].end - pieces[k].begin == 1 && text[pieces[k].begin] == sign;
    };
    QList<std::pair<qsizetype, qsizetype>> calls;
    for (std::size_t k = 0; k + 1 < pieces.size(); ++k) {
        const ado::SqlPiece &word = pieces[k + 1];
        if (!codeSign(k, QLatin1Char('?')) || word.part != ado::SqlPart::Code
            || !QStringView(text).mid(word.begin, word.end - word.begin).startsWith(QLatin1String("PARAM"), Qt::CaseInsensitive))
            continue;
        std::size_t close = k + 2;
        while (close < pieces.size() && !codeSign(close, QLatin1Char(')')))
            ++close;
        if (close >= pieces.size())
            break;
        calls.append({pieces[k].begin, pieces[close].end});
        k = close;
    }
    return calls;
}

} // namespace

std::unique_ptr<dvParameters> dvCriteriaParser::ParseParameters(const QString &Expression, QString &ReturnExpression)
{
    if (!m_designer)
        throw ComError::standard(vbErr::ObjectVariableNotSet);
    auto parameters = std::make_unique<dvParameters>();
    parameters->setDelvane(m_designer);
    // A text without a call runs as typed, whether or not the designer could show it.
    if (!Expression.contains(QStringLiteral("?PARAM"), Qt::CaseInsensitive)) {
        ReturnExpression = Expression;
        return parameters;
    }
    // Quoted parts are held aside by the normaliser, so a ")" or "," inside a quoted prompt
    // neither ends the call nor splits it.
    QString text = Normalise(Expression);
    int count = 0;
    qsizetype from = 0;
    for (;;) {
        const qsizetype p = text.indexOf(QStringLiteral("?PARAM"), from, Qt::CaseInsensitive);
        if (p < 0)
            break;
        const qsizetype close = text.indexOf(QLatin1Char(')'), p);
        if (close < 0) {
            from = p + 1;
            continue;
        }
        const QString call = text.mid(p, close + 1 - p).trimmed();
        const qsizetype open = call.indexOf(QLatin1Char('('));
        const QString arguments = open < 0 ? QString() : call.mid(open + 1, call.size() - open - 2);
        const QStringList pieces = DVSplit(arguments, QStringLiteral(","));
        const QString key = QStringLiteral("param:") + QString::number(++count);
        dvParameter *parameter = parameters->Add(key);
        auto piece = [&](int i) { return RestorePlaceholders(Tidy(pieces[i])).trimmed(); };
        parameter->Prompt = pieces.isEmpty() ? QString() : piece(0);
        if (pieces.size() >= 2)
            parameter->Default = Variant(piece(1));
        if (pieces.size() >= 3)
            parameter->Name = piece(2);
        if (pieces.size() >= 4) {
            const double type = Variant(piece(3)).toDouble();
            if (!std::isfinite(type) || std::fabs(type) > 2147483647.0)
                throw ComError::standard(vbErr::Overflow);
            parameter->DataType = Variant(type).toLong();
        }
        const QString marker = QLatin1Char('?') + key + QLatin1Char('?');
        text.replace(p, close + 1 - p, marker);
        from = p + 1;
    }
    // The statement runs as the user typed it: only each call gives way to its marker.
    const QList<std::pair<qsizetype, qsizetype>> calls = typedParameterCalls(Expression, sqlReader());
    if (calls.size() != count) {
        ReturnExpression = RestorePlaceholders(Tidy(text));
        return parameters;
    }
    QString typed;
    qsizetype at = 0;
    int number = 0;
    for (const auto &[begin, end] : calls) {
        typed += QStringView(Expression).mid(at, begin - at);
        typed += QStringLiteral("?param:") + QString::number(++number) + QLatin1Char('?');
        at = end;
    }
    typed += QStringView(Expression).mid(at);
    ReturnExpression = typed;
    return parameters;
}
