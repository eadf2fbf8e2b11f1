/*
 * Collects the files to start after a run and starts them in order, with every method's body run
 * inside withTrail under its own name.
 */
#include "generator/engine/AutoRunItems.h"

#include "platform/com/ComError.h"
#include "platform/forms/Seams.h"

#include <QFileInfo>

#include <limits>

namespace {
const QString kClass = QStringLiteral("AutoRunItems.");
constexpr long kFileNotFound = 53;
} // namespace

std::shared_ptr<AutoRunItem> AutoRunItems::Item(const Variant &index)
{
    return withTrail(kClass + QStringLiteral("Item"), [&] { return m_items.Item(index); });
}

std::shared_ptr<AutoRunItem> AutoRunItems::AddNew()
{
    return withTrail(kClass + QStringLiteral("AddNew"), [&] {
        // Tested before the increment, so once 32767 items have been added the next call raises
        // Overflow and changes nothing.
        if (m_runningCount == std::numeric_limits<qint16>::max())
            throw ComError::standard(vbErr::Overflow);
        ++m_runningCount;
        auto item = std::make_shared<AutoRunItem>();
        // ClearAll leaves the count alone, so keys are not reused: after two adds and a clear, the
        // next key is "2".
        m_items.Add(item, QString::number(m_runningCount - 1));
        return item;
    });
}

void AutoRunItems::ClearAll()
{
    withTrail(kClass + QStringLiteral("ClearAll"), [&] {
        while (m_items.Count() > 0)
            m_items.Remove(1);
    });
}

void AutoRunItems::RunItems()
{
    withTrail(kClass + QStringLiteral("RunItems"), [&] {
        for (const auto &item : m_items) {
            const QString path = item->AutoRunPath();
            // A folder or an empty path fails here too; files earlier in the list have already
            // been started by then.
            if (!QFileInfo(path).isFile())
                throw ComError(kFileNotFound, QStringLiteral("AutoRunItems"),
                               QStringLiteral("File not found: ") + path);
            if (!seams::programStarter().start(path, {}))
                throw ComError(kFileNotFound, QStringLiteral("AutoRunItems"),
                               QStringLiteral("The program '") + path + QStringLiteral("' could not be started"));
        }
    });
}
