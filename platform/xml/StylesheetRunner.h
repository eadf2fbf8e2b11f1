// Runs a compiled stylesheet over one document. Patterns that start at the root do not depend on
// the context node and the document does not change during a run, so each of them is evaluated
// once per run and its result reused wherever it is read, inside loops too.
#pragma once

#include "platform/com/WorkCheckpoint.h"
#include "platform/xml/LibXml.h"
#include "platform/xml/StylesheetProgram.h"
#include "platform/xml/XPathEvaluator.h"

#include <QByteArray>
#include <deque>
#include <optional>
#include <vector>

namespace xml {

class StylesheetRunner
{
public:
    StylesheetRunner(const StylesheetProgram &program, xmlDoc *source);

    // The output as UTF-8.
    QByteArray run();

private:
    struct RootResult
    {
        bool evaluated = false;
        bool direct = false; // the nodes hold the result, not the object
        lib::XPathObjectPtr object;
        std::vector<xmlNode *> nodes;
        std::optional<QByteArray> value;
        std::optional<bool> holds;
    };
    // A pattern's result: its nodes in document order, or a result that is not a node set.
    struct Selection
    {
        xmlNode *const *nodes = nullptr;
        size_t count = 0;
        const xmlXPathObject *other = nullptr;
    };

    void runBlock(const std::vector<Instruction> &block, xmlNode *context);
    // Adds UTF-8 text to the output, which may not grow past the longest output.
    void write(const QByteArray &text);
    void countWritten(qsizetype from);
    void runChoose(const Instruction &choose, xmlNode *context);
    void runForEach(const Instruction &loop, xmlNode *context);
    // The result of a pattern: the cached one for root patterns, else a fresh one kept in
    // holder (from the XPath engine) or in nodes (from a direct walk).
    // firstOnly: a relative pattern's direct walk may stop at its first node.
    Selection select(int pattern, xmlNode *context, lib::XPathObjectPtr &holder, std::vector<xmlNode *> &nodes,
                     bool firstOnly = false);
    // The XPath engine over the source, made when a pattern first needs it.
    XPathEvaluator &evaluator();
    static Selection selectionOf(const xmlXPathObject *object);
    // The elements of one name that direct paths start at, or null when they nest.
    const std::vector<xmlNode *> *namedElements(const QByteArray &name);
    void writeValueOf(int pattern, xmlNode *context);
    bool holds(int pattern, xmlNode *context);

    const StylesheetProgram &m_program;
    xmlDoc *m_source;
    std::optional<XPathEvaluator> m_evaluator;
    std::vector<RootResult> m_rootResults; // by root slot
    // Working space of the direct walks; one node list per loop level, whose lists stay in place.
    std::vector<xmlNode *> m_values;
    std::vector<xmlNode *> m_scratch;
    std::deque<std::vector<xmlNode *>> m_loopNodes;
    size_t m_loopDepth = 0;
    QByteArray m_output;
    qsizetype m_characters = 0;
    checkpoint::StepCounter m_steps;
};

} // namespace xml
