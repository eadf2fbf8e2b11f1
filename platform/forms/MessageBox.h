// The message-box seam: every message of the system goes through MsgBox, which the program
// shows with QMessageBox and tests answer with a recorder.
#pragma once

#include "platform/com/ComError.h"
#include "platform/com/VbConstants.h"

#include <QString>

#include <memory>

class MessagePresenter
{
public:
    virtual ~MessagePresenter() = default;
    // Shows prompt with the style bits of vb::MsgBoxStyle; returns a vb::MsgBoxResult.
    virtual int present(const QString &prompt, int style, const QString &title) = 0;
};

// Installs presenter (nullptr restores the QMessageBox one); returns the previous one.
std::shared_ptr<MessagePresenter> setMessagePresenter(std::shared_ptr<MessagePresenter> presenter);

int MsgBox(const QString &prompt, int style = vb::OKOnly, const QString &title = QString());

// The standard "An Error Has Occurred:" box of a window handler.
void showErrorBox(const QString &function, const QString &module, const ComError &error);
