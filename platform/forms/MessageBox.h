// The message-box seam: every message of the system goes through MsgBox, which the program
// shows with QMessageBox and tests answer with a recorder.
#pragma once

#include "platform/com/ComError.h"
#include "platform/com/VbConstants.h"

#include <QString>
#include <QStringList>

#include <memory>

class MessagePresenter
{
public:
    virtual ~MessagePresenter() = default;
    // Shows prompt with the style bits of vb::MsgBoxStyle; returns a vb::MsgBoxResult.
    virtual int present(const QString &prompt, int style, const QString &title) = 0;
    // The same with the buttons captioned in their order by captions (a question whose answers are
    // no yes or no); a presenter that shows no captions answers as present does.
    virtual int presentCaptioned(const QString &prompt, int style, const QString &title,
                                 const QStringList & /*captions*/)
    {
        return present(prompt, style, title);
    }
};

// Installs presenter (nullptr restores the QMessageBox one); returns the previous one.
std::shared_ptr<MessagePresenter> setMessagePresenter(std::shared_ptr<MessagePresenter> presenter);

int MsgBox(const QString &prompt, int style = vb::OKOnly, const QString &title = QString());
// A message box whose buttons (those of style, in their order) read captions; the answer is still
// the vb::MsgBoxResult of the button chosen.
int MsgBox(const QString &prompt, int style, const QString &title, const QStringList &captions);

// The standard "An Error Has Occurred:" box of a window handler.
void showErrorBox(const QString &function, const QString &module, const ComError &error);
