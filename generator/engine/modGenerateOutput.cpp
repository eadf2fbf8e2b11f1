#include "generator/engine/modGenerateOutput.h"

#include "generator/core/DistinctObjectName.h"
#include "generator/core/LineEndFilter.h"
#include "generator/core/ReplaceFilter.h"
#include "generator/core/UILogicLayer.h"
#include "generator/core/UserQuestions.h"
#include "generator/core/modGlobals.h"
#include "generator/core/modKavoGenGeneral.h"
#include "generator/engine/AutoRunItems.h"
#include "generator/engine/KavoGenFiles.h"
#include "generator/engine/OutputFileWriter.h"
#include "generator/engine/Template.h"
#include "generator/engine/XSLProcess.h"
#include "generator/engine/modFolder.h"
#include "generator/engine/modPostProcessing.h"
#include "platform/com/ComError.h"
#include "platform/com/VbConstants.h"

#include <QFileInfo>

#include <exception>

namespace {

const QString kModule = QStringLiteral("KavoGenGeneral.");
// A macro whose value holds macros is expanded in turn. A value that holds its own macro would
// never end (and one that holds it twice doubles the name every round), so the expansion gives
// up after this many tokens or once the name is longer than any path the file system takes.
constexpr int kMaxMacroExpansions = 256;
constexpr qsizetype kMaxExpandedNameLength = 4096;
// How much of the name as written the message shows.
constexpr qsizetype kShownNameLength = 200;

QString text(const Variant &value)
{
    return value.isNull() ? QString() : value.toString();
}

[[noreturn]] void endlessExpansion(const QString &name)
{
    const QString shown = name.size() > kShownNameLength ? name.left(kShownNameLength) + QStringLiteral("...") : name;
    throw ComError(vbErr::InvalidProcedureCall, QStringLiteral("KavoGenGeneral"), EndlessOutputNameMessage + shown);
}

QString expandMacros(const QString &name, const std::function<QString(const QString &)> &expand)
{
    QString out = name;
    for (int round = 0;; ++round) {
        const QString token = FindMacroToken(out);
        if (token.isEmpty())
            return out;
        if (round == kMaxMacroExpansions)
            endlessExpansion(name);
        const QString value = expand(token);
        // Measured before replacing, so that a runaway name is never built.
        const qsizetype grown = out.size() + out.count(token) * (value.size() - token.size());
        if (grown > kMaxExpandedNameLength)
            endlessExpansion(name);
        out.replace(token, value);
    }
}

QString invalidMacro(const QString &token)
{
    askUser(InvalidMacroMessage + token, vb::OKOnly);
    return QString();
}

bool settingIsOne(const QString &value)
{
    bool ok = false;
    const double number = value.trimmed().toDouble(&ok);
    return ok && number == 1.0;
}

// The block of the referential-integrity tag, read when the text holds the tag.
std::function<QString()> refIntegrityBlock(const QString &ProjectName, const QString &qualifiedTableName)
{
    return [=] {
        return withTrail(kModule + QStringLiteral("KavoGenPostProcess"),
                         [&] { return CheckRefIntegrityBS(ProjectName, qualifiedTableName); });
    };
}

} // namespace

QString FindMacroToken(const QString &Text)
{
    const qsizetype start = Text.indexOf(QLatin1String("{$"));
    if (start < 0)
        return QString();
    const qsizetype end = Text.indexOf(QLatin1Char('}'), start);
    return end < 0 ? QString() : Text.mid(start, end - start + 1);
}

QString ExpandPropertyMacro(const QString &Token, bool &Invalid, const QString &ProjectName)
{
    return withTrail(kModule + QStringLiteral("ExpandPropertyMacro"), [&] {
        static const QString head = QStringLiteral("{$PropertyTag(\"");
        static const QString tail = QStringLiteral("\")}");
        if (!Token.startsWith(head) || !Token.endsWith(tail) || Token.length() < head.length() + tail.length()) {
            Invalid = true;
            return QString();
        }
        const QString name = Token.mid(head.length(), Token.length() - head.length() - tail.length());
        // The namespace as an identifier, as the project document gives it: the project file is
        // named after it.
        if (name == QLatin1String("SafeNamespace")) {
            bool invalidName = false;
            const QString value = ExpandPropertyMacro(QStringLiteral("{$PropertyTag(\"Namespace\")}"), invalidName, ProjectName);
            return NamespaceName(value.trimmed().isEmpty() ? ProjectName : value);
        }
        ado::Recordset rs = KavoGenGetRecordSet(
            {QStringLiteral("SELECT * FROM tblProperty LEFT JOIN tblPropertyValue ON tblProperty.Name = "
                            "tblPropertyValue.Name WHERE tblProperty.Name = ? AND (tblPropertyValue.ProjectName = ? OR "
                            "tblPropertyValue.ProjectName IS Null)"),
             {name, ProjectName}});
        return rs.eof() ? QString() : text(rs.field(QStringLiteral("Value")));
    });
}

QString ExpandTableMacro(const QString &Token, const QString &tableName, const QString &ProjectName,
                         const DistinctObjectNames *names)
{
    return withTrail(kModule + QStringLiteral("ExpandTableMacro"), [&] {
        const QString object = GetObjectName(tableName);
        if (Token == QLatin1String("{$TableTag(\"TableName\")}")
            || Token == QLatin1String("{$TableTag(\"CompressedTableName\")}"))
            return CompressedName(object);
        if (Token == QLatin1String("{$TableTag(\"SQLEncodedTableName\")}"))
            return SQLFieldEncode(object);
        if (Token == QLatin1String("{$TableTag(\"UCompressedTableName\")}"))
            return CompressedName(object).toUpper();
        // Named as the object's document names it, so that links between pages find the files.
        if (Token == QLatin1String("{$TableTag(\"SafeTableName\")}"))
            return MakeSafeName(names ? names->of(tableName) : DistinctObjectName(ProjectName, tableName));
        bool invalid = false;
        const QString value = ExpandPropertyMacro(Token, invalid, ProjectName);
        return invalid ? invalidMacro(Token) : value;
    });
}

QString ExpandGlobalMacro(const QString &Token, const QString &ProjectName)
{
    return withTrail(kModule + QStringLiteral("ExpandGlobalMacro"), [&] {
        bool invalid = false;
        const QString value = ExpandPropertyMacro(Token, invalid, ProjectName);
        return invalid ? invalidMacro(Token) : value;
    });
}

QString ExpandTableFileNameMacros(const QString &Name, const QString &tableName, const QString &ProjectName,
                                  const DistinctObjectNames *names)
{
    return withTrail(kModule + QStringLiteral("ExpandTableFileNameMacros"), [&] {
        return expandMacros(Name,
                            [&](const QString &token) { return ExpandTableMacro(token, tableName, ProjectName, names); });
    });
}

QString ExpandGlobalFileNameMacros(const QString &Name, const QString &ProjectName)
{
    return withTrail(kModule + QStringLiteral("ExpandGlobalFileNameMacros"), [&] {
        return expandMacros(Name, [&](const QString &token) { return ExpandGlobalMacro(token, ProjectName); });
    });
}

void KavoGenPostProcess(const QString &ProjectName, const QString &qualifiedTableName, QString &Text)
{
    // The block's errors carry this procedure's name, added where the block is read.
    TextCollector out(Text);
    ReplaceFilter integrity(out, RefIntegrityTag, refIntegrityBlock(ProjectName, qualifiedTableName));
    integrity.write(Text);
    integrity.finish();
    Text = out.take();
}

QString ApplyLineLineDelimiter(const QString &Text, const QString &ProjectName)
{
    return withTrail(kModule + QStringLiteral("ApplyLineLineDelimiter"), [&] {
        return ProjectUsesNewLineEnds(ProjectName) ? ConvertToNewLine(Text) : ConvertToCrLf(Text);
    });
}

bool ProjectUsesNewLineEnds(const QString &ProjectName)
{
    ado::Recordset rs = KavoGenGetRecordSet(
        {QStringLiteral(
             "SELECT Value FROM tblPropertyValue WHERE ProjectName = ? AND Name = 'LineDelimiter' AND ArrayIndex = 0"),
         {ProjectName}});
    return !rs.eof() && text(rs.field(QStringLiteral("Value"))) == QLatin1String("New Line");
}

std::unique_ptr<XSLProcess> compileOutputTemplate(const Template &template_, const QString &ApplicationFolder,
                                                  const QString &ProjectName)
{
    auto process = std::make_unique<XSLProcess>();
    process->setAttributeReference(text(template_.AttributeReference()));
    process->setTemplateFileName(text(template_.TemplateFileName()));
    process->setTPAKCOMName(QString());
    process->setTemplateType(text(template_.TemplateType()));
    process->setTemplateName(text(template_.TemplateName()));
    process->Load(ProjectName, ApplicationFolder);
    process->setXSLTemplateFile(gTemplateDir + QLatin1Char('/') + text(template_.TemplateFileName()));
    return process;
}

void KavoGenGenerateOutput(const QString &qualifiedTableName, const Template &template_, AutoRunItems &autoRunItems,
                           const QString &ApplicationFolder, const QString &ProjectName, const QString &OutputPath,
                           const QString &Document, const OutputPreparation &prepared)
{
    withTrail(kModule + QStringLiteral("KavoGenGenerateOutput"), [&] {
        std::unique_ptr<XSLProcess> own;
        XSLProcess *process = prepared.compiledTemplate;
        if (!process) {
            own = compileOutputTemplate(template_, ApplicationFolder, ProjectName);
            process = own.get();
        }
        if (prepared.parsedDocument)
            process->setXMLSourceDocument(Document, *prepared.parsedDocument);
        else
            process->setXMLSourceText(Document);
        const bool newLineEnds = prepared.newLineEnds ? *prepared.newLineEnds
                                                      : withTrail(kModule + QStringLiteral("ApplyLineLineDelimiter"),
                                                                  [&] { return ProjectUsesNewLineEnds(ProjectName); });

        // The text goes from the transform through the passes to the file as it is made. What
        // stops the file (a name the file system cannot take, a folder that cannot be made) is
        // told only after the template has run, as its errors come first.
        const QFileInfo target(OutputPath);
        const bool validName = IsValidFileName(target.fileName());
        std::exception_ptr folderError;
        if (validName) {
            try {
                if (prepared.batch)
                    prepared.batch->makeFolder(target.absolutePath());
                else
                    CreatePath(target.absolutePath());
            } catch (...) {
                folderError = std::current_exception();
            }
        }
        const bool recycle = settingIsOne(gGenRecycle);
        bool autoRun = false;
        // Runs the template into file: the auto-run tag is taken out (with the line end after it)
        // and noted, the referential-integrity tag replaced, the line ends made the project's.
        const auto generate = [&](TextSink &file) {
            LineEndFilter lineEnds(file, newLineEnds);
            ReplaceFilter integrity(lineEnds, RefIntegrityTag, refIntegrityBlock(ProjectName, qualifiedTableName));
            ReplaceFilter autorunAlone(integrity, AutorunTag);
            ReplaceFilter autorunLine(autorunAlone, AutorunTag + vbCrLf);
            process->ApplyXSLStyleSheet(autorunLine);
            autoRun = autorunLine.found() || autorunAlone.found();
        };

        if (!validName || folderError) {
            TextDiscarder nowhere;
            generate(nowhere);
            if (!validName) {
                askUser(InvalidFileNameMessage + OutputPath + vbCrLf + vbCrLf + ChangeFileDetailsMessage,
                        vb::OKOnly | vb::Information);
                if (prepared.batch)
                    prepared.batch->noteFailure(OutputPath, QStringLiteral("the name is not a valid file name"));
                return;
            }
            // A folder that cannot be made costs the run this file, not the others.
            try {
                std::rethrow_exception(folderError);
            } catch (const ComError &e) {
                if (!prepared.batch)
                    throw;
                prepared.batch->noteFailure(OutputPath, e.description());
                return;
            }
        }
        if (prepared.batch) {
            const std::unique_ptr<OutputFileStream> file = prepared.batch->open(OutputPath, recycle);
            generate(*file);
        } else {
            writeOutputFile(OutputPath, recycle, generate);
        }
        // Recorded only once the file is written; the items run after the run's last batch is in
        // place, so the run never starts a file it did not write.
        if (autoRun)
            autoRunItems.AddNew()->setAutoRunPath(OutputPath);
    });
}
