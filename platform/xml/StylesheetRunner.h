// Runs a compiled stylesheet over one document. Patterns that start at the root do not depend on
// the context node and the document does not change during a run, so each of them is evaluated
// once per run and its result reused wherever it is read, inside loops too.
#pragma once

#include "platform/com/WorkCheckpoint.h"
#include "platform/xml/LibXml.h"
#include "platform/xml/StylesheetProgram.h"
#include "platform/xml/XPathEvaluator.h"

#include <QByteArray>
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
        lib::XPathObjectPtr object;
        std::optional<QByteArray> value;
        std::optional<bool> holds;
    };

    void runBlock(const std::vector<Instruction> &block, xmlNode *context);
    // Adds UTF-8 text to the output, which may not grow past the longest output.
    void write(const QByteArray &text);
    void runChoose(const Instruction &choose, xmlNode *context);
    void runForEach(const Instruction &loop, xmlNode *context);
    // The result of a pattern: the cached one for root patterns, else a fresh one kept in holder.
    const xmlXPathObject *select(int pattern, xmlNode *context, lib::XPathObjectPtr &holder);
    QByteArray valueOf(int pattern, xmlNode *context);
    bool holds(int pattern, xmlNode *context);

    const StylesheetProgram &m_program;
    xmlDoc *m_source;
    XPathEvaluator m_evaluator;
    std::vector<RootResult> m_rootResults;
    QByteArray m_output;
    qsizetype m_characters = 0;
    checkpoint::StepCounter m_steps;
};

} // namespace xml
