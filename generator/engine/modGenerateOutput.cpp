#include "generator/engine/modGenerateOutput.h"

#include "generator/core/DistinctObjectName.h"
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
    withTrail(kModule + QStringLiteral("KavoGenPostProcess"), [&] {
        if (Text.contains(RefIntegrityTag))
            Text.replace(RefIntegrityTag, CheckRefIntegrityBS(ProjectName, qualifiedTableName));
    });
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
        QString output = process->ApplyXSLStyleSheet();
        own.reset();

        const bool autoRun = output.contains(AutorunTag);
        if (autoRun) {
            output.remove(AutorunTag + vbCrLf);
            output.remove(AutorunTag);
        }
        KavoGenPostProcess(ProjectName, qualifiedTableName, output);
        if (prepared.newLineEnds)
            output = *prepared.newLineEnds ? ConvertToNewLine(output) : ConvertToCrLf(output);
        else
            output = ApplyLineLineDelimiter(output, ProjectName);

        const QFileInfo target(OutputPath);
        if (!IsValidFileName(target.fileName())) {
            askUser(InvalidFileNameMessage + OutputPath + vbCrLf + vbCrLf + ChangeFileDetailsMessage,
                   vb::OKOnly | vb::Information);
            if (prepared.batch)
                prepared.batch->noteFailure(OutputPath, QStringLiteral("the name is not a valid file name"));
            return;
        }
        if (prepared.batch) {
            // A folder that cannot be made costs the run this file, not the others.
            try {
                prepared.batch->makeFolder(target.absolutePath());
            } catch (const ComError &e) {
                prepared.batch->noteFailure(OutputPath, e.description());
                return;
            }
        } else {
            CreatePath(target.absolutePath());
        }
        if (prepared.batch)
            prepared.batch->add(OutputPath, output, settingIsOne(gGenRecycle));
        else
            writeOutputFile(OutputPath, output, settingIsOne(gGenRecycle));
        // Recorded only once the file is written; the items run after the run's last batch is in
        // place, so the run never starts a file it did not write.
        if (autoRun)
            autoRunItems.AddNew()->setAutoRunPath(OutputPath);
    });
}
