// A compiled stylesheet of the working-draft XSL dialect that the template compiler writes:
// one xsl:template match="/" holding text, xsl:value-of select, xsl:for-each select,
// xsl:choose, xsl:when test and xsl:otherwise. Compile once, then transform any number of
// documents; every pattern is compiled once, when the stylesheet is.
#pragma once

#include "platform/xml/Document.h"
#include "platform/xml/ElementNames.h"

#include <QByteArrayView>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace xml {

class Stylesheet
{
public:
    // Compiles a loaded stylesheet document. Raises a ComError when the document did not parse
    // (the parser's code and reason), when it holds anything but the constructs above (naming the
    // construct), or when a pattern does not compile (naming the pattern).
    explicit Stylesheet(const Document &stylesheet);

    // The output text, written as it stands: no escaping, no declaration. A pattern that fails
    // while it is evaluated raises a ComError naming it; output longer than maxOutputCharacters
    // raises 7, and a stop asked for at the work checkpoint raises 18, each with its reason.
    QString transform(const Document &source) const;
    // The same output as UTF-8, handed to sink in pieces of about 64 KB as it is made, each
    // ending on a whole character: a long output is never held whole. An error raised part way
    // comes after the pieces made before it.
    using OutputSink = std::function<void(QByteArrayView)>;
    void transform(const Document &source, const OutputSink &sink) const;

    // The elements a transform can reach: what it walks to and tests, and what it reads the text
    // of. Nothing when a pattern needs the XPath engine or reads a node it cannot name.
    std::optional<ElementNames> namesRead() const;

    static constexpr qsizetype maxOutputCharacters = 256 * 1024 * 1024;

private:
    struct Program;
    std::shared_ptr<const Program> m_program;
};

// Source names carried by the errors of this layer.
inline constexpr const char *kParserSource = "XMLParser";
inline constexpr const char *kProcessorSource = "XSLProcessor";

} // namespace xml
