// Message boxes through the presenter seam.
#include "platform/forms/MessageBox.h"

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

namespace {

// A prompt taller than the screen allows (a long list of names) scrolls inside the box, so that
// the box and its buttons stay on the screen.
void fitPromptToScreen(QMessageBox &box)
{
    // QMessageBox gives its text label this object name. If the lookup finds nothing, the function
    // returns and the box keeps its ordinary layout.
    auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    const QScreen *screen = box.screen() ? box.screen() : QGuiApplication::primaryScreen();
    if (!label || !box.layout() || !screen)
        return;
    // Half the usable screen height is the most the prompt may take: with 1000 pixels the limit is
    // 500, so a prompt wanting 400 stays as it is and one wanting 700 scrolls.
    const int limit = screen->availableGeometry().height() / 2;
    if (label->sizeHint().height() <= limit)
        return;
    auto *scroll = new QScrollArea(&box);
    scroll->setObjectName(QStringLiteral("promptScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    // replaceWidget hands back the layout item that held the label, and the caller must delete it.
    // The label itself lives on and goes into the scroll area next, once the layout no longer
    // holds it.
    delete box.layout()->replaceWidget(label, scroll);
    scroll->setWidget(label);
    scroll->setFixedHeight(limit);
    // With the horizontal bar switched off, the area has to be as wide as the label plus the
    // vertical bar, or the ends of long lines could not be reached.
    scroll->setMinimumWidth(label->sizeHint().width() + scroll->verticalScrollBar()->sizeHint().width());
}

class QtMessagePresenter : public MessagePresenter
{
public:
    int present(const QString &prompt, int style, const QString &title) override
    {
        // An empty caption list leaves the standard button texts in place.
        return presentCaptioned(prompt, style, title, QStringList());
    }
    int presentCaptioned(const QString &prompt, int style, const QString &title, const QStringList &captions) override
    {
        QMessageBox box;
        box.setWindowTitle(title.isEmpty() ? QApplication::applicationName() : title);
        // Messages carry names and values from databases and files: they are shown as text, never
        // read as markup.
        box.setTextFormat(Qt::PlainText);
        box.setText(QString(prompt).replace(vbCrLf, vbLf));
        // The style packs three separate fields, each masked out and compared as a whole. A style
        // of 0x134 gives icon 0x30, button set 0x4 and default index 1, which is the second
        // button.
        switch (style & 0x70) {
        case vb::Critical: box.setIcon(QMessageBox::Critical); break;
        case vb::Question: box.setIcon(QMessageBox::Question); break;
        case vb::Exclamation: box.setIcon(QMessageBox::Warning); break;
        case vb::Information: box.setIcon(QMessageBox::Information); break;
        default: break;
        }
        struct Button { QMessageBox::StandardButton button; int result; };
        QList<Button> buttons;
        switch (style & 0x7) {
        case vb::OKCancel: buttons = {{QMessageBox::Ok, vb::OK}, {QMessageBox::Cancel, vb::Cancel}}; break;
        case vb::AbortRetryIgnore:
            buttons = {{QMessageBox::Abort, vb::Abort}, {QMessageBox::Retry, vb::Retry}, {QMessageBox::Ignore, vb::Ignore}};
            break;
        case vb::YesNoCancel:
            buttons = {{QMessageBox::Yes, vb::Yes}, {QMessageBox::No, vb::No}, {QMessageBox::Cancel, vb::Cancel}};
            break;
        case vb::YesNo: buttons = {{QMessageBox::Yes, vb::Yes}, {QMessageBox::No, vb::No}}; break;
        case vb::RetryCancel: buttons = {{QMessageBox::Retry, vb::Retry}, {QMessageBox::Cancel, vb::Cancel}}; break;
        default: buttons = {{QMessageBox::Ok, vb::OK}}; break;
        }
        // Captions are matched to buttons by position, so a list shorter than the button set
        // leaves the remaining buttons with their standard texts.
        for (qsizetype i = 0; i < buttons.size(); ++i) {
            QPushButton *button = box.addButton(buttons[i].button);
            if (i < captions.size())
                button->setText(captions[i]);
        }
        // The field can hold 0 to 3. An index past the last button, such as 2 with two buttons, is
        // ignored and QMessageBox picks the default itself.
        const int defaultIndex = (style & 0x300) >> 8;
        if (defaultIndex < buttons.size())
            box.setDefaultButton(buttons[defaultIndex].button);
        fitPromptToScreen(box);
        const auto clicked = static_cast<QMessageBox::StandardButton>(box.exec());
        for (const Button &b : buttons)
            if (b.button == clicked)
                return b.result;
        // Closed without a button: the platform answers Cancel where there is one.
        for (const Button &b : buttons)
            if (b.result == vb::Cancel)
                return vb::Cancel;
        // The list is never empty, because the default case above fills in OK, so first() is valid
        // here.
        return buttons.first().result;
    }
};

std::shared_ptr<MessagePresenter> &current()
{
    // Created on first use and handed out by reference, so that setMessagePresenter can replace it
    // in place.
    static std::shared_ptr<MessagePresenter> presenter = std::make_shared<QtMessagePresenter>();
    return presenter;
}

} // namespace

std::shared_ptr<MessagePresenter> setMessagePresenter(std::shared_ptr<MessagePresenter> presenter)
{
    auto previous = current();
    // A null presenter becomes a fresh Qt one, so current() never holds null and MsgBox can call
    // through it without a check.
    current() = presenter ? std::move(presenter) : std::make_shared<QtMessagePresenter>();
    return previous;
}

int MsgBox(const QString &prompt, int style, const QString &title)
{
    return current()->present(prompt, style, title);
}

int MsgBox(const QString &prompt, int style, const QString &title, const QStringList &captions)
{
    return current()->presentCaptioned(prompt, style, title, captions);
}

void showErrorBox(const QString &function, const QString &module, const ComError &error)
{
    MsgBox(errorBoxText(function, module, error), vb::Critical);
}
