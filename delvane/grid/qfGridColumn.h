// One column of the library's grid: caption, key, width in twips (whole pixels; 0 hides it),
// cell style, text alignment flags and its list items.
#pragma once

#include "delvane/grid/qfGridComboItems.h"

#include <QString>

#include <memory>

class qfGridColumns;

class qfGridColumn
{
public:
    // Cell styles the grid knows.
    enum Style { StyleText = 0, StyleCombo = 1, StyleCheck = 2, StylePlain = 3, StyleReadOnly = 4 };
    // Text format flags: one line, vertically centred (36), and horizontally centred too (37).
    static constexpr int AlignLeft = 36;
    static constexpr int AlignCentre = 37;

    qfGridComboItems *ComboItems();
    // Present position in the collection, searched at each call; -1 once removed.
    int Index() const;
    QString Key() const { return mKey; }
    void setKey(const QString &v) { mKey = v; }
    float Width() const { return mWidth; }
    // Snapped to whole pixels (half to even), then the grid repaints.
    void setWidth(float twips);
    QString Caption() const { return mCaption; }
    void setCaption(const QString &v) { mCaption = v; }
    int Style() const { return mStyle; }
    void setStyle(int v) { mStyle = v; }
    // A list cell whose value is one of its items: typing completes to the first that matches.
    bool typingPicksItem() const { return mTypingPicksItem; }
    void setTypingPicksItem(bool v) { mTypingPicksItem = v; }
    int Alignment() const { return mAlignment; }
    void setAlignment(int v) { mAlignment = v; }
    qfGridColumns *Parent() const { return mParent; }
    void setParent(qfGridColumns *p) { mParent = p; }

private:
    QString mCaption;
    float mWidth = 0;
    QString mKey;
    int mStyle = StyleText;
    int mAlignment = AlignLeft;
    bool mTypingPicksItem = false;
    qfGridColumns *mParent = nullptr;
    std::unique_ptr<qfGridComboItems> mComboItems;
};
