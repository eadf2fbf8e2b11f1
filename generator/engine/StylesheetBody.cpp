// Literal runs, loop markers, held blank lines and the XSL elements of the intermediate tags.
#include "generator/engine/StylesheetBody.h"

#include "generator/core/UserQuestions.h"
#include "generator/engine/OutputMarkers.h"
#include "generator/engine/OutputPasses.h"
#include "platform/com/VbConstants.h"

namespace {
const QString xslTagStart = QStringLiteral("{$XSL");

const QString blankHoldWarning =
    QStringLiteral("WARNING: You have the '{BlankHold}' string in your template.  This is a reserved string in the "
                   "Kavo template language and will be removed the generated code.")
    + vbCrLf + vbCrLf + QStringLiteral("If you must use this string in you output please change it slightly and replace it later.");

// The closing elements of the innermost open block, which are then no longer open.
QString closeOpenBranch(StackItems &stack)
{
    QString closing;
    if (stack.InWhenTag()) {
        closing += QStringLiteral("</xsl:when>");
        stack.setInWhenTag(false);
    }
    if (stack.InOtherwiseTag()) {
        closing += QStringLiteral("</xsl:otherwise>");
        stack.setInOtherwiseTag(false);
    }
    return closing;
}
} // namespace

void StylesheetBody::PrepareLoopTags(const QString &source, LiteralStore &store, StackItems &stack)
{
    store.clear();
    stack.ClearAll();
    m_pieces.clear();

    if (source.contains(OutputMarkers::blankHold))
        askUser(blankHoldWarning, vb::Exclamation | vb::OKOnly);

    // A blank line of the template is held so that the output passes can tell it from the
    // empty lines that tags leave behind.
    QString text = source;
    text.replace(vbCrLf + vbCrLf, vbCrLf + OutputMarkers::blankHold + vbCrLf);
    // Each loop's whole output is framed, so that its remove tags act on all its iterations.
    text.replace(QStringLiteral("{$XSLForEachSelectTag"), OutputMarkers::loopStart + QStringLiteral("{$XSLForEachSelectTag"));
    text.replace(QStringLiteral("{$XSLNext}"), QStringLiteral("{$XSLNext}") + OutputMarkers::loopEnd);

    // Split into intermediate tags and literal runs; the text always ends with a run. A run's own
    // per-cent codes are kept from the decoding meant for the document's values.
    QStringList tags;
    qsizetype p = 0;
    while (true) {
        const qsizetype tagAt = text.indexOf(xslTagStart, p);
        const qsizetype closeAt = tagAt < 0 ? -1 : text.indexOf(QLatin1Char('}'), tagAt);
        if (closeAt < 0) {
            m_pieces.append(Piece{store.add(OutputPasses::TemplateTextForDecoding(text.mid(p))), QString()});
            break;
        }
        if (tagAt > p)
            m_pieces.append(Piece{store.add(OutputPasses::TemplateTextForDecoding(text.mid(p, tagAt - p))), QString()});
        m_pieces.append(Piece{0, text.mid(tagAt, closeAt + 1 - tagAt)});
        p = closeAt + 1;
    }

    // Tags are converted in document order, which the choose stack relies on.
    for (Piece &piece : m_pieces)
        if (piece.literal == 0)
            piece.xsl = ConvertXSLTags(piece.xsl, stack);
}

QString StylesheetBody::ConvertXSLTags(const QString &tagText, StackItems &stack)
{
    QString name;
    QString argument;
    const qsizetype open = tagText.indexOf(QLatin1Char('('));
    if (open >= 0) {
        name = tagText.left(open);
        argument = tagText.mid(open + 1, qMax<qsizetype>(0, tagText.size() - open - 3));
    } else if (tagText == QLatin1String("{$XSLNext}") || tagText == QLatin1String("{$XSLChoose}")
               || tagText == QLatin1String("{$XSLEndChoose}") || tagText == QLatin1String("{$XSLOtherwise}")) {
        name = tagText;
    }

    if (name == QLatin1String("{$XSLSelectTag"))
        return QStringLiteral("<xsl:value-of select=") + argument + QStringLiteral(" />");
    if (name == QLatin1String("{$XSLForEachSelectTag"))
        return QStringLiteral("<xsl:for-each select=") + argument + QStringLiteral(">");
    if (name == QLatin1String("{$XSLNext}"))
        return QStringLiteral("</xsl:for-each>");
    if (name == QLatin1String("{$XSLChoose}")) {
        stack.Push();
        return QStringLiteral("<xsl:choose>");
    }
    if (name == QLatin1String("{$XSLWhen")) {
        const QString closing = closeOpenBranch(stack);
        stack.setInWhenTag(true);
        return closing + QStringLiteral("<xsl:when test=") + argument + QStringLiteral(" >");
    }
    if (name == QLatin1String("{$XSLOtherwise}")) {
        const QString closing = closeOpenBranch(stack);
        stack.setInOtherwiseTag(true);
        return closing + QStringLiteral("<xsl:otherwise>");
    }
    if (name == QLatin1String("{$XSLEndChoose}")) {
        const QString closing = closeOpenBranch(stack);
        stack.Pop();
        return closing + QStringLiteral("</xsl:choose>");
    }
    askUser(tagText, vb::OKOnly);
    return QString();
}

QString StylesheetBody::text(const QString &placeholderPrefix, const QString &placeholderSuffix) const
{
    QString body;
    for (const Piece &piece : m_pieces) {
        if (piece.literal == 0)
            body += piece.xsl;
        else
            body += LiteralStore::placeholder(piece.literal, placeholderPrefix, placeholderSuffix);
    }
    return body;
}
