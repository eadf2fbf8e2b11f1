/*
 * Turns a run's file count, refusals and notes into the texts shown at its end; addNotGenerated
 * finishes each refusal's wording, and summary joins them as they stand.
 */
#include "generator/engine/RunReport.h"

namespace {

QString filesText(int count)
{
    return count == 1 ? QStringLiteral("1 file written") : QString::number(count) + QStringLiteral(" files written");
}

} // namespace

void RunReport::addNotGenerated(const QString &name, const QString &reason)
{
    QString line = name + QStringLiteral(": ") + reason.trimmed();
    // The reason "no key" becomes "Main.Orders: no key."; one that ends in a full stop gets no
    // second.
    if (!line.endsWith(QLatin1Char('.')))
        line += QLatin1Char('.');
    refusals << line;
}

QString RunReport::summary() const
{
    QStringList paragraphs{filesWritten == 0 ? QStringLiteral("No file was written.") : filesText(filesWritten) + QLatin1Char('.')};
    if (!refusals.isEmpty())
        paragraphs << QStringLiteral("Not generated:") + QLatin1Char('\n') + refusals.join(QLatin1Char('\n'));
    // Each note becomes its own paragraph; an empty list adds none.
    paragraphs << notes;
    return paragraphs.join(QStringLiteral("\n\n"));
}

QString RunReport::partialStatus() const
{
    return QStringLiteral("Code Generation completed: ") + filesText(filesWritten) + QStringLiteral(", ")
           + QString::number(refusals.size()) + QStringLiteral(" not generated.");
}
