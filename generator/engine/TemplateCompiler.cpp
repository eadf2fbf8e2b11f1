// The rewriting passes of the template compiler, in the order they run.
#include "generator/engine/TemplateCompiler.h"

#include "generator/core/UILogicLayer.h"
#include "generator/core/modKavoGenGeneral.h"
#include "generator/engine/OutputMarkers.h"
#include "generator/schema/DocumentLines.h"
#include "platform/com/ComError.h"
#include "platform/com/Variant.h"
#include "platform/com/VbConstants.h"

#include <QHash>

namespace {

// Compiles a template by rewriting its whole text pass after pass: block ends, loops, value tags,
// conditional blocks and finally white space markers around loops. CreateXSLTemplate runs the
// passes in that order, each working on the text the one before it returned, until only
// intermediate "{$XSL…}" tags are left for StylesheetBody. The tables below supply the tags and
// their paths, and rewriteTags does the scanning for tags that carry a condition. The compiled
// body, the literal store and the choose stack are members, so stylesheet() can write the last
// result again with other placeholders.
const QString globalType = QStringLiteral("GLOBAL");
const QString templateRef = QStringLiteral("Template.");
const QString quote = QStringLiteral("\"");
const QString selectTag = QStringLiteral("{$XSLSelectTag");
const QString selectTagOpen = QStringLiteral("{$XSLSelectTag(\"");

// Loop tags with the path they iterate in a table template and in a global template.
struct LoopRow
{
    const char *tag;
    const char *tablePath;
    const char *globalPath;
};
// The tags stand without their closing character, and the caller appends "}" or "[" before it
// searches. That keeps "{$ForEachRelationship" from matching inside "{$ForEachRelationshipLink}",
// so the order of the rows does not matter. Where the two paths differ, the global one is relative
// to the node the template has selected.
const LoopRow loopRows[] = {
    {"{$ForEachColumn", "//Body/Table/Column", "Column"},
    {"{$ForEachPKColumn", "//Body/Table/PrimaryKey/Column", "PrimaryKey/Column"},
    {"{$ForEachRelationship", "//Body/Table/Relationship", "Relationship"},
    {"{$ForEachValidator", "//Body/Table/Validator", "Validator"},
    {"{$ForEachSPParameterColumn", "//Body/Table/ProcedureParameters/Column", "ProcedureParameters/Column"},
    {"{$ForEachTable", "//Body/Tables/Table", "//Body/Tables/Table"},
    {"{$ForEachProperty", "//Property", "//Property"},
    {"{$ForEachChildPKColumn", "Table/PrimaryKey/Column", "Table/PrimaryKey/Column"},
    {"{$ForEachChildColumn", "Table/Column", "Table/Column"},
    {"{$ForEachRelationshipLink", "RelationshipLinkColumn", "RelationshipLinkColumn"},
    {"{$ForEachRelationshipOutput", "RelationshipOutputColumn", "RelationshipOutputColumn"},
    {"{$ForEachValidationField", "ValidatorColumn", "ValidatorColumn"},
    {"{$ForEachLookupListItem", "LookupListItems/LookupListItem", "LookupListItems/LookupListItem"},
    {"{$ForEachConnection", "//Connections/Connection", "//Connections/Connection"},
    {"{$ForEachTemplate", "//Templates/Template", "//Templates/Template"},
};

// Conditional tags with the path of the node they test; an If opens a block, an ElseIf divides it.
struct ChooseRow
{
    const char *tag;
    bool opens;
    const char *tablePath;
    const char *globalPath;
};
// Each tag includes its "[", so "{$If[" cannot match "{$IfTableTag[" and the order of the rows is
// free. A new pair needs one row with true and one with false, since only the opening row brings
// in the "{$XSLChoose}" tag.
const ChooseRow chooseRows[] = {
    {"{$IfTableTag[", true, "//Body/Table/", ""},
    {"{$ElseIfTableTag[", false, "//Body/Table/", ""},
    {"{$If[", true, "", ""},
    {"{$ElseIf[", false, "", ""},
    {"{$IfPropertyTag[", true, "//Property/", "//Property/"},
    {"{$ElseIfPropertyTag[", false, "//Property/", "//Property/"},
    {"{$IfChildTableTag[", true, "Table/", "Table/"},
    {"{$ElseIfChildTableTag[", false, "Table/", "Table/"},
    {"{$IfParentLinkColumnTag[", true, "ParentColumn/Column/", "ParentColumn/Column/"},
    {"{$ElseIfParentLinkColumnTag[", false, "ParentColumn/Column/", "ParentColumn/Column/"},
    {"{$IfChildLinkColumnTag[", true, "ChildColumn/Column/", "ChildColumn/Column/"},
    {"{$ElseIfChildLinkColumnTag[", false, "ChildColumn/Column/", "ChildColumn/Column/"},
    {"{$IfValidationColumnTag[", true, "ValidationColumn/Column/", "ValidationColumn/Column/"},
    {"{$ElseIfValidationColumnTag[", false, "ValidationColumn/Column/", "ValidationColumn/Column/"},
    {"{$IfValidationRelatedColumnTag[", true, "RelatedColumn/Column/", "RelatedColumn/Column/"},
    {"{$ElseIfValidationRelatedColumnTag[", false, "RelatedColumn/Column/", "RelatedColumn/Column/"},
};

// The pattern Column gives {$XSLForEachSelectTag("Column")}. ProcessWhiteSpaceTags later finds
// loops by the start of this tag, so the two spellings must stay in step.
QString loopTag(const QString &pattern)
{
    return QStringLiteral("{$XSLForEachSelectTag(\"") + pattern + QStringLiteral("\")}");
}

// Rewrites every tag that begins with startTag and ends at the first "}" after it. Equal tag
// texts get the same rewriting, computed once; text that a rewriting brings in is not scanned
// again. A start tag with no "}" after it is left as written, with the rest of the text.
QString rewriteTags(const QString &text, const QString &startTag, const std::function<QString(const QString &)> &rewrite)
{
    if (!text.contains(startTag))
        return text;
    // Keyed by the complete tag text. This holds only while rewrite depends on nothing but that
    // text; a rewriting that counted or looked at the tag's position would get a stale result for
    // a repeated tag.
    QHash<QString, QString> done;
    QString out;
    out.reserve(text.size());
    qsizetype from = 0;
    while (true) {
        const qsizetype at = text.indexOf(startTag, from);
        const qsizetype close = at < 0 ? -1 : text.indexOf(QLatin1Char('}'), at + startTag.size());
        if (close < 0)
            break;
        const QString tagText = text.mid(at, close + 1 - at);
        auto found = done.constFind(tagText);
        if (found == done.constEnd())
            found = done.insert(tagText, rewrite(tagText));
        out += QStringView(text).mid(from, at - from);
        out += *found;
        from = close + 1;
    }
    // Copies what follows the last rewritten tag, including a start tag that was never closed.
    out += QStringView(text).mid(from);
    return out;
}

// Strips blanks only; tabs and line breaks stay, unlike with QString::trimmed.
QString trimSpaces(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin) == QLatin1Char(' '))
        ++begin;
    while (end > begin && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return text.mid(begin, end - begin).toString();
}

// XSLProcess::compile shows the description of errors with number 123 and replaces others by a
// general hint, so this number is what brings the faulty condition to the user.
ComError conditionError(const QString &condition, bool inRightOperand)
{
    return ComError(123, QStringLiteral("ProcessChooseTag"),
                    QStringLiteral("Syntax Error in condition: ") + vbCrLf + condition + (inRightOperand ? vbCrLf : QString()));
}

// One comparison "name op value" as an XSL test on the child element name.
QString translateClause(const QString &clause, const QString &condition)
{
    struct Operator
    {
        const char *text;
        const char *rewritten;
    };
    // The two-character operators must come before their one-character parts. The search below
    // keeps the leftmost match and, at equal positions, the earlier row: in "a>=5" both ">=" and
    // ">" are found at 1, and ">=" wins because ">" is not further left. The angle brackets are
    // written as entities because the result becomes part of an XML document.
    static const Operator operators[] = {
        {">=", "[.&gt;="}, {"<=", "[.&lt;="}, {"!=", "[.!="}, {"<", "[.&lt;"}, {">", "[.&gt;"}, {"=", "[.="},
    };
    const Operator *chosen = nullptr;
    qsizetype chosenAt = -1;
    for (const Operator &op : operators) {
        const qsizetype at = clause.indexOf(QLatin1String(op.text));
        if (at >= 0 && (!chosen || at < chosenAt)) {
            chosen = &op;
            chosenAt = at;
        }
    }
    // A clause must hold a comparison; a bare name or an empty clause is refused.
    if (!chosen)
        throw conditionError(condition, false);

    // The left side must be a single name: blanks around it are dropped, but a blank within it, as
    // in "a b=1", is an error.
    const QString left = trimSpaces(QStringView(clause).left(chosenAt));
    if (left.contains(QLatin1Char(' ')) || !HasNoSymbols(left))
        throw conditionError(condition, false);

    const QString right = trimSpaces(QStringView(clause).mid(chosenAt + qstrlen(chosen->text)));
    // The value is either quoted at both ends or a number: 'abc' and 5 pass, while abc and 'abc
    // are refused.
    const bool opensQuote = right.startsWith(QLatin1Char('\''));
    const bool closesQuote = right.endsWith(QLatin1Char('\''));
    if (opensQuote != closesQuote || (!opensQuote && !Variant(right).isNumeric()))
        throw conditionError(condition, true);

    // The value is compared with the element's text as the document holds it; a grave accent in
    // a condition stands for a filler's blank.
    return left + QLatin1String(chosen->rewritten) + doc::documentText(right, doc::Encoding::Filler) + QLatin1Char(']');
}

// "[c1 and c2 or …]" as the XSL test ".[…]" with each comparison rewritten in place.
QString translateCondition(const QString &condition, const QString &tagText)
{
    // ConvertConditionRefs gives empty text when the tag has no closed pair of brackets, so the
    // message shows the whole tag instead of the condition.
    if (condition.isEmpty())
        throw conditionError(tagText, false);
    QString c = QLatin1Char('.') + condition;
    // Position 2 is the first character after ".[", and the last character of c is the closing
    // "]", which no clause may include.
    qsizetype start = 2;
    while (start != c.size() - 1) {
        const qsizetype andAt = c.indexOf(QLatin1String(" and "), start);
        const qsizetype orAt = c.indexOf(QLatin1String(" or "), start);
        qsizetype end = c.size() - 1;
        int connective = 0;
        // The nearer connective ends the clause. The numbers 5 and 4 are the lengths of " and "
        // and " or " with their blanks.
        if (andAt >= 0 && (orAt < 0 || andAt < orAt)) {
            end = andAt;
            connective = 5;
        } else if (orAt >= 0) {
            end = orAt;
            connective = 4;
        }
        const QString clause = trimSpaces(QStringView(c).mid(start, end - start));
        const QString rewritten = translateClause(clause, condition);
        // The search starts at this clause, so an equal clause earlier in the condition is not
        // touched. Only the trimmed text is replaced, which keeps the blanks around it.
        c.replace(c.indexOf(clause, start), clause.size(), rewritten);
        if (connective == 0)
            break;
        // Both positions were taken before the replacement, so the growth of the clause is added.
        // With "[a=1 and b>2]", c is ".[a=1 and b>2]" and the first clause ends at 5. Its
        // rewriting "a[.=1]" is 3 longer, so the next start is 5 + 5 + 3 = 13, the "b" in
        // ".[a[.=1] and b>2]". The result is ".[a[.=1] and b[.&gt;2]]", provided documentText
        // leaves the digits as they are.
        start = end + connective + (rewritten.size() - clause.size());
    }
    return c;
}

} // namespace

bool TemplateCompiler::isGlobal() const
{
    return TemplateType == globalType;
}

// With X as the XML name of the file, the prefix is "X--a--" without a pack and "X--c--P--a--" for
// the pack P.
QString TemplateCompiler::attributePrefix(const QString &fileName) const
{
    if (TPAKCOMName.isEmpty())
        return MakeXMLName(fileName) + QStringLiteral("--a--");
    return MakeXMLName(fileName) + QStringLiteral("--c--") + TPAKCOMName + QStringLiteral("--a--");
}

QString TemplateCompiler::valuePrefix() const
{
    return attributePrefix(TemplateFileName);
}

// Conditions may read the attribute set of another template, named by AttributeReference; value
// tags use valuePrefix and so keep to the template's own set.
QString TemplateCompiler::conditionPrefix() const
{
    return attributePrefix(AttributeReference.isEmpty() ? TemplateFileName : AttributeReference);
}

QString TemplateCompiler::ConvertTemplateAttributeRef(const QString &attributeName) const
{
    return conditionPrefix() + attributeName;
}

// Returns the text from the first "[" to the next "]", brackets included, with each "Template."
// replaced by the condition prefix; the attribute name behind it stays where it is. Without such a
// pair the result is empty, which gives a loop without a condition but makes translateCondition
// raise an error.
QString TemplateCompiler::ConvertConditionRefs(const QString &tagText) const
{
    const qsizetype open = tagText.indexOf(QLatin1Char('['));
    const qsizetype close = open < 0 ? -1 : tagText.indexOf(QLatin1Char(']'), open);
    if (close < 0)
        return QString();
    return tagText.mid(open, close + 1 - open).replace(templateRef, ConvertTemplateAttributeRef(QString()));
}

// The condition is appended to the path as written, apart from its "Template." references; its
// comparisons do not go through translateCondition. With the path Column, {$ForEachColumn[A='x']}
// becomes {$XSLForEachSelectTag("Column[A='x']")}.
QString TemplateCompiler::ConvertForEachCondition(const QString &text, const QString &startTag, const QString &path) const
{
    return rewriteTags(text, startTag, [&](const QString &tagText) { return loopTag(path + ConvertConditionRefs(tagText)); });
}

// The prefix must end inside the open quote of an "{$XSLWhen(" tag, because the quote and the tag
// are closed here. For example, {$If[A=1]} becomes {$XSLChoose}{$XSLWhen(".[A[.=1]]")}.
QString TemplateCompiler::ProcessChooseTag(const QString &text, const QString &startTag, const QString &prefix) const
{
    return rewriteTags(text, startTag, [&](const QString &tagText) {
        return prefix + translateCondition(ConvertConditionRefs(tagText), tagText) + QStringLiteral("\")}");
    });
}

// Puts a marker into the text next to a tag that shares its line with other text; the output
// passes act on it after the transform. With beforeTag the character in front of the tag decides,
// otherwise the one behind its "}". A tag at the very start or end of the text gets no marker on
// that side.
QString TemplateCompiler::ProcessWhiteSpaceTags(const QString &text, const QString &tag, bool beforeTag)
{
    QString out;
    out.reserve(text.size() + text.size() / 8);
    qsizetype from = 0;
    qsizetype at = -1;
    while ((at = text.indexOf(tag, at + 1)) >= 0) {
        const qsizetype close = text.indexOf(QLatin1Char('}'), at);
        if (close < 0)
            break;
        if (beforeTag) {
            // A loop that starts within a line loses the white space its first iteration begins with.
            if (at > 0 && text.at(at - 1).unicode() >= 32) {
                out += QStringView(text).mid(from, at - from);
                out += OutputMarkers::whiteSpaceAfter;
                // The tag itself is not copied yet; it goes out with the next stretch, after the
                // marker.
                from = at;
            }
        } else if (close + 1 < text.size() && text.at(close + 1).unicode() > 32) {
            // A loop end followed by text on the same line loses the white space its last iteration ends with.
            out += QStringView(text).mid(from, close + 1 - from);
            out += OutputMarkers::whiteSpaceBefore;
            from = close + 1;
        }
    }
    out += QStringView(text).mid(from);
    return out;
}

// Replaces m_body, the literal store and the choose stack together. The placeholders in the body
// refer to entries of that store, so the two must come from the same call.
QString TemplateCompiler::PrepareLoopTags(const QString &text)
{
    m_body.PrepareLoopTags(text, m_store, m_stack);
    return m_body.text();
}

// The body follows the opening template element directly, without a line break, so that no white
// space is added to it.
QString TemplateCompiler::stylesheet(const QString &placeholderPrefix, const QString &placeholderSuffix) const
{
    return QStringLiteral("<?xml version=\"1.0\"?>") + vbCrLf
           + QStringLiteral("<xsl:stylesheet xmlns:xsl=\"http://www.w3.org/TR/WD-xsl\" result-ns=\"\">") + vbCrLf
           + QStringLiteral("<xsl:template match=\"/\">") + m_body.text(placeholderPrefix, placeholderSuffix)
           + QStringLiteral("</xsl:template>") + vbCrLf + QStringLiteral("</xsl:stylesheet>");
}

QString TemplateCompiler::CreateXSLTemplate(const QString &templateText)
{
    return withTrail(QStringLiteral("XSLProcess.CreateXSLTemplate"), [&] {
        QString text = templateText;

        // Block ends.
        text.replace(QStringLiteral("{$Next}"), QStringLiteral("{$XSLNext}"));
        // The closing brace is part of the search text, so "{$ElseIf[" tags are left for the
        // conditional pass.
        text.replace(QStringLiteral("{$Else}"), QStringLiteral("{$XSLOtherwise}"));
        text.replace(QStringLiteral("{$EndIf}"), QStringLiteral("{$XSLEndChoose}"));

        // Loops, plain and with a condition.
        for (const LoopRow &row : loopRows) {
            const QString tag = QLatin1String(row.tag);
            const QString path = QLatin1String(isGlobal() ? row.globalPath : row.tablePath);
            // The plain form needs only a replacement; the form with "[" has to be scanned tag by
            // tag, because its condition differs from tag to tag.
            text.replace(tag + QLatin1Char('}'), loopTag(path));
            text = ConvertForEachCondition(text, tag + QLatin1Char('['), path);
        }

        // Value tags: template attributes first, then the plain forms.
        const QString vp = valuePrefix();
        const QString tablePath = isGlobal() ? QString() : QStringLiteral("//Body/Table/");
        // Applied from top to bottom, so a longer start must stand above a shorter one with the
        // same beginning. If "{$ColumnTag" came before its "Template." form, the reference would
        // reach the stylesheet without the prefix. Only the start of a tag is replaced and the
        // rest stays: in a table template, {$TableTag("Name")} becomes
        // {$XSLSelectTag("//Body/Table/Name")}.
        const std::pair<QString, QString> valueTags[] = {
            {QStringLiteral("{$ColumnTag(\"Template."), selectTagOpen + vp},
            {QStringLiteral("{$ParentColumnTag(\"Template."), selectTagOpen + QStringLiteral("ParentColumn/Column/") + vp},
            {QStringLiteral("{$ChildColumnTag(\"Template."), selectTagOpen + QStringLiteral("ChildColumn/Column/") + vp},
            {QStringLiteral("{$ValidationColumnTag(\"Template."), selectTagOpen + QStringLiteral("ValidationColumn/Column/") + vp},
            {QStringLiteral("{$ValidationRelatedColumnTag(\"Template."), selectTagOpen + QStringLiteral("RelatedColumn/Column/") + vp},
            {QStringLiteral("{$PropertyTag(\"Template."), selectTagOpen + QStringLiteral("//Property/") + vp},
            {QStringLiteral("{$PropertyTag(\""), selectTagOpen + QStringLiteral("//Property/")},
            {QStringLiteral("{$ColumnTag"), selectTag},
            {QStringLiteral("{$RelationshipTag"), selectTag},
            {QStringLiteral("{$RelationshipLinkTag"), selectTag},
            {QStringLiteral("{$ParentLinkColumnTag(\""), selectTagOpen + QStringLiteral("ParentColumn/Column/")},
            {QStringLiteral("{$ChildLinkColumnTag(\""), selectTagOpen + QStringLiteral("ChildColumn/Column/")},
            {QStringLiteral("{$ValidationColumnTag(\""), selectTagOpen + QStringLiteral("ValidationColumn/Column/")},
            {QStringLiteral("{$ValidationRelatedColumnTag(\""), selectTagOpen + QStringLiteral("RelatedColumn/Column/")},
            {QStringLiteral("{$ValidatorTag"), selectTag},
            {QStringLiteral("{$ValidationFieldTag"), selectTag},
            {QStringLiteral("{$ConnectionTag"), selectTag},
            {QStringLiteral("{$TemplateTag"), selectTag},
            {QStringLiteral("{$TableTag(\"Template."), selectTagOpen + tablePath + vp},
            isGlobal() ? std::pair{QStringLiteral("{$TableTag"), selectTag}
                       : std::pair{QStringLiteral("{$TableTag(\""), selectTagOpen + tablePath},
            {QStringLiteral("{$ChildTableTag(\"Template."), selectTagOpen + QStringLiteral("Table/") + vp},
            {QStringLiteral("{$ChildTableTag(\""), selectTagOpen + QStringLiteral("Table/")},
        };
        for (const auto &[from, to] : valueTags)
            text.replace(from, to);

        // Conditional blocks.
        for (const ChooseRow &row : chooseRows) {
            const QString path = QLatin1String(isGlobal() ? row.globalPath : row.tablePath);
            // An ElseIf gets no "{$XSLChoose}", so its test joins the block that the If before it
            // opened.
            const QString prefix = (row.opens ? QStringLiteral("{$XSLChoose}") : QString()) + QStringLiteral("{$XSLWhen(\"") + path;
            text = ProcessChooseTag(text, QLatin1String(row.tag), prefix);
        }

        // White space around loops that stand within a line.
        text = ProcessWhiteSpaceTags(text, QStringLiteral("{$XSLNext}"), false);
        // This start matches loops with and without a condition, since loopTag wrote both. It must
        // run after the loop pass, because the template's own loop tags do not contain it.
        text = ProcessWhiteSpaceTags(text, QStringLiteral("{$XSLForEachSelect"), true);

        // The returned text is not needed here: the call leaves the body in m_body, from which
        // stylesheet() builds the document.
        PrepareLoopTags(text);
        return stylesheet(LiteralStore::tempTagPrefix, LiteralStore::tempTagSuffix);
    });
}
