/*
 * Builds a list item from the given text and key, leaving an Empty one unset, and stores it under
 * that key at the requested position.
 */
#include "delvane/grid/qfGridComboItems.h"

std::shared_ptr<qfGridComboItem> qfGridComboItems::Add(const Variant &Text, const Variant &Key, const Variant &Before,
                                                       const Variant &After)
{
    auto item = std::make_shared<qfGridComboItem>();
    if (!Key.isEmpty())
        item->setKey(Key.toString());
    if (!Text.isEmpty())
        item->setText(Text.toString());
    mItems.Add(item, Key.isEmpty() ? QString() : Key.toString(), Before, After);
    return item;
}
