// What the parser reports about a text that is not a well-formed document: the parser's error
// code, its reason and where it stopped. A code of 0 means the last load succeeded.
#pragma once

#include <QString>

namespace xml {

struct ParseError
{
    long errorCode = 0;
    QString reason;
    int line = 0;
    int linePos = 0;

    bool failed() const { return errorCode != 0; }
};

} // namespace xml
