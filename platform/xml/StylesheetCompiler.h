// Reads a parsed stylesheet document into a program, refusing every construct the processor
// does not run and compiling each distinct pattern once.
#pragma once

#include "platform/xml/LibXml.h"
#include "platform/xml/StylesheetProgram.h"

#include <QHash>
#include <QString>

namespace xml {

class StylesheetCompiler
{
public:
    // Raises a ComError naming the first construct it cannot compile.
    static StylesheetProgram compile(xmlDoc *stylesheet);

private:
    void compileStylesheet(xmlNode *root);
    void compileBlock(xmlNode *parent, std::vector<Instruction> &into);
    void compileChoose(xmlNode *choose, Instruction &into);
    int patternIndex(xmlNode *element, const char *attribute);
    void checkAttributes(xmlNode *element, std::initializer_list<const char *> allowed);
    void checkEmpty(xmlNode *element);

    StylesheetProgram m_program;
    QHash<QString, int> m_patternIndex;
};

// The namespace of the working-draft dialect.
inline constexpr const char *kWorkingDraftXslNamespace = "http://www.w3.org/TR/WD-xsl";

} // namespace xml
