// One choice of a list column: the text the list shows, a key and a caller's tag (such as a
// function's syntax).
#pragma once

#include <QString>

class qfGridComboItem
{
public:
    QString Text() const { return mText; }
    void setText(const QString &v) { mText = v; }
    QString Key() const { return mKey; }
    void setKey(const QString &v) { mKey = v; }
    QString Tag() const { return mTag; }
    void setTag(const QString &v) { mTag = v; }

private:
    QString mText;
    QString mKey;
    QString mTag;
};
