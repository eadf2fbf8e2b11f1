// A command button that shows a picture of the image list instead of a text caption, with a
// tool tip naming the command. Wide buttons draw a short caption into the picture beside the
// icon; narrow ones show the icon alone.
#pragma once

#include <QPushButton>

class PictureButton : public QPushButton
{
    Q_OBJECT

public:
    PictureButton(const QString &imageKey, const QString &toolTip, QWidget *parent = nullptr);

    QString imageKey() const { return m_imageKey; }
    // The caption drawn into the picture when the button is wide enough (empty: icon alone).
    // Its "&" marks the access key, which works whether the caption shows or not.
    void setPictureCaption(const QString &caption);
    QString pictureCaption() const { return m_caption; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_imageKey;
    QString m_caption;
};
