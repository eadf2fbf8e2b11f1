// The built-in catalogue: its records, its errors, and the texts with their headers and line ends.
#include "generator/builtin/TemplateText.h"
#include "platform/com/ComError.h"

#include <QHash>
#include <QSet>

#include <gtest/gtest.h>

#include <functional>

namespace {

const QString crLf = QStringLiteral("\r\n");

// One attribute record as the catalogue returns it, with flags and level kept as text. The tests
// fill it by position in braces, so the order of the members matters. The defaulted comparison
// covers all seven, which lets a default-built Attribute serve as the blank record.
struct Attribute
{
    QString fileName, name, description, check, list, required, level;
    bool operator==(const Attribute &) const = default;
};

// Gathers the seven output arguments into one comparable value. Both positions count from 1;
// attribute position 0 is still accepted and gives a blank record. An error raised by the
// catalogue passes through to the caller, which expectError relies on.
Attribute attributeAt(const TemplateText &catalogue, int templateIndex, int attributeIndex)
{
    Attribute a;
    catalogue.GetTemplateAttribute(templateIndex, attributeIndex, a.fileName, a.name, a.description, a.check, a.list,
                                   a.required, a.level);
    return a;
}

// Passes only if the call raises a ComError with this number. Returning normally is recorded as a
// failure, and an exception of another type is not caught here, so the test framework reports it.
template <class Call>
void expectError(long number, Call &&call)
{
    try {
        call();
        ADD_FAILURE() << "no error raised";
    } catch (const ComError &e) {
        EXPECT_EQ(e.number(), number) << e.what();
    }
}

// The templates whose header lists their attributes in another order than the catalogue positions.
const QHash<QString, QStringList> &headerOrder()
{
    // Built once, on the first call, and kept until the program ends, so the reference returned
    // stays valid.
    static const QHash<QString, QStringList> order = [] {
        const QStringList styleSheet = {"NormalTextFont", "SideBarColour", "MenuBarColour", "HeaderBarColour",
                                        "FooterBarColour"};
        const QStringList procedure = {"ShowOnList", "ShowOnSearch", "AllowAddNewRecord", "ListLinksTo",
                                       "KeyWordSearch"};
        // The list pages use the order of the stored procedure page with one more attribute at the
        // end, so a change to that order reaches them too.
        const QStringList list = procedure + QStringList{"DataAccessMethod"};
        const QStringList service = {"DataAccessMethod", "AddMethodAvailable", "DeleteMethodAvailable",
                                     "GetMethodAvailable", "GetFromSQLMethodAvailable", "UpdateMethodAvailable"};
        // Keyed by template file name. A template without an entry yields an empty list, which
        // expectedHeader takes to mean that the catalogue order holds.
        return QHash<QString, QStringList>{
            {"Asp_Default_css.kvt", styleSheet}, {"C#_Default_css.kvt", styleSheet},
            {"VB.NET_Default_css.kvt", styleSheet}, {"Asp_ExecuteStoredProcedure.kvt", procedure},
            {"Asp_List.kvt", list}, {"C#_List.kvt", list}, {"VB.NET_List.kvt", list},
            {"C#_WebService.kvt", service}, {"VB.NET_WebService.kvt", service},
        };
    }();
    return order;
}

// The header block a template text must start with, built from its catalogue record.
QString expectedHeader(const TemplateText &catalogue, int index)
{
    // The first line carries two tags, the opening one and the template name. The deployment tag
    // is written empty because the catalogue test requires an empty DeploymentSubDir for each
    // template.
    QStringList lines = {
        "<WizardConfiguration><TemplateName>" + catalogue.TemplateName(index) + "</TemplateName>",
        "<TemplateGroup>" + catalogue.GroupName(index) + "</TemplateGroup>",
        "<TemplateDescription>" + catalogue.Description(index) + "</TemplateDescription>",
        "<TemplateOutputFileName>" + catalogue.OutputFileName(index) + "</TemplateOutputFileName>",
        "<TemplateType>" + catalogue.TemplateType(index) + "</TemplateType>",
        "<TemplateAttributeReference>" + catalogue.AttributeReference(index) + "</TemplateAttributeReference>",
        "<TemplateDeploymentSubDir></TemplateDeploymentSubDir>",
    };
    // The catalogue gives the count as text. At 0 the whole attributes block is left out,
    // including its opening and closing tags.
    const int count = catalogue.AttributeCount(index).toInt();
    if (count > 0) {
        QList<Attribute> attributes;
        for (int a = 1; a <= count; ++a)
            attributes.append(attributeAt(catalogue, index, a));
        const QStringList order = headerOrder().value(catalogue.TemplateFileName(index));
        if (!order.isEmpty()) {
            // Sorts by each name's place in the header list; for a style sheet "NormalTextFont"
            // gets 0 and "SideBarColour" 1. A name absent from the list gets -1 and moves to the
            // front, so a new attribute of these templates has to be added to headerOrder as well.
            std::ranges::sort(attributes, {}, [&](const Attribute &a) { return order.indexOf(a.name); });
        }
        lines.append("<TemplateAttributes>");
        for (const auto &a : attributes) {
            // Global attributes keep their flags as the catalogue has them, "True" or "False",
            // while column and table attributes carry them in lower case. DisplayLevel of
            // Asp_Edit.kvt, a column attribute, therefore reads Check="false" and Required="true".
            const bool isGlobal = a.level == "Global";
            const auto flag = [&](const QString &value) { return isGlobal ? value : value.toLower(); };
            // The level forms part of the tag name, giving ColumnAttribute, TableAttribute or
            // GlobalAttribute. The leading blank belongs to the expected text.
            lines.append(" <" + a.level + "Attribute AttributeName=\"" + a.name + "\" Description=\"" + a.description
                         + "\" Check=\"" + flag(a.check) + "\" List=\"" + a.list + "\" Required=\""
                         + flag(a.required) + "\" />");
        }
        lines.append("</TemplateAttributes>");
    }
    lines.append("</WizardConfiguration>");
    // Joining puts no line end after the last line, so it is added here. The header's length then
    // includes it, as the check on the closing tag needs.
    return lines.join(crLf) + crLf;
}

// A CR only before an LF, and every LF after a CR.
bool allLinesEndInCrLf(const QString &text)
{
    // The tests for the first and last position come before the neighbour is read, so at() stays
    // within the text. "\r\r\n" fails at its first character and a lone "\n" fails too, while an
    // empty text passes.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == '\r' && (i + 1 == text.size() || text.at(i + 1) != '\n'))
            return false;
        if (text.at(i) == '\n' && (i == 0 || text.at(i - 1) != '\r'))
            return false;
    }
    return true;
}

} // namespace

TEST(TemplateText, CatalogueHoldsFiftySixTemplatesInThreeGroups)
{
    TemplateText catalogue;
    // An assertion that ends the test, because with fewer templates the fixed positions below
    // would raise errors instead of giving a clear count mismatch.
    ASSERT_EQ(catalogue.Count(), 56);
    EXPECT_EQ(catalogue.TemplateFileName(1), "Asp_Default_css.kvt");
    // Positions 13 and 35 open the second and third group. The same borders, 12 and 34, are used
    // in the loop below, so adding a template in the middle shifts both places.
    EXPECT_EQ(catalogue.TemplateFileName(13), "C#_Default_css.kvt");
    EXPECT_EQ(catalogue.TemplateFileName(34), "C#_WebServiceCB.kvt");
    EXPECT_EQ(catalogue.TemplateFileName(35), "VB.NET_Default_css.kvt");
    EXPECT_EQ(catalogue.TemplateFileName(56), "VB.NET_WebServiceCB.kvt");
    EXPECT_EQ(catalogue.ReleaseDate(), QDate(2002, 9, 26));

    // A set drops duplicates, so its final size of 56 proves that the file names all differ.
    QSet<QString> names;
    for (int i = 1; i <= catalogue.Count(); ++i) {
        SCOPED_TRACE(i);
        const QString name = catalogue.TemplateFileName(i);
        names.insert(name);
        const char *group = i <= 12 ? "Microsoft Web - Active Server Pages (ASP)"
                          : i <= 34 ? "Microsoft Web - ASP.NET (C#)"
                                    : "Microsoft Web - ASP.NET (VB.NET)";
        const char *prefix = i <= 12 ? "Asp_" : i <= 34 ? "C#_" : "VB.NET_";
        EXPECT_EQ(catalogue.GroupName(i), group);
        EXPECT_TRUE(name.startsWith(prefix) && name.endsWith(".kvt")) << name.toStdString();
        EXPECT_TRUE(catalogue.TemplateType(i) == "GLOBAL" || catalogue.TemplateType(i) == "TABLE");
        // Reads as a condition: a template that is not GLOBAL must have the table name tag in its
        // output file name.
        EXPECT_TRUE(catalogue.TemplateType(i) == "GLOBAL" || catalogue.OutputFileName(i).contains("SafeTableName"));
        EXPECT_EQ(catalogue.DeploymentSubDir(i), "");
        EXPECT_EQ(catalogue.Dependencies(i), "");
        // Code-behind templates declare nothing and read the attributes of their page.
        if (name.endsWith("CB.kvt") && !name.contains("_Web_")) {
            // Names that contain "_Web_" are exempt even when they end in CB.kvt; they fall into
            // the other branch and must have no reference.
            EXPECT_EQ(catalogue.AttributeCount(i), "0");
            EXPECT_FALSE(catalogue.AttributeReference(i).isEmpty());
        } else {
            EXPECT_EQ(catalogue.AttributeReference(i), "");
        }
    }
    EXPECT_EQ(names.size(), 56);
}

TEST(TemplateText, RecordsKeepTheSystemsOwnTexts)
{
    TemplateText catalogue;
    // A raw string, so the quotes inside the tags need no escapes.
    const QString prefix = R"({$PropertyTag("FilePrefix")}{$TableTag("SafeTableName")})";
    EXPECT_EQ(catalogue.TemplateName(2), "Maintenance - Edit Record Webpage");
    EXPECT_EQ(catalogue.OutputFileName(2), prefix + "_Edit.asp");
    EXPECT_EQ(catalogue.TemplateType(2), "TABLE");
    EXPECT_EQ(catalogue.AttributeCount(2), "3");
    // Texts are compared character for character, spelling and blanks included. Description 12,
    // for instance, has two blanks before its bracket, and descriptions 14 and 36 differ only in
    // the final full stop.
    EXPECT_EQ(catalogue.Description(3), "Allows a user to enter any paremters for a stored procedure the execute it.");
    EXPECT_EQ(catalogue.Description(12), "A noneditable page that displays all the data for a specific record in a "
                                         "table  (Does not support VIEWS)");
    EXPECT_EQ(catalogue.Description(14), "A page that allows adding or modifying of any single record in the "
                                         "selected table");
    EXPECT_EQ(catalogue.Description(36), "A page that allows adding or modifying of any single record in the "
                                         "selected table.");
    EXPECT_EQ(catalogue.TemplateName(37), "Maintenance - Edit Record WebForm (.vb)");
    EXPECT_EQ(catalogue.OutputFileName(37), prefix + "_Edit.aspx.vb");
    EXPECT_EQ(catalogue.AttributeReference(37), "VB.NET_Edit.kvt");
    EXPECT_EQ(catalogue.TemplateFileName(39), "VB.NET_ExecuteStoredProcCB.kvt");
    EXPECT_EQ(catalogue.AttributeReference(39), "C#_View.kvt");
    EXPECT_EQ(catalogue.AttributeReference(17), "C#_View.kvt");
    EXPECT_EQ(catalogue.Description(48), "The resource assembly information file for a Visual Studio.NET  web "
                                         "application project");
    EXPECT_EQ(catalogue.TemplateFileName(27), "C#_Web_csproj.kvt");
    EXPECT_EQ(catalogue.OutputFileName(27), R"({$PropertyTag("SafeNamespace")}.csproj)");
    EXPECT_EQ(catalogue.TemplateFileName(51), "VB.NET_Web_vbproj.kvt");
    EXPECT_EQ(catalogue.Description(50), "The code behind file (VB) for the global web resource file in a Visual "
                                         "Studio.NET web application project");
}

TEST(TemplateText, AttributeRecordsAreFilledUpToTheDeclaredCount)
{
    TemplateText catalogue;
    EXPECT_EQ(attributeAt(catalogue, 2, 1),
              (Attribute{"Asp_Edit.kvt", "DisplayLevel", "How would you like each column to be accessible on the page?",
                         "False", "Editable|Display Only|Hidden", "True", "Column"}));
    // The choices of a list are parted by "|". Lists at the same position differ in wording
    // between templates, as 7, 19 and 55 do here, so one cannot stand for another.
    EXPECT_EQ(attributeAt(catalogue, 7, 6).list, "Records Sets/Direct SQL|COM+");
    EXPECT_EQ(attributeAt(catalogue, 19, 6).list, "DataSets/DirectSQL|COM+");
    EXPECT_EQ(attributeAt(catalogue, 19, 5).list, "Both|View|Edit|Display Only");
    EXPECT_EQ(attributeAt(catalogue, 3, 5).list, "Both|View|Edit|List Only");
    EXPECT_EQ(attributeAt(catalogue, 55, 6).list, "Direct SQL|Stored Procedures");
    EXPECT_EQ(attributeAt(catalogue, 1, 3).description, "The colour of the small horizontal bar that appears on the "
                                                        "bellow the header bar at the top section of the web site "
                                                        "page header.");
    // Three ways to get a blank record without an error: a template that declares no attributes,
    // position 0, and position 100, far past the three that template 2 declares.
    EXPECT_EQ(attributeAt(catalogue, 4, 1), Attribute{});
    EXPECT_EQ(attributeAt(catalogue, 2, 0), Attribute{});
    EXPECT_EQ(attributeAt(catalogue, 2, 100), Attribute{});

    // 65 records: 14 column, 25 table and 26 global ones, each naming its own template.
    QHash<QString, int> perLevel;
    for (int i = 1; i <= catalogue.Count(); ++i) {
        const int count = catalogue.AttributeCount(i).toInt();
        // Reads up to 100, the highest position accepted, not just to the declared count, so a
        // record stored beyond the count is found.
        for (int a = 1; a <= 100; ++a) {
            const Attribute record = attributeAt(catalogue, i, a);
            if (a > count) {
                EXPECT_EQ(record, Attribute{}) << i << "," << a;
                continue;
            }
            EXPECT_EQ(record.fileName, catalogue.TemplateFileName(i));
            EXPECT_TRUE(record.check == "True" || record.check == "False");
            EXPECT_TRUE(record.required == "True" || record.required == "False");
            // A level seen for the first time starts at 0. A misspelt level would thus add its own
            // key and make the comparison below fail, even if the total stayed at 65.
            ++perLevel[record.level];
        }
    }
    EXPECT_EQ(perLevel, (QHash<QString, int>{{"Column", 14}, {"Table", 25}, {"Global", 26}}));
}

TEST(TemplateText, IndexesOutsideTheCatalogueRaiseSubscriptOutOfRange)
{
    TemplateText catalogue;
    using Property = std::function<QString(int)>;
    // Each getter that takes only a template position, wrapped in one common type because every
    // lambda has a type of its own. The lambdas hold the catalogue by reference, so it must
    // outlive the array.
    const Property properties[] = {
        [&](int i) { return catalogue.TemplateFileName(i); },   [&](int i) { return catalogue.GroupName(i); },
        [&](int i) { return catalogue.TemplateName(i); },       [&](int i) { return catalogue.Description(i); },
        [&](int i) { return catalogue.OutputFileName(i); },     [&](int i) { return catalogue.TemplateType(i); },
        [&](int i) { return catalogue.AttributeCount(i); },     [&](int i) { return catalogue.DeploymentSubDir(i); },
        [&](int i) { return catalogue.Dependencies(i); },       [&](int i) { return catalogue.AttributeReference(i); },
    };
    for (const auto &property : properties) {
        // The valid range is 1 to 56, so 0 and 57 are its nearest neighbours outside; -1 covers
        // negative positions.
        for (const int index : {0, 57, -1}) {
            SCOPED_TRACE(index);
            expectError(vbErr::SubscriptOutOfRange, [&] { property(index); });
        }
    }
    // The first two pairs have a valid template and an attribute position just outside 0 to 100.
    // The last two have an acceptable attribute position and a bad template, so the template
    // position must be checked even when the attribute would be blank.
    const std::pair<int, int> badAttributes[] = {{1, 101}, {1, -1}, {0, 1}, {57, 0}};
    for (const auto &bad : badAttributes) {
        SCOPED_TRACE(QString("%1,%2").arg(bad.first).arg(bad.second).toStdString());
        expectError(vbErr::SubscriptOutOfRange, [&] { attributeAt(catalogue, bad.first, bad.second); });
    }
}

TEST(TemplateText, UnknownFileNamesAreRefusedWithTheApplicationError)
{
    TemplateText catalogue;
    // A name must match exactly: other letter case, a folder in front, a trailing blank, an empty
    // name and a file outside the catalogue are all refused. "TableScripts.KVS" differs from an
    // accepted name only in the case of its extension.
    for (const char *name : {"asp_edit.kvt", "", "TableScripts.KVS", "templates/Asp_Edit.kvt", "../Asp_Edit.kvt",
                             "Asp_Edit.kvt ", "Kavo_Grid.asp"}) {
        SCOPED_TRACE(name);
        try {
            catalogue.GetFileText(name);
            ADD_FAILURE() << "no error raised";
        } catch (const ComError &e) {
            EXPECT_EQ(e.number(), -2147221503);
            EXPECT_EQ(e.description(), "Invalid/Unknown File Name");
            // Only the end of the source is fixed. The leading blank means that something may
            // stand before the class name, and that part is left open.
            EXPECT_TRUE(e.source().endsWith(" TemplateText.GetFileText")) << e.what();
        }
    }
}

// Every template text is in the program and starts with the header of its record.
TEST(TemplateText, EveryTemplateTextStartsWithTheHeaderOfItsRecord)
{
    TemplateText catalogue;
    for (int i = 1; i <= catalogue.Count(); ++i) {
        const QString name = catalogue.TemplateFileName(i);
        SCOPED_TRACE(name.toStdString());
        const QString text = catalogue.GetFileText(name);
        // The closing tag has 22 characters and CR LF two, which gives the 24 added to the tag's
        // position below. The sum equals the header's size only if the first such tag is the one
        // ending the header; if none is found, -1 + 24 = 23 does not match.
        const QString header = expectedHeader(catalogue, i);
        // A text shorter than the header is taken whole and so fails. Both sides become standard
        // strings so that a mismatch prints readably.
        EXPECT_EQ(text.left(header.size()).toStdString(), header.toStdString());
        EXPECT_TRUE(allLinesEndInCrLf(text));
        // The compiler cuts the header at the first closing tag followed by CR LF.
        EXPECT_EQ(text.indexOf("</WizardConfiguration>" + crLf) + 24, header.size());
    }
}

// The functions themselves are run by the script engine in ScriptTextsTest.
TEST(TemplateText, ScriptTextsHaveNoHeaderButABannerAndNote)
{
    TemplateText catalogue;
    // The quote starts a script comment, so a full banner line has 75 characters.
    const QString stars = "'" + QString(74, '*');
    struct Case { const char *file, *kind, *object; };
    // The object names have to agree with those ScriptTextsTest adds to the engine, CT for the
    // table and CC for the column.
    const Case cases[] = {{"TableScripts.kvs", "Table", "CT"}, {"ColumnScripts.kvs", "Column", "CC"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        const QString text = catalogue.GetFileText(c.file);
        EXPECT_TRUE(allLinesEndInCrLf(text));
        // The last function must be followed by exactly one line end, with no blank line after it.
        EXPECT_TRUE(text.endsWith("End Function" + crLf));
        // The three empty strings at the end give two blank lines after the note and a final CR
        // LF, so the banner stops exactly where the next line begins.
        const QString banner = QStringList{stars, QString("'* Kavo %1 Scripts File").arg(c.kind), stars, "",
                                           QString("' Note: This module has an intrinsic object %1 that").arg(c.object),
                                           QString("'       exposes the Current %1 object").arg(c.kind), "", "", ""}
                                   .join(crLf);
        EXPECT_TRUE(text.startsWith(banner)) << text.left(banner.size()).toStdString();
    }
}
