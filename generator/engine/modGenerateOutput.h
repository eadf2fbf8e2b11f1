// What happens around one output file of a generation run: the macros of the output file name,
// and the writing of the file (apply the template, auto-run and referential-integrity tags,
// line ends, recycling, folder, write).
#pragma once

class DistinctObjectNames;

#include <QString>

#include <memory>
#include <optional>

class AutoRunItems;
class Template;
class XSLProcess;
namespace xml {
class Document;
}

// Work a run can do once and hand to every file: the template compiled by
// compileOutputTemplate, and the document already parsed (its text is then not needed). Either
// may be left out.
class OutputFileBatch;

struct OutputPreparation
{
    XSLProcess *compiledTemplate = nullptr;
    const xml::Document *parsedDocument = nullptr;
    // The run's batch of files to write; without one the file is written on its own at once.
    OutputFileBatch *batch = nullptr;
    // The project's line ends read once for the run; left out, they are read for the file.
    std::optional<bool> newLineEnds;
};

// The template compiled for output, ready to be applied to one document after another.
std::unique_ptr<XSLProcess> compileOutputTemplate(const Template &template_, const QString &ApplicationFolder,
                                                  const QString &ProjectName);

// Applies template to document and writes the result to outputPath. qualifiedTableName feeds
// the referential-integrity tag. A file name the file system cannot take gives a message and
// no file; the run then goes on.
void KavoGenGenerateOutput(const QString &qualifiedTableName, const Template &template_, AutoRunItems &autoRunItems,
                           const QString &ApplicationFolder, const QString &ProjectName, const QString &OutputPath,
                           const QString &Document, const OutputPreparation &prepared = {});

// Replaces every referential-integrity tag by the table's block.
void KavoGenPostProcess(const QString &ProjectName, const QString &qualifiedTableName, QString &Text);
// LF line ends when the project's "LineDelimiter" is "New Line", else CR LF.
QString ApplyLineLineDelimiter(const QString &Text, const QString &ProjectName);
// Whether the project's "LineDelimiter" is "New Line".
bool ProjectUsesNewLineEnds(const QString &ProjectName);

// Output names: tableName is the name as tblSelectedTable stores it. A name whose expansion
// does not end (a property that holds itself) or grows beyond any path the file system takes
// fails with EndlessOutputNameMessage and the name as written.
// names: the project's object names read once, for a caller naming many objects' files.
QString ExpandTableFileNameMacros(const QString &Name, const QString &tableName, const QString &ProjectName,
                                  const DistinctObjectNames *names = nullptr);
QString ExpandGlobalFileNameMacros(const QString &Name, const QString &ProjectName);
// The text from the first "{$" through the first "}" after it; empty text when there is none.
QString FindMacroToken(const QString &Text);
QString ExpandTableMacro(const QString &Token, const QString &tableName, const QString &ProjectName,
                         const DistinctObjectNames *names = nullptr);
QString ExpandGlobalMacro(const QString &Token, const QString &ProjectName);
QString ExpandPropertyMacro(const QString &Token, bool &Invalid, const QString &ProjectName);

inline const QString AutorunTag = QStringLiteral("{$Autorun}");
inline const QString InvalidMacroMessage = QStringLiteral("Invalid Macro ");
inline const QString InvalidFileNameMessage = QStringLiteral("Invalid file name - ");
inline const QString EndlessOutputNameMessage =
    QStringLiteral("The output file name's macros do not expand to a name: a property it uses holds itself, or "
                   "the name grows beyond any path the file system takes. Output file name: ");
inline const QString ChangeFileDetailsMessage = QStringLiteral("Please change the details for this file");
