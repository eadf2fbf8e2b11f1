// A compiled stylesheet shared by every transform made with it.
#include "platform/xml/Stylesheet.h"

#include "platform/com/ComError.h"
#include "platform/xml/StylesheetCompiler.h"
#include "platform/xml/StylesheetRunner.h"

#include <algorithm>

namespace xml {

struct Stylesheet::Program : StylesheetProgram
{
    explicit Program(StylesheetProgram &&compiled) : StylesheetProgram(std::move(compiled))
    {
        allDirect = std::all_of(patterns.begin(), patterns.end(),
                                [](const CompiledPattern &pattern) { return pattern.direct() != nullptr; });
    }
    // Every pattern has a direct form: the program can run over a compact tree.
    bool allDirect = false;
};

Stylesheet::Stylesheet(const Document &stylesheet)
{
    const ParseError &error = stylesheet.parseError();
    if (error.failed())
        throw ComError(error.errorCode, QString::fromLatin1(kParserSource), error.reason);
    m_program = std::make_shared<const Program>(StylesheetCompiler::compile(stylesheet.handle()));
}

QString Stylesheet::transform(const Document &source) const
{
    QByteArray output;
    transform(source, [&output](QByteArrayView piece) { output += piece; });
    return QString::fromUtf8(output);
}

void Stylesheet::transform(const Document &source, const OutputSink &sink) const
{
    // A compact tree is walked as it is; a pattern that needs the XPath engine sends the
    // transform to the libxml2 tree of the same document, made from it. That run makes the same
    // output again, so what the first one handed on already is not handed on twice.
    qsizetype handedOn = 0;
    if (const CompactTree *tree = source.compactTree(); tree && m_program->allDirect) {
        StylesheetRunner<CompactTree> runner(*m_program, *tree, sink);
        try {
            runner.run();
            return;
        } catch (const NeedsXPathEngine &) {
            handedOn = runner.bytesHandedOn();
        }
    }
    const LibxmlTree tree(source.handle());
    StylesheetRunner<LibxmlTree> runner(*m_program, tree, sink, handedOn);
    runner.run();
}

namespace {

bool addBlockNames(const StylesheetProgram &program, const std::vector<Instruction> &block, ElementNames &names)
{
    for (const Instruction &instruction : block) {
        if (instruction.pattern >= 0) {
            const DirectPath *direct = program.patterns[size_t(instruction.pattern)].direct();
            if (!direct || !direct->addNamesRead(names, instruction.kind == Instruction::Kind::ValueOf))
                return false;
        }
        if (!addBlockNames(program, instruction.children, names))
            return false;
    }
    return true;
}

} // namespace

std::optional<ElementNames> Stylesheet::namesRead() const
{
    ElementNames names;
    if (!m_program->allDirect || !addBlockNames(*m_program, m_program->body, names))
        return std::nullopt;
    return names;
}

} // namespace xml
