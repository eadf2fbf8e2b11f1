// The five instructions over a libxml2 tree.
#include "platform/xml/StylesheetRunner.h"

#include "platform/com/ComError.h"
#include "platform/xml/ElementIndex.h"
#include "platform/xml/Stylesheet.h"

#include <algorithm>

namespace xml {
namespace {

const char *const kLoopNeedsNodes = "The pattern \"%1\" of xsl:for-each does not select nodes.";
const char *const kOutputTooLong = "The output grows past %1 characters: the stylesheet's loops multiply too much.";
const char *const kStopped = "The transform was stopped.";
constexpr long kOutOfMemory = 7;
constexpr long kUserInterrupt = 18;

// Characters (code points) in UTF-8 text: every byte that does not continue a character.
qsizetype characterCount(QByteArrayView utf8)
{
    qsizetype n = 0;
    for (const char c : utf8)
        n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

QByteArray stringOf(const xmlXPathObject *object)
{
    if (object->type == XPATH_NODESET) {
        const xmlNodeSet *set = object->nodesetval;
        return set && set->nodeNr > 0 ? lib::stringValue(set->nodeTab[0]) : QByteArray();
    }
    lib::XmlCharPtr text(xmlXPathCastToString(const_cast<xmlXPathObject *>(object)));
    return text ? QByteArray(reinterpret_cast<const char *>(text.get())) : QByteArray();
}

} // namespace

StylesheetRunner::StylesheetRunner(const StylesheetProgram &program, xmlDoc *source)
    : m_program(program), m_source(source), m_rootResults(size_t(program.rootSlotCount))
{
}

QByteArray StylesheetRunner::run()
{
    runBlock(m_program.body, reinterpret_cast<xmlNode *>(m_source));
    return std::move(m_output);
}

void StylesheetRunner::runBlock(const std::vector<Instruction> &block, xmlNode *context)
{
    for (const Instruction &instruction : block) {
        // Loops that multiply may run for hours: every few thousand steps the message loop
        // runs and a stop the user asked for ends the transform.
        if (m_steps.step())
            throw ComError(kUserInterrupt, QString::fromLatin1(kProcessorSource), QString::fromLatin1(kStopped));
        switch (instruction.kind) {
        case Instruction::Kind::Text:
            write(instruction.text);
            break;
        case Instruction::Kind::ValueOf:
            writeValueOf(instruction.pattern, context);
            break;
        case Instruction::Kind::ForEach:
            runForEach(instruction, context);
            break;
        case Instruction::Kind::Choose:
            runChoose(instruction, context);
            break;
        case Instruction::Kind::When:
        case Instruction::Kind::Otherwise:
            break; // only inside a choose, which the compiler ensures
        }
    }
}

void StylesheetRunner::write(const QByteArray &text)
{
    const qsizetype from = m_output.size();
    m_output += text;
    countWritten(from);
}

// Counts what was written from the given offset on; output past the longest is an error.
void StylesheetRunner::countWritten(qsizetype from)
{
    m_characters += characterCount(QByteArrayView(m_output).sliced(from));
    if (m_characters > Stylesheet::maxOutputCharacters)
        throw ComError(kOutOfMemory, QString::fromLatin1(kProcessorSource),
                       QString::fromLatin1(kOutputTooLong).arg(Stylesheet::maxOutputCharacters));
}

void StylesheetRunner::runChoose(const Instruction &choose, xmlNode *context)
{
    for (const Instruction &branch : choose.children) {
        if (branch.kind == Instruction::Kind::Otherwise || holds(branch.pattern, context)) {
            runBlock(branch.children, context);
            return;
        }
    }
}

void StylesheetRunner::runForEach(const Instruction &loop, xmlNode *context)
{
    if (m_loopNodes.size() <= m_loopDepth)
        m_loopNodes.emplace_back();
    std::vector<xmlNode *> &nodes = m_loopNodes[m_loopDepth];
    lib::XPathObjectPtr holder;
    const Selection selected = select(loop.pattern, context, holder, nodes);
    if (selected.other)
        throw ComError(vbErr::Unspecified, QString::fromLatin1(kProcessorSource),
                       QString::fromLatin1(kLoopNeedsNodes).arg(m_program.patterns[loop.pattern].text()));
    ++m_loopDepth;
    try {
        for (size_t i = 0; i < selected.count; ++i)
            runBlock(loop.children, selected.nodes[i]);
    } catch (...) {
        --m_loopDepth;
        throw;
    }
    --m_loopDepth;
}

StylesheetRunner::Selection StylesheetRunner::selectionOf(const xmlXPathObject *object)
{
    if (object->type != XPATH_NODESET)
        return {nullptr, 0, object};
    const xmlNodeSet *set = object->nodesetval;
    if (!set || set->nodeNr <= 0)
        return {};
    return {set->nodeTab, size_t(set->nodeNr), nullptr};
}

const std::vector<xmlNode *> *StylesheetRunner::namedElements(const QByteArray &name)
{
    return ElementIndex::elements(m_source, name, m_program.rootNames);
}

XPathEvaluator &StylesheetRunner::evaluator()
{
    if (!m_evaluator)
        m_evaluator.emplace(m_source);
    return *m_evaluator;
}

StylesheetRunner::Selection StylesheetRunner::select(int pattern, xmlNode *context, lib::XPathObjectPtr &holder,
                                                     std::vector<xmlNode *> &nodes, bool firstOnly)
{
    const CompiledPattern &compiled = m_program.patterns[pattern];
    const DirectPath *direct = compiled.direct();
    if (!compiled.isAbsolute()) {
        if (direct && DirectPath::canStartAt(context)) {
            direct->select(context, nullptr, nodes, m_scratch, firstOnly);
            return {nodes.data(), nodes.size(), nullptr};
        }
        holder = evaluator().evaluate(compiled, context);
        return selectionOf(holder.get());
    }
    RootResult &cached = m_rootResults[size_t(m_program.rootSlots[pattern])];
    if (!cached.evaluated) {
        xmlNode *root = reinterpret_cast<xmlNode *>(m_source);
        const std::vector<xmlNode *> *named =
            direct && direct->startsAtNamedElements() ? namedElements(direct->rootName()) : nullptr;
        if (direct && (named || !direct->startsAtNamedElements())) {
            direct->select(root, named, cached.nodes, m_scratch);
            cached.direct = true;
        } else {
            cached.object = evaluator().evaluate(compiled, root);
        }
        cached.evaluated = true;
    }
    if (cached.direct)
        return {cached.nodes.data(), cached.nodes.size(), nullptr};
    return selectionOf(cached.object.get());
}

void StylesheetRunner::writeValueOf(int pattern, xmlNode *context)
{
    const int slot = m_program.rootSlots[pattern];
    if (slot >= 0 && m_rootResults[size_t(slot)].value) {
        write(*m_rootResults[size_t(slot)].value);
        return;
    }
    lib::XPathObjectPtr holder;
    const Selection selected = select(pattern, context, holder, m_values, true);
    const qsizetype from = m_output.size();
    if (selected.other)
        m_output += stringOf(selected.other);
    else if (selected.count > 0)
        DirectPath::appendStringValue(m_output, selected.nodes[0]);
    if (slot >= 0)
        m_rootResults[size_t(slot)].value = m_output.sliced(from);
    countWritten(from);
}

bool StylesheetRunner::holds(int pattern, xmlNode *context)
{
    const int slot = m_program.rootSlots[pattern];
    if (slot >= 0 && m_rootResults[size_t(slot)].holds)
        return *m_rootResults[size_t(slot)].holds;
    lib::XPathObjectPtr holder;
    const Selection selected = select(pattern, context, holder, m_values, true);
    const bool result = selected.other ? xmlXPathCastToBoolean(const_cast<xmlXPathObject *>(selected.other)) != 0
                                       : selected.count > 0;
    if (slot >= 0)
        m_rootResults[size_t(slot)].holds = result;
    return result;
}

} // namespace xml
