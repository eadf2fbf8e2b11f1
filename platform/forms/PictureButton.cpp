// Picture buttons.
#include "platform/forms/PictureButton.h"

#include "platform/forms/ImageList.h"

#include <QKeySequence>
#include <QRegularExpression>
#include <QStyleOptionButton>
#include <QStylePainter>

// Shows an icon and decides at each paint whether a caption fits beside it. The caption is kept
// apart from QPushButton's own text, so setPictureCaption has to set the shortcut itself, and
// paintEvent puts the caption only into a temporary style option.
PictureButton::PictureButton(const QString &imageKey, const QString &toolTip, QWidget *parent)
    : QPushButton(parent), m_imageKey(imageKey)
{
    setIcon(ImageList::icon(imageKey));
    setIconSize(QSize(20, 20));
    setToolTip(toolTip);
    setAccessibleName(toolTip);
}

void PictureButton::setPictureCaption(const QString &caption)
{
    m_caption = caption;
    setShortcut(QKeySequence::mnemonic(caption));
    update();
}

void PictureButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    QString shown = m_caption;
    shown.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    // The text is measured without its access-key marks: "&Save && Go" counts as "Save & Go". With
    // a 20 pixel icon and 60 pixels of text, the button must be at least 92 wide.
    const int wanted = iconSize().width() + 12 + fontMetrics().horizontalAdvance(shown);
    if (!m_caption.isEmpty() && width() >= wanted)
        option.text = m_caption;
    painter.drawControl(QStyle::CE_PushButton, option);
}
