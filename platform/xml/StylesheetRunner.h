// Runs a compiled stylesheet over one document, a libxml2 tree or a compact tree. Patterns that
// start at the root do not depend on the context node and the document does not change during a
// run, so each of them is evaluated once per run and its result reused wherever it is read,
// inside loops too.
#pragma once

#include "platform/com/WorkCheckpoint.h"
#include "platform/xml/CompactTree.h"
#include "platform/xml/LibXml.h"
#include "platform/xml/LibxmlTree.h"
#include "platform/xml/StylesheetProgram.h"
#include "platform/xml/XPathEvaluator.h"

#include <QByteArray>
#include <QByteArrayView>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace xml {

// Raised by a run over a compact tree when a pattern needs the XPath engine, which reads only
// libxml2 trees: the transform is then run over the libxml2 tree of the same document.
struct NeedsXPathEngine
{
};

template<class Tree>
class StylesheetRunner
{
public:
    using NodeRef = typename Tree::Node;

    // The output as UTF-8, handed to sink in pieces of about pieceBytes, each ending on a
    // whole character; skip: the first bytes of the output are not handed on (a run that
    // repeats the output of one stopped part way).
    using Sink = std::function<void(QByteArrayView)>;
    StylesheetRunner(const StylesheetProgram &program, const Tree &source, const Sink &sink, qsizetype skip = 0);

    void run();
    // The bytes of output handed on so far, the skipped ones included.
    qsizetype bytesHandedOn() const { return m_handedOn; }

    static constexpr qsizetype pieceBytes = 64 * 1024;

private:
    struct RootResult
    {
        bool evaluated = false;
        bool direct = false; // the nodes hold the result, not the object
        lib::XPathObjectPtr object;
        std::vector<NodeRef> nodes;
        std::optional<QByteArray> value;
        std::optional<bool> holds;
    };
    // A pattern's result: its nodes in document order, or a result that is not a node set.
    struct Selection
    {
        const NodeRef *nodes = nullptr;
        size_t count = 0;
        const xmlXPathObject *other = nullptr;
    };

    void runBlock(const std::vector<Instruction> &block, NodeRef context);
    // Adds UTF-8 text to the output, which may not grow past the longest output.
    void write(const QByteArray &text);
    void countWritten(qsizetype from);
    // Hands on the output gathered so far once it fills a piece (all of it when last).
    void handOn(bool last);
    void runChoose(const Instruction &choose, NodeRef context);
    void runForEach(const Instruction &loop, NodeRef context);
    // The result of a pattern: the cached one for root patterns, else a fresh one kept in
    // holder (from the XPath engine) or in nodes (from a direct walk).
    // firstOnly: a relative pattern's direct walk may stop at its first node.
    Selection select(int pattern, NodeRef context, lib::XPathObjectPtr &holder, std::vector<NodeRef> &nodes,
                     bool firstOnly = false);
    // The XPath engine over the source, made when a pattern first needs it.
    XPathEvaluator &evaluator();
    static Selection selectionOf(const xmlXPathObject *object);
    // A pattern's result from the XPath engine, kept in holder (libxml2 trees only).
    Selection engineSelection(int pattern, NodeRef context, lib::XPathObjectPtr &holder);
    // The elements of one name that direct paths start at, or null when they nest.
    const std::vector<NodeRef> *namedElements(const QByteArray &name);
    void writeValueOf(int pattern, NodeRef context);
    bool holds(int pattern, NodeRef context);

    const StylesheetProgram &m_program;
    const Tree &m_source;
    std::optional<XPathEvaluator> m_evaluator;
    std::vector<RootResult> m_rootResults; // by root slot
    // Working space of the direct walks; one node list per loop level, whose lists stay in place.
    std::vector<NodeRef> m_values;
    std::vector<NodeRef> m_scratch;
    std::deque<std::vector<NodeRef>> m_loopNodes;
    size_t m_loopDepth = 0;
    const Sink &m_sink;
    qsizetype m_skip;
    qsizetype m_handedOn = 0;
    QByteArray m_output; // not yet handed on
    qsizetype m_characters = 0;
    checkpoint::StepCounter m_steps;
};

extern template class StylesheetRunner<LibxmlTree>;
extern template class StylesheetRunner<CompactTree>;

} // namespace xml
