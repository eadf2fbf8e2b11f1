#include "generator/engine/OutputPathCheck.h"

#include "generator/core/modKavoGenGeneral.h"
#include "generator/engine/modGenerateOutput.h"
#include "platform/com/VbConstants.h"

#include <QHash>

namespace {
constexpr qsizetype kMaxNameBytes = 255;
constexpr qsizetype kMaxPathBytes = 4095;

QString shown(const PlannedOutput &output)
{
    return QStringLiteral("Object: ") + output.object + QStringLiteral("  Template: ") + output.templateName;
}

bool tooLong(const QString &path, const QString &deploymentFolder)
{
    if ((deploymentFolder + QLatin1Char('/') + path).toUtf8().size() > kMaxPathBytes)
        return true;
    for (const QString &part : path.split(QLatin1Char('/'))) {
        if (part.toUtf8().size() > kMaxNameBytes)
            return true;
    }
    return false;
}
} // namespace

QString outputPathProblem(const QList<PlannedOutput> &plan, const QString &deploymentFolder)
{
    QHash<QString, const PlannedOutput *> byPath;
    for (const PlannedOutput &output : plan) {
        if (tooLong(output.path, deploymentFolder))
            return OutputNameTooLongMessage + vbCrLf + vbCrLf + shown(output) + vbCrLf + QStringLiteral("File: ")
                   + output.path + vbCrLf + vbCrLf + ChangeFileDetailsMessage;
        const PlannedOutput *&first = byPath[output.path];
        if (first)
            return SameOutputObjectsMessage + vbCrLf + vbCrLf + shown(*first) + vbCrLf + shown(output) + vbCrLf
                   + QStringLiteral("File: ") + output.path + vbCrLf + vbCrLf + DeselectObjectMessage;
        first = &output;
    }
    return QString();
}

QString identifierClash(const QString &object, const QStringList &columns)
{
    QHash<QString, QString> byIdentifier;
    for (const QString &column : columns) {
        const QString identifier = CompressedName(column).toLower();
        const auto first = byIdentifier.constFind(identifier);
        if (first != byIdentifier.constEnd())
            return SameIdentifierColumnsMessage + vbCrLf + vbCrLf + QStringLiteral("Object: ") + object + vbCrLf
                   + QStringLiteral("Column: ") + *first + vbCrLf + QStringLiteral("Column: ") + column + vbCrLf
                   + QStringLiteral("Name: ") + CompressedName(column) + vbCrLf + vbCrLf + RenameColumnMessage;
        byIdentifier.insert(identifier, column);
    }
    return QString();
}
