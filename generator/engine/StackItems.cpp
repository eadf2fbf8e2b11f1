// The choose stack of the template compiler.
#include "generator/engine/StackItems.h"

#include "platform/com/ComError.h"

#include <limits>

StackItem *StackItems::top() const
{
    // Positions count from 1, so the item at Count() is the newest. The collection keeps
    // ownership: the bare pointer must not be used after that item is removed.
    return m_items.Count() == 0 ? nullptr : m_items.Item(m_items.Count()).get();
}

bool StackItems::InWhenTag() const
{
    return withTrail(QStringLiteral("StackItems.InWhenTag"), [&] { return top() && top()->InWhenTag(); });
}

void StackItems::setInWhenTag(bool value)
{
    withTrail(QStringLiteral("StackItems.InWhenTag"), [&] {
        if (StackItem *item = top())
            item->setInWhenTag(value);
    });
}

bool StackItems::InOtherwiseTag() const
{
    return withTrail(QStringLiteral("StackItems.InOtherwiseTag"), [&] { return top() && top()->InOtherwiseTag(); });
}

void StackItems::setInOtherwiseTag(bool value)
{
    withTrail(QStringLiteral("StackItems.InOtherwiseTag"), [&] {
        if (StackItem *item = top())
            item->setInOtherwiseTag(value);
    });
}

std::shared_ptr<StackItem> StackItems::Item(const Variant &index)
{
    return withTrail(QStringLiteral("StackItems.Item"), [&] { return m_items.Item(index); });
}

int StackItems::Count() const
{
    return withTrail(QStringLiteral("StackItems.Count"), [&] { return m_items.Count(); });
}

void StackItems::ClearAll()
{
    withTrail(QStringLiteral("StackItems.ClearAll"), [&] {
        // Removing position 1 moves the rest down, so the loop ends with an empty stack. The
        // running count is not reset: after three pushes and a clear, the next key is "3".
        while (m_items.Count() > 0)
            Delete(Variant(1));
    });
}

void StackItems::Push()
{
    // The new item starts with both flags false; the setters then reach it as the top item.
    withTrail(QStringLiteral("StackItems.Push"), [&] { AddNew(); });
}

void StackItems::Pop()
{
    withTrail(QStringLiteral("StackItems.Pop"), [&] {
        if (m_items.Count() > 0)
            Delete(Variant(m_items.Count()));
    });
}

std::shared_ptr<StackItem> StackItems::AddNew()
{
    return withTrail(QStringLiteral("StackItems.AddNew"), [&] {
        // Pop and ClearAll do not lower this count, so it limits additions, not depth: keys run
        // from "0" to "32766" and the next push raises Overflow, before the stack is changed.
        if (m_runningCount == std::numeric_limits<qint16>::max())
            throw ComError::standard(vbErr::Overflow);
        auto item = std::make_shared<StackItem>();
        // Taken from the running count rather than Count(), so a removed item's key is not reused:
        // push, push, pop, push leaves keys "0" and "2".
        const QString key = QString::number(m_runningCount);
        ++m_runningCount;
        m_items.Add(item, key);
        return item;
    });
}

void StackItems::Delete(const Variant &index)
{
    withTrail(QStringLiteral("StackItems.Delete"), [&] { m_items.Remove(index); });
}
