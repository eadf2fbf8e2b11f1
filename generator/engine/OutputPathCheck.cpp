/*
 * Finds reasons not to generate before any file is written, and words each as a message for the
 * user; an empty string means no problem was found. The planned paths are walked once to gather
 * hashes and catch a path that is too long, and a second time only if two hashes are equal. Both
 * walks must yield the same outputs in the same order, since the second stops by a count taken in
 * the first. The check for columns that clash as identifiers stands apart and shares no state with
 * this.
 */
#include "generator/engine/OutputPathCheck.h"

#include "generator/core/DistinctCodeNames.h"
#include "generator/core/modKavoGenGeneral.h"
#include "generator/engine/modGenerateOutput.h"
#include "platform/com/VbConstants.h"

#include <QHash>

#include <algorithm>
#include <optional>
#include <vector>

namespace {
// Both limits count UTF-8 bytes, not characters: a name of 128 two-byte letters takes 256 bytes
// and is too long.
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

QString outputPathProblem(const PlannedOutputs &plan, const QString &deploymentFolder)
{
    // The paths are compared by a hash first, which is all that is kept of each; only the files
    // whose hash is shared are compared by their text, in a second pass.
    std::vector<size_t> hashes;
    std::optional<PlannedOutput> tooLongOutput;
    plan([&](const PlannedOutput &output) {
        if (tooLong(output.path, deploymentFolder)) {
            tooLongOutput = output;
            return false;
        }
        hashes.push_back(qHash(output.path));
        return true;
    });
    // Where the first walk stopped at a too long path, this is that output's index, so the second
    // walk ends there too.
    const size_t checked = hashes.size();
    std::sort(hashes.begin(), hashes.end());
    std::vector<size_t> shared;
    // Equal hashes are neighbours after sorting, so 5 5 5 9 gives just 5; the result stays sorted,
    // as the binary search below needs.
    for (size_t i = 1; i < hashes.size(); ++i)
        if (hashes[i] == hashes[i - 1] && (shared.empty() || shared.back() != hashes[i]))
            shared.push_back(hashes[i]);
    // Assigning a new vector frees the memory before the second walk, where clear() would keep the
    // capacity.
    hashes = std::vector<size_t>();
    QString problem;
    if (!shared.empty()) {
        QHash<QString, PlannedOutput> byPath;
        size_t index = 0;
        plan([&](const PlannedOutput &output) {
            if (index++ == checked)
                return false;
            if (!std::binary_search(shared.begin(), shared.end(), qHash(output.path)))
                return true;
            const auto first = byPath.constFind(output.path);
            // Different paths may share a hash, so only equal text counts as a clash.
            if (first == byPath.constEnd()) {
                byPath.insert(output.path, output);
                return true;
            }
            problem = SameOutputObjectsMessage + vbCrLf + vbCrLf + shown(*first) + vbCrLf + shown(output) + vbCrLf
                      + QStringLiteral("File: ") + output.path + vbCrLf + vbCrLf + DeselectObjectMessage;
            return false;
        });
    }
    // A clash among the outputs before the too long one is reported first.
    if (problem.isEmpty() && tooLongOutput)
        problem = OutputNameTooLongMessage + vbCrLf + vbCrLf + shown(*tooLongOutput) + vbCrLf + QStringLiteral("File: ")
                  + tooLongOutput->path + vbCrLf + vbCrLf + ChangeFileDetailsMessage;
    return problem;
}

QString columnNameClash(const QString &connection, const QString &tableName, const QStringList &columns)
{
    const DistinctCodeNames names(columns);
    const auto clash = names.clash();
    if (!clash)
        return QString();
    return QStringLiteral("'") + tableName + QStringLiteral("' of the connection '") + connection
           + QStringLiteral("' is not generated. ") + SameIdentifierColumnsMessage + QStringLiteral(" '") + clash->first
           + QStringLiteral("' and '") + clash->second + QStringLiteral("' (") + CompressedName(names.of(clash->second))
           + QStringLiteral("). ") + RenameColumnMessage;
}
