// Translates a pattern of the working-draft stylesheet dialect into XPath 1.0. Only what XPath
// cannot read is rewritten, and text inside quoted literals is never touched:
//   a predicate on "." or ".."      .[A='x']   -> self::node()[A='x']
//   an empty predicate              Column[]   -> Column
//   the named operators             $eq$ $ne$ $lt$ $le$ $gt$ $ge$ $and$ $or$
// A plain XPath 1.0 expression passes through unchanged.
#pragma once

#include <QString>

namespace xml {

struct PatternTranslation
{
    QString xpath;
    // True when every alternative starts at the root, so the result does not depend on the
    // context node and can be evaluated once per document.
    bool absolute = false;
};

class PatternTranslator
{
public:
    // Raises a ComError naming the pattern for an unterminated literal or an unknown operator.
    static PatternTranslation translate(const QString &pattern);
};

} // namespace xml
