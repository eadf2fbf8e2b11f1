// Taking the "?PARAM" calls out of a statement before it runs: one parameter per call, and the
// statement with a numbered marker where each call stood.
#include "delvane/sql/dvCriteriaParser.h"

#include "delvane/model/dvDelvane.h"
#include "delvane/model/dvParameters.h"

#include <cmath>

std::unique_ptr<dvParameters> dvCriteriaParser::ParseParameters(const QString &Expression, QString &ReturnExpression)
{
    if (!m_designer)
        throw ComError::standard(vbErr::ObjectVariableNotSet);
    auto parameters = std::make_unique<dvParameters>();
    parameters->setDelvane(m_designer);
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
    ReturnExpression = RestorePlaceholders(Tidy(text));
    return parameters;
}
