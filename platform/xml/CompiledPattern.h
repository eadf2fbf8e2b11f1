// One pattern translated and compiled by libxml2's XPath compiler, ready to evaluate against any
// document any number of times.
#pragma once

#include "platform/xml/DirectPath.h"
#include "platform/xml/LibXml.h"

#include <QString>
#include <optional>

namespace xml {

class CompiledPattern
{
public:
    // Raises a ComError naming the pattern when it does not translate or compile.
    explicit CompiledPattern(const QString &pattern);

    const QString &text() const { return m_text; }
    bool isAbsolute() const { return m_absolute; }
    xmlXPathCompExpr *expression() const { return m_expression.get(); }
    // The pattern's direct form, when it has one: the same result without the XPath engine.
    const DirectPath *direct() const { return m_direct ? &*m_direct : nullptr; }

private:
    QString m_text;
    bool m_absolute = false;
    lib::CompExprPtr m_expression;
    std::optional<DirectPath> m_direct;
};

} // namespace xml
