// The five instructions over a libxml2 tree or a compact tree.
#include "platform/xml/StylesheetRunner.h"

#include "platform/com/ComError.h"
#include "platform/xml/ElementIndex.h"
#include "platform/xml/Stylesheet.h"

#include <algorithm>
#include <type_traits>

namespace xml {
namespace {

// Runs the instruction tree recursively: run() starts at the document node, runBlock() dispatches
// each instruction, and loops and choices call runBlock() again for their children. Patterns
// become nodes in select(), by a direct walk where one applies and by the XPath engine otherwise;
// over a compact tree the engine path throws NeedsXPathEngine. Results of root patterns stay in
// m_rootResults for the whole run. Text gathers in m_output, is counted by countWritten() and
// leaves in pieces through handOn(), so the final piece goes out only if run() gets to its end.
const char *const kLoopNeedsNodes = "The pattern \"%1\" of xsl:for-each does not select nodes.";
const char *const kOutputTooLong = "The output grows past %1 characters: the stylesheet's loops multiply too much.";
const char *const kStopped = "The transform was stopped.";
constexpr long kOutOfMemory = 7;
constexpr long kUserInterrupt = 18;

// Characters (code points) in UTF-8 text: every byte that does not continue a character.
qsizetype characterCount(QByteArrayView utf8)
{
    qsizetype n = 0;
    // Continuation bytes have the form 10xxxxxx. "é" is C3 A9: C3 & C0 is C0 and counts, A9 & C0
    // is 80 and does not, which gives one character.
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
    // The cast returns a newly allocated string, so text owns it and the bytes are copied out
    // before it is freed.
    lib::XmlCharPtr text(xmlXPathCastToString(const_cast<xmlXPathObject *>(object)));
    return text ? QByteArray(reinterpret_cast<const char *>(text.get())) : QByteArray();
}

} // namespace

// The program, the source and the sink are held by reference and must outlive the runner; a lambda
// passed directly would become a temporary Sink that is gone before run(). The counters and cached
// results are not reset, so a runner serves one run.
template<class Tree>
StylesheetRunner<Tree>::StylesheetRunner(const StylesheetProgram &program, const Tree &source, const Sink &sink,
                                         qsizetype skip)
    : m_program(program), m_source(source), m_rootResults(size_t(program.rootSlotCount)), m_sink(sink), m_skip(skip)
{
}

template<class Tree>
void StylesheetRunner<Tree>::run()
{
    runBlock(m_program.body, m_source.documentNode());
    handOn(true);
}

// Every write adds whole characters, so the output gathered ends on one; a piece is cut
// before a byte that starts a character.
template<class Tree>
void StylesheetRunner<Tree>::handOn(bool last)
{
    qsizetype at = 0;
    // With 150000 ASCII bytes gathered and last false, pieces end at 65536 and 131072, and the
    // remaining 18928 bytes wait for more text.
    while (m_output.size() - at >= pieceBytes || (last && at < m_output.size())) {
        qsizetype cut = std::min(at + pieceBytes, m_output.size());
        // If a three-byte character starts at 65535, the cut moves back from 65536 to 65535 and
        // the character goes whole into the next piece.
        while (cut < m_output.size() && cut > at && (static_cast<unsigned char>(m_output[cut]) & 0xC0) == 0x80)
            --cut;
        // With no character start to cut at, the full piece is taken, since an empty one would
        // never let the loop advance.
        if (cut == at)
            cut = std::min(at + pieceBytes, m_output.size());
        // What a repeated run has handed on already is left out.
        const qsizetype skipped = std::clamp<qsizetype>(m_skip - m_handedOn, 0, cut - at);
        // With m_skip at 70000, the first piece of 65536 bytes is left out whole and the second
        // loses its first 4464 bytes.
        if (at + skipped < cut)
            m_sink(QByteArrayView(m_output).sliced(at + skipped, cut - at - skipped));
        m_handedOn += cut - at;
        at = cut;
    }
    m_output.remove(0, at);
}

// Relative patterns in the block start from context. The recursion follows the nesting of the
// stylesheet, not the depth of the document.
template<class Tree>
void StylesheetRunner<Tree>::runBlock(const std::vector<Instruction> &block, NodeRef context)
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

template<class Tree>
void StylesheetRunner<Tree>::write(const QByteArray &text)
{
    const qsizetype from = m_output.size();
    m_output += text;
    countWritten(from);
}

// Counts what was written from the given offset on; output past the longest is an error.
template<class Tree>
void StylesheetRunner<Tree>::countWritten(qsizetype from)
{
    // Only the new bytes are counted, because earlier output may have left m_output already.
    m_characters += characterCount(QByteArrayView(m_output).sliced(from));
    // The check comes before handOn(), so the write that passes the limit is not handed on, though
    // earlier pieces may have reached the sink.
    if (m_characters > Stylesheet::maxOutputCharacters)
        throw ComError(kOutOfMemory, QString::fromLatin1(kProcessorSource),
                       QString::fromLatin1(kOutputTooLong).arg(Stylesheet::maxOutputCharacters));
    if (m_output.size() >= pieceBytes)
        handOn(false);
}

// The first branch that holds is run and the rest are not tested. Otherwise is checked before
// holds(), because it has no pattern and its index of -1 must not be looked up. With no match
// nothing is written.
template<class Tree>
void StylesheetRunner<Tree>::runChoose(const Instruction &choose, NodeRef context)
{
    for (const Instruction &branch : choose.children) {
        if (branch.kind == Instruction::Kind::Otherwise || holds(branch.pattern, context)) {
            runBlock(branch.children, context);
            return;
        }
    }
}

template<class Tree>
void StylesheetRunner<Tree>::runForEach(const Instruction &loop, NodeRef context)
{
    // Each loop level needs its own list: a nested loop's walk would otherwise overwrite the nodes
    // the outer loop is still reading. Growing a deque at its end leaves references to the outer
    // lists valid.
    if (m_loopNodes.size() <= m_loopDepth)
        m_loopNodes.emplace_back();
    std::vector<NodeRef> &nodes = m_loopNodes[m_loopDepth];
    // Owns a fresh engine result, whose node array the loop reads until its last pass.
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
        // The depth is restored on errors too, so that it matches the loops still running.
        --m_loopDepth;
        throw;
    }
    --m_loopDepth;
}

// The selection borrows from object, which must stay alive while it is read. An empty node set
// gives no nodes and a null other, so it counts as an empty result and not as a wrong type.
template<class Tree>
typename StylesheetRunner<Tree>::Selection StylesheetRunner<Tree>::selectionOf(const xmlXPathObject *object)
{
    if (object->type != XPATH_NODESET)
        return {nullptr, 0, object};
    if constexpr (std::is_same_v<Tree, LibxmlTree>) {
        const xmlNodeSet *set = object->nodesetval;
        if (!set || set->nodeNr <= 0)
            return {};
        return {set->nodeTab, size_t(set->nodeNr), nullptr};
    } else {
        throw NeedsXPathEngine();
    }
}

template<class Tree>
const std::vector<typename Tree::Node> *StylesheetRunner<Tree>::namedElements(const QByteArray &name)
{
    return m_source.namedElements(name, m_program.rootNames);
}

template<class Tree>
XPathEvaluator &StylesheetRunner<Tree>::evaluator()
{
    if constexpr (std::is_same_v<Tree, LibxmlTree>) {
        // The XPath context is made once, on first need; a run whose patterns all take direct
        // walks never makes one.
        if (!m_evaluator)
            m_evaluator.emplace(m_source.doc());
        return *m_evaluator;
    } else {
        throw NeedsXPathEngine();
    }
}

template<class Tree>
typename StylesheetRunner<Tree>::Selection StylesheetRunner<Tree>::engineSelection(int pattern, NodeRef context,
                                                                                   lib::XPathObjectPtr &holder)
{
    if constexpr (std::is_same_v<Tree, LibxmlTree>) {
        holder = evaluator().evaluate(m_program.patterns[pattern], context);
        return selectionOf(holder.get());
    } else {
        // Pieces may have reached the sink by now; bytesHandedOn() gives the number a repeated run
        // can take as its skip.
        throw NeedsXPathEngine();
    }
}

template<class Tree>
typename StylesheetRunner<Tree>::Selection StylesheetRunner<Tree>::select(int pattern, NodeRef context,
                                                                          lib::XPathObjectPtr &holder,
                                                                          std::vector<NodeRef> &nodes, bool firstOnly)
{
    const CompiledPattern &compiled = m_program.patterns[pattern];
    const DirectPath *direct = compiled.direct();
    if (!compiled.isAbsolute()) {
        // A relative pattern with a direct path still goes to the engine when the tree cannot
        // start a walk at this node.
        if (direct && m_source.canStartAt(context)) {
            direct->select(m_source, context, nullptr, nodes, m_scratch, firstOnly);
            return {nodes.data(), nodes.size(), nullptr};
        }
        return engineSelection(pattern, context, holder);
    }
    RootResult &cached = m_rootResults[size_t(m_program.rootSlots[pattern])];
    if (!cached.evaluated) {
        const NodeRef root = m_source.documentNode();
        const std::vector<NodeRef> *named =
            direct && direct->startsAtNamedElements() ? namedElements(direct->rootName()) : nullptr;
        // A path that starts at named elements needs their list; when namedElements() gives null,
        // the engine evaluates the pattern instead.
        if (direct && (named || !direct->startsAtNamedElements())) {
            // firstOnly is not passed on here: the cached list may be read later by a loop, which
            // needs all the nodes.
            direct->select(m_source, root, named, cached.nodes, m_scratch);
            cached.direct = true;
        } else {
            engineSelection(pattern, root, cached.object);
        }
        // Set only after success, so a throw above does not leave an empty result marked as
        // evaluated.
        cached.evaluated = true;
    }
    if (cached.direct)
        return {cached.nodes.data(), cached.nodes.size(), nullptr};
    return selectionOf(cached.object.get());
}

template<class Tree>
void StylesheetRunner<Tree>::writeValueOf(int pattern, NodeRef context)
{
    const int slot = m_program.rootSlots[pattern];
    if (slot >= 0 && m_rootResults[size_t(slot)].value) {
        write(*m_rootResults[size_t(slot)].value);
        return;
    }
    lib::XPathObjectPtr holder;
    // Only the first node's text is written, so the walk may stop there. m_values can be shared
    // with holds() because neither runs a block while reading it.
    const Selection selected = select(pattern, context, holder, m_values, true);
    const qsizetype from = m_output.size();
    if (selected.other)
        m_output += stringOf(selected.other);
    else if (selected.count > 0)
        m_source.appendStringValue(m_output, selected.nodes[0]);
    // The value is copied before countWritten(), which may hand on the output and remove these
    // bytes from m_output.
    if (slot >= 0)
        m_rootResults[size_t(slot)].value = m_output.sliced(from);
    countWritten(from);
}

template<class Tree>
bool StylesheetRunner<Tree>::holds(int pattern, NodeRef context)
{
    const int slot = m_program.rootSlots[pattern];
    if (slot >= 0 && m_rootResults[size_t(slot)].holds)
        return *m_rootResults[size_t(slot)].holds;
    lib::XPathObjectPtr holder;
    const Selection selected = select(pattern, context, holder, m_values, true);
    // Other results follow XPath's boolean rules: 0, NaN and an empty string are false, while the
    // string "false" is true. A node set holds if it has a node, even one without text.
    const bool result = selected.other ? xmlXPathCastToBoolean(const_cast<xmlXPathObject *>(selected.other)) != 0
                                       : selected.count > 0;
    if (slot >= 0)
        m_rootResults[size_t(slot)].holds = result;
    return result;
}

// The member templates are defined in this file only, so a further tree type needs its own
// instantiation here.
template class StylesheetRunner<LibxmlTree>;
template class StylesheetRunner<CompactTree>;

} // namespace xml
