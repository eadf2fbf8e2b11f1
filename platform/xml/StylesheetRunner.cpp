// The five instructions over a libxml2 tree.
#include "platform/xml/StylesheetRunner.h"

#include "platform/com/ComError.h"
#include "platform/xml/Stylesheet.h"

namespace xml {
namespace {

const char *const kLoopNeedsNodes = "The pattern \"%1\" of xsl:for-each does not select nodes.";
const char *const kOutputTooLong = "The output grows past %1 characters: the stylesheet's loops multiply too much.";
const char *const kStopped = "The transform was stopped.";
constexpr long kOutOfMemory = 7;
constexpr long kUserInterrupt = 18;

// Characters (code points) in UTF-8 text: every byte that does not continue a character.
qsizetype characterCount(const QByteArray &utf8)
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
    : m_program(program), m_source(source), m_evaluator(source), m_rootResults(program.patterns.size())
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
            write(valueOf(instruction.pattern, context));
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
    m_characters += characterCount(text);
    if (m_characters > Stylesheet::maxOutputCharacters)
        throw ComError(kOutOfMemory, QString::fromLatin1(kProcessorSource),
                       QString::fromLatin1(kOutputTooLong).arg(Stylesheet::maxOutputCharacters));
    m_output += text;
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
    lib::XPathObjectPtr holder;
    const xmlXPathObject *selected = select(loop.pattern, context, holder);
    if (selected->type != XPATH_NODESET)
        throw ComError(vbErr::Unspecified, QString::fromLatin1(kProcessorSource),
                       QString::fromLatin1(kLoopNeedsNodes).arg(m_program.patterns[loop.pattern].text()));
    const xmlNodeSet *set = selected->nodesetval;
    for (int i = 0; set && i < set->nodeNr; ++i)
        runBlock(loop.children, set->nodeTab[i]);
}

const xmlXPathObject *StylesheetRunner::select(int pattern, xmlNode *context, lib::XPathObjectPtr &holder)
{
    const CompiledPattern &compiled = m_program.patterns[pattern];
    if (!compiled.isAbsolute()) {
        holder = m_evaluator.evaluate(compiled, context);
        return holder.get();
    }
    RootResult &cached = m_rootResults[pattern];
    if (!cached.object)
        cached.object = m_evaluator.evaluate(compiled, reinterpret_cast<xmlNode *>(m_source));
    return cached.object.get();
}

QByteArray StylesheetRunner::valueOf(int pattern, xmlNode *context)
{
    RootResult &cached = m_rootResults[pattern];
    if (cached.value)
        return *cached.value;
    lib::XPathObjectPtr holder;
    QByteArray value = stringOf(select(pattern, context, holder));
    if (m_program.patterns[pattern].isAbsolute())
        cached.value = value;
    return value;
}

bool StylesheetRunner::holds(int pattern, xmlNode *context)
{
    RootResult &cached = m_rootResults[pattern];
    if (cached.holds)
        return *cached.holds;
    lib::XPathObjectPtr holder;
    const bool result = xmlXPathCastToBoolean(const_cast<xmlXPathObject *>(select(pattern, context, holder))) != 0;
    if (m_program.patterns[pattern].isAbsolute())
        cached.holds = result;
    return result;
}

} // namespace xml
