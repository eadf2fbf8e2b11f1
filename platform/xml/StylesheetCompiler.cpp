// Compilation of the stylesheet tree: the shape the template compiler writes, and nothing else.
#include "platform/xml/StylesheetCompiler.h"

#include "platform/com/ComError.h"
#include "platform/xml/Stylesheet.h"

#include <algorithm>
#include <cstring>

namespace xml {
namespace {

// Turns a parsed stylesheet tree into a program: a tree of instructions, and a table of compiled
// patterns that the instructions refer to by index. The root and its template are checked first,
// then blocks are compiled by recursion, with each for-each, when and otherwise holding a block of
// its own. Anything outside the accepted shape raises a ComError at the first place it is met, so
// no partly built program is returned. Facts about the patterns as a whole are worked out last,
// once the table is complete.
const char *const kEmptyStylesheet = "The stylesheet document is empty.";
const char *const kNotStylesheet =
    "The stylesheet's root element must be xsl:stylesheet in the namespace \"%1\"; it is %2.";
const char *const kUnsupportedElement = "The stylesheet uses %1 (line %2), which this processor does not support.";
const char *const kUnsupportedAttribute =
    "The stylesheet uses the attribute %1 on %2 (line %3), which this processor does not support.";
const char *const kMissingAttribute = "The stylesheet's %1 (line %2) has no %3 attribute.";
const char *const kUnsupportedMatch =
    "The stylesheet's xsl:template (line %1) matches \"%2\"; only a template matching \"/\" is supported.";
const char *const kTemplateCount = "The stylesheet must hold exactly one xsl:template; it holds %1.";
const char *const kMisplacedText = "The stylesheet has text inside %1 (line %2), where only elements may stand.";

QString line(const xmlNode *node) { return QString::number(xmlGetLineNo(node)); }

// Goes by the namespace address and not by the prefix, so a stylesheet may bind the dialect to a
// prefix other than xsl.
bool isXsl(const xmlNode *node)
{
    return node->type == XML_ELEMENT_NODE && node->ns && node->ns->href
        && std::strcmp(reinterpret_cast<const char *>(node->ns->href), kWorkingDraftXslNamespace) == 0;
}

bool isXsl(const xmlNode *node, const char *name)
{
    return isXsl(node) && std::strcmp(reinterpret_cast<const char *>(node->name), name) == 0;
}

// The element as it is written, with its namespace when that is not the dialect's.
QString describe(const xmlNode *element)
{
    QString name = lib::toQString(element->name);
    if (element->ns && element->ns->prefix)
        name = lib::toQString(element->ns->prefix) + QLatin1Char(':') + name;
    QString text = QLatin1Char('<') + name + QLatin1Char('>');
    if (element->ns && !isXsl(element))
        text += QStringLiteral(" in the namespace \"%1\"").arg(lib::toQString(element->ns->href));
    return text;
}

// True only for text that is all white space; elements are never blank to libxml2, so callers can
// skip blank nodes without losing one.
bool isBlank(const xmlNode *node)
{
    return xmlIsBlankNode(const_cast<xmlNode *>(node)) != 0;
}

bool isIgnorable(const xmlNode *node)
{
    return node->type == XML_COMMENT_NODE || node->type == XML_PI_NODE;
}

[[noreturn]] void fail(const QString &description)
{
    throw ComError(vbErr::Unspecified, QString::fromLatin1(kProcessorSource), description);
}

[[noreturn]] void failUnsupported(const xmlNode *node)
{
    if (node->type == XML_ELEMENT_NODE)
        fail(QString::fromLatin1(kUnsupportedElement).arg(describe(node), line(node)));
    // Text gets here only from places that allow elements alone, since compileBlock takes text
    // before it can fail. The message therefore names the enclosing element.
    if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE)
        fail(QString::fromLatin1(kMisplacedText).arg(describe(node->parent), line(node)));
    fail(QString::fromLatin1(kUnsupportedElement)
             .arg(QStringLiteral("a node of type %1").arg(int(node->type)), line(node)));
}

} // namespace

StylesheetProgram StylesheetCompiler::compile(xmlDoc *stylesheet)
{
    xmlNode *root = xmlDocGetRootElement(stylesheet);
    if (!root)
        fail(QString::fromLatin1(kEmptyStylesheet));
    StylesheetCompiler compiler;
    compiler.compileStylesheet(root);
    StylesheetProgram &program = compiler.m_program;
    for (const CompiledPattern &pattern : program.patterns) {
        // Absolute patterns are numbered in table order and the others get -1, so rootSlots runs
        // parallel to patterns. For absolute, relative, absolute the slots are 0, -1, 1 and
        // rootSlotCount ends at 2.
        program.rootSlots.push_back(pattern.isAbsolute() ? program.rootSlotCount++ : -1);
        const DirectPath *direct = pattern.direct();
        // Patterns that share a root name add it once; rootNames keeps the order of first
        // appearance. A pattern without a direct form adds nothing.
        if (direct && direct->startsAtNamedElements()
            && std::find(program.rootNames.begin(), program.rootNames.end(), direct->rootName())
                   == program.rootNames.end())
            program.rootNames.push_back(direct->rootName());
    }
    // A member of a local object is not moved by a plain return, so without std::move the whole
    // program would be copied.
    return std::move(compiler.m_program);
}

void StylesheetCompiler::compileStylesheet(xmlNode *root)
{
    if (!isXsl(root, "stylesheet"))
        fail(QString::fromLatin1(kNotStylesheet).arg(QString::fromLatin1(kWorkingDraftXslNamespace), describe(root)));
    // The attribute is accepted, but its value is never read.
    checkAttributes(root, {"result-ns"});
    int templates = 0;
    for (xmlNode *child = root->children; child; child = child->next) {
        if (isIgnorable(child) || isBlank(child))
            continue;
        if (!isXsl(child, "template"))
            failUnsupported(child);
        ++templates;
        checkAttributes(child, {"match"});
        lib::XmlCharPtr match(xmlGetNoNsProp(child, reinterpret_cast<const xmlChar *>("match")));
        if (!match)
            fail(QString::fromLatin1(kMissingAttribute).arg(describe(child), line(child), QStringLiteral("match")));
        if (std::strcmp(reinterpret_cast<const char *>(match.get()), "/") != 0)
            fail(QString::fromLatin1(kUnsupportedMatch).arg(line(child), lib::toQString(match.get())));
        // A second template would be appended to the same body. The count after the loop then
        // raises, and the compiler is thrown away together with that body.
        compileBlock(child, m_program.body);
    }
    if (templates != 1)
        fail(QString::fromLatin1(kTemplateCount).arg(templates));
}

// Appends the children of parent to into in document order, which is the order of the output. It
// calls itself for for-each, and through compileChoose for the branches of a choose, so
// instructions nest as the elements do.
void StylesheetCompiler::compileBlock(xmlNode *parent, std::vector<Instruction> &into)
{
    for (xmlNode *child = parent->children; child; child = child->next) {
        if (isIgnorable(child))
            continue;
        // Blank text is kept here, unlike between templates or branches, because white space in a
        // block is part of the output.
        if (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE) {
            const QByteArray text(reinterpret_cast<const char *>(child->content));
            // Neighbouring texts become one instruction. Comments and processing instructions are
            // skipped before this, so "a", a comment and "b" give a single text "ab".
            if (!into.empty() && into.back().kind == Instruction::Kind::Text)
                into.back().text += text;
            else
                into.push_back({Instruction::Kind::Text, text, -1, {}});
            continue;
        }
        Instruction instruction;
        if (isXsl(child, "value-of")) {
            checkAttributes(child, {"select"});
            checkEmpty(child);
            instruction.kind = Instruction::Kind::ValueOf;
            instruction.pattern = patternIndex(child, "select");
        } else if (isXsl(child, "for-each")) {
            checkAttributes(child, {"select"});
            instruction.kind = Instruction::Kind::ForEach;
            // The pattern is registered before the block is compiled, so an outer pattern new to
            // the table gets a lower index than the new ones inside it.
            instruction.pattern = patternIndex(child, "select");
            compileBlock(child, instruction.children);
        } else if (isXsl(child, "choose")) {
            checkAttributes(child, {});
            instruction.kind = Instruction::Kind::Choose;
            compileChoose(child, instruction);
        } else {
            failUnsupported(child);
        }
        into.push_back(std::move(instruction));
    }
}

// Branches keep their order: the first when whose test holds, or the first otherwise reached,
// is the one that runs.
void StylesheetCompiler::compileChoose(xmlNode *choose, Instruction &into)
{
    // The choose instruction has no pattern of its own; each branch becomes a child, and a when
    // carries its test. Neither the number nor the place of the otherwise branches is checked, and
    // a choose without branches is accepted.
    for (xmlNode *child = choose->children; child; child = child->next) {
        if (isIgnorable(child) || isBlank(child))
            continue;
        Instruction branch;
        if (isXsl(child, "when")) {
            checkAttributes(child, {"test"});
            branch.kind = Instruction::Kind::When;
            branch.pattern = patternIndex(child, "test");
        } else if (isXsl(child, "otherwise")) {
            checkAttributes(child, {});
            branch.kind = Instruction::Kind::Otherwise;
        } else {
            failUnsupported(child);
        }
        compileBlock(child, branch.children);
        into.children.push_back(std::move(branch));
    }
}

// Gives the index of the attribute's pattern in the program's table, compiling it on first use.
// Selects "A", "B", "A" give 0, 1, 0 with two patterns compiled. Texts are compared exactly, so
// "A" and "A " are separate entries.
int StylesheetCompiler::patternIndex(xmlNode *element, const char *attribute)
{
    lib::XmlCharPtr value(xmlGetNoNsProp(element, reinterpret_cast<const xmlChar *>(attribute)));
    if (!value)
        fail(QString::fromLatin1(kMissingAttribute).arg(describe(element), line(element), QLatin1String(attribute)));
    const QString pattern = lib::toQString(value.get());
    const auto found = m_patternIndex.constFind(pattern);
    if (found != m_patternIndex.constEnd())
        return *found;
    // Compiles the pattern in place. The index is recorded only afterwards, so it always points at
    // an existing entry.
    m_program.patterns.emplace_back(pattern);
    const int index = int(m_program.patterns.size()) - 1;
    m_patternIndex.insert(pattern, index);
    return index;
}

void StylesheetCompiler::checkAttributes(xmlNode *element, std::initializer_list<const char *> allowed)
{
    for (xmlAttr *attribute = element->properties; attribute; attribute = attribute->next) {
        bool known = false;
        // An attribute with a namespace is refused even when its local name is allowed. Namespace
        // declarations are not in this list in libxml2, so xmlns never trips the check.
        if (!attribute->ns) {
            for (const char *name : allowed)
                known = known || std::strcmp(reinterpret_cast<const char *>(attribute->name), name) == 0;
        }
        if (!known) {
            QString name = lib::toQString(attribute->name);
            if (attribute->ns && attribute->ns->prefix)
                name = lib::toQString(attribute->ns->prefix) + QLatin1Char(':') + name;
            fail(QString::fromLatin1(kUnsupportedAttribute).arg(name, describe(element), line(element)));
        }
    }
}

// Lets comments, processing instructions and white space through; any other child of a value-of
// would be lost without notice, so it raises.
void StylesheetCompiler::checkEmpty(xmlNode *element)
{
    for (xmlNode *child = element->children; child; child = child->next) {
        if (!isIgnorable(child) && !isBlank(child))
            failUnsupported(child);
    }
}

} // namespace xml
