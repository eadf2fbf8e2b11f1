// Recorders that stand in for the user in tests: scripted message-box answers, file and
// folder picks, started programs and a fixed clock. Each installs itself while alive.
#pragma once

#include "platform/forms/MessageBox.h"
#include "platform/forms/Seams.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <deque>
#include <memory>

struct RecordedMessage
{
    QString prompt;
    int style = 0;
    QString title;
    QStringList captions; // the buttons' own captions, where the box names them
};

// Records every message box; answers from a queue, else with the box's first button.
class ScriptedMessages
{
public:
    ScriptedMessages();
    ~ScriptedMessages();
    void answer(int result) { m_state->answers.push_back(result); }
    const QList<RecordedMessage> &messages() const { return m_state->messages; }
    QString lastPrompt() const { return m_state->messages.isEmpty() ? QString() : m_state->messages.last().prompt; }
    QStringList prompts() const
    {
        QStringList all;
        for (const RecordedMessage &message : m_state->messages)
            all << message.prompt;
        return all;
    }
    void clear() { m_state->messages.clear(); }

    struct State
    {
        std::deque<int> answers;
        QList<RecordedMessage> messages;
    };

private:
    std::shared_ptr<State> m_state = std::make_shared<State>();
    std::shared_ptr<MessagePresenter> m_previous;
};

// Answers file and folder pickers from a queue (empty text = cancelled) and records the captions.
class ScriptedPicker
{
public:
    ScriptedPicker();
    ~ScriptedPicker();
    void answer(const QString &path) { m_state->answers.push_back(path); }
    const QStringList &captions() const { return m_state->captions; }
    // The folder each dialog was asked to start in.
    const QStringList &startFolders() const { return m_state->startFolders; }

    struct State
    {
        std::deque<QString> answers;
        QStringList captions;
        QStringList startFolders;
    };

private:
    std::shared_ptr<State> m_state = std::make_shared<State>();
    std::shared_ptr<FilePicker> m_previous;
};

// Records started programs and opened paths instead of starting them.
class RecordingStarter
{
public:
    RecordingStarter();
    ~RecordingStarter();
    void failNext() { m_state->fail = true; }
    void clear() { m_state->started.clear(); }
    // "program arg1 arg2" per start, "open:path" per open.
    const QStringList &started() const { return m_state->started; }

    struct State
    {
        QStringList started;
        bool fail = false;
    };

private:
    std::shared_ptr<State> m_state = std::make_shared<State>();
    std::shared_ptr<ProgramStarter> m_previous;
};

// A clock that shows a fixed time.
class FixedClock
{
public:
    explicit FixedClock(const QDateTime &now);
    ~FixedClock();

private:
    std::shared_ptr<Clock> m_previous;
};

// Runs modal dialogs through a test function instead of exec().
class ScriptedModal
{
public:
    explicit ScriptedModal(ModalRunner runner);
    ~ScriptedModal();

private:
    ModalRunner m_previous;
};
