// The twelve classic ASP template texts as the catalogue returns them, checked without the
// compiler: their tags pair up, their conditions parse, and nothing in them is something the
// compiler's output passes would change or the compiler could not hold.
#include "generator/builtin/TemplateText.h"

#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

const QStringList textTestTemplates = {
    "Asp_Default_css.kvt", "Asp_Edit.kvt",      "Asp_ExecuteStoredProcedure.kvt", "Asp_Globalasa.kvt",
    "Asp_Grid.kvt",        "Asp_Index.kvt",     "Asp_List.kvt",                   "Asp_PageFooter.kvt",
    "Asp_PageHeader.kvt",  "Asp_SharedFunctions.kvt", "Asp_ValidationJS.kvt",    "Asp_View.kvt",
};

// The template body: what the compiler keeps after cutting the header.
QString body(const QString &fileName)
{
    const QString text = TemplateText().GetFileText(fileName);
    const QString headerEnd = QStringLiteral("</WizardConfiguration>\r\n");
    const qsizetype at = text.indexOf(headerEnd);
    return at < 0 ? text : text.mid(at + headerEnd.size());
}

// Every tag of the template language, one match each. A condition ends at its first "]", a
// remove tag at its first ")}" (its text may hold quotes).
const QRegularExpression &tagPattern()
{
    static const QRegularExpression pattern(QStringLiteral(
        R"(\{\$(?:)"
        R"((?<loop>ForEach\w+)(?:\[[^\]]*\])?\}|)"
        R"((?<next>Next)\}|)"
        R"((?<else>Else)\}|)"
        R"((?<endif>EndIf)\}|)"
        R"((?<elseif>ElseIf\w*)(?<elseifcond>\[[^\]]*\])\}|)"
        R"((?<if>If\w*)(?<ifcond>\[[^\]]*\])\}|)"
        R"((?<value>\w+Tag)\("[^"]*"\)\}|)"
        R"((?<remove>Remove(?:First|Last))\(".*?"\)\}|)"
        R"((?<other>[^}]*)\}))"));
    return pattern;
}

// A bracketed condition as the compiler reads it: clauses joined by " and " / " or ", each
// "name op value" with a name without blanks and a value that is quoted or a number.
QString conditionFault(const QString &condition)
{
    const QString inner = condition.mid(1, condition.size() - 2);
    static const QRegularExpression connective(QStringLiteral(" and | or "));
    static const QRegularExpression clause(QStringLiteral(R"(^\s*([\w.]+)\s*(>=|<=|!=|<|>|=)\s*(.*?)\s*$)"));
    static const QRegularExpression number(QStringLiteral(R"(^[-+]?(\d+\.?\d*|\.\d+)$)"));
    for (const QString &part : inner.split(connective)) {
        const auto match = clause.match(part);
        if (!match.hasMatch())
            return "no operator or a bad name in '" + part + "'";
        const QString value = match.captured(3);
        const bool quoted = value.size() >= 2 && value.startsWith('\'') && value.endsWith('\'');
        if (!quoted && !number.match(value).hasMatch())
            return "value neither quoted nor a number in '" + part + "'";
    }
    return {};
}

} // namespace

TEST(AspTemplateText, EveryTemplateTextIsInTheCatalogueWithCrLfLineEnds)
{
    for (const QString &name : textTestTemplates) {
        SCOPED_TRACE(name.toStdString());
        const QString text = TemplateText().GetFileText(name);
        EXPECT_TRUE(text.endsWith("\r\n"));
        EXPECT_EQ(text.count('\n'), text.count("\r\n"));
        EXPECT_FALSE(body(name).isEmpty());
    }
}

// Loops close with {$Next}, blocks with {$EndIf}, in the right nesting; ElseIf and Else stand only
// inside a block; remove tags stand only inside a loop (outside one they would reach the page).
TEST(AspTemplateText, LoopsAndBlocksAreBalancedAndConditionsParse)
{
    for (const QString &name : textTestTemplates) {
        SCOPED_TRACE(name.toStdString());
        QList<QChar> open; // 'L' loop, 'I' block
        for (const auto &m : tagPattern().globalMatch(body(name))) {
            const QString tag = m.captured(0);
            SCOPED_TRACE(tag.toStdString());
            if (m.hasCaptured("loop")) {
                open.append('L');
            } else if (m.hasCaptured("next")) {
                ASSERT_TRUE(!open.isEmpty() && open.last() == 'L');
                open.removeLast();
            } else if (m.hasCaptured("if")) {
                EXPECT_EQ(conditionFault(m.captured("ifcond")).toStdString(), "");
                open.append('I');
            } else if (m.hasCaptured("elseif")) {
                EXPECT_EQ(conditionFault(m.captured("elseifcond")).toStdString(), "");
                ASSERT_TRUE(!open.isEmpty() && open.last() == 'I');
            } else if (m.hasCaptured("else")) {
                ASSERT_TRUE(!open.isEmpty() && open.last() == 'I');
            } else if (m.hasCaptured("endif")) {
                ASSERT_TRUE(!open.isEmpty() && open.last() == 'I');
                open.removeLast();
            } else if (m.hasCaptured("remove")) {
                EXPECT_TRUE(open.contains('L'));
            } else if (m.hasCaptured("value")) {
                const QString kind = m.captured("value");
                EXPECT_TRUE(kind == "ColumnTag" || kind == "TableTag" || kind == "PropertyTag"
                            || kind == "ChildTableTag" || kind == "ConnectionTag" || kind == "RelationshipLinkTag"
                            || kind == "ParentLinkColumnTag" || kind == "ChildLinkColumnTag");
            } else {
                ADD_FAILURE() << "unknown tag";
            }
        }
        EXPECT_TRUE(open.isEmpty());
    }
}

// A line of nothing but tags vanishes from the output only when it starts at the line's start: an
// indented one leaves a line of blanks, and an indented loop tag also eats the first line's indent.
TEST(AspTemplateText, LinesHoldingOnlyTagsAreNotIndented)
{
    for (const QString &name : textTestTemplates) {
        SCOPED_TRACE(name.toStdString());
        const QStringList lines = body(name).split("\r\n");
        for (const QString &line : lines) {
            QString rest = line;
            rest.remove(tagPattern());
            if (rest.trimmed().isEmpty() && line.contains("{$")) {
                EXPECT_FALSE(line.front().isSpace()) << line.toStdString();
            }
        }
    }
}

// Literal text reaches the page unchanged except for what the output passes act on: backquotes
// become blanks, "%3C", "%3E" and "%26" become "<", ">" and "&", "{BlankHold}" is reserved. The
// compiler holds at most 1000 runs of literal text between tags.
TEST(AspTemplateText, LiteralTextHoldsNothingTheOutputPassesWouldChange)
{
    for (const QString &name : textTestTemplates) {
        SCOPED_TRACE(name.toStdString());
        const QString text = body(name);
        for (const char *reserved : {"`", "%3C", "%3E", "%26", "{BlankHold}", "{$XSL"})
            EXPECT_FALSE(text.contains(QLatin1String(reserved), Qt::CaseInsensitive)) << reserved;

        int runs = 0;
        qsizetype position = 0;
        for (const auto &m : tagPattern().globalMatch(text)) {
            if (m.hasCaptured("remove"))
                continue; // remove tags are literal text to the compiler
            if (m.capturedStart() > position)
                ++runs;
            position = m.capturedEnd();
        }
        EXPECT_LT(runs + 1, 1000);
    }
}
