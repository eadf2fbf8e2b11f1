/*
 * Keeps icons in the order added and finds one by key text or by 1-based position.
 */
#include "delvane/diagram/ItemImageList.h"

void ItemImageList::add(const QIcon &icon, const QString &key) { mIcons.emplace_back(key, icon); }

QIcon ItemImageList::icon(const Variant &indexOrKey) const
{
    // A string is taken as a key even when it spells a number; the first match wins, and icons
    // added without a key are passed over.
    if (indexOrKey.isString()) {
        const QString key = indexOrKey.toString();
        for (const auto &[k, i] : mIcons)
            if (!k.isEmpty() && k.compare(key, Qt::CaseInsensitive) == 0)
                return i;
        return {};
    }
    if (indexOrKey.isEmpty() || indexOrKey.isNull() || indexOrKey.isObject())
        return {};
    const qint64 position = indexOrKey.toLongLong();
    return position >= 1 && position <= count() ? mIcons[static_cast<size_t>(position - 1)].second : QIcon();
}
