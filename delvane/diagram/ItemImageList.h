// The image list a host gives the diagram pane for the small icons of the table boxes' rows:
// icons in order, each with an optional key. A row names its icon by 1-based position or key.
#pragma once

#include "platform/com/Variant.h"

#include <QIcon>
#include <QObject>
#include <QString>

#include <utility>
#include <vector>

class ItemImageList : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    void add(const QIcon &icon, const QString &key = QString());
    int count() const { return static_cast<int>(mIcons.size()); }
    // The icon at a position or under a key (compared without regard to case); a null icon
    // when the list holds none there.
    QIcon icon(const Variant &indexOrKey) const;

private:
    std::vector<std::pair<QString, QIcon>> mIcons;
};
