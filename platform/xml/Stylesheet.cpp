// A compiled stylesheet shared by every transform made with it.
#include "platform/xml/Stylesheet.h"

#include "platform/com/ComError.h"
#include "platform/xml/StylesheetCompiler.h"
#include "platform/xml/StylesheetRunner.h"

namespace xml {

struct Stylesheet::Program : StylesheetProgram
{
    explicit Program(StylesheetProgram &&compiled) : StylesheetProgram(std::move(compiled)) {}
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
    StylesheetRunner runner(*m_program, source.handle());
    return QString::fromUtf8(runner.run());
}

} // namespace xml
