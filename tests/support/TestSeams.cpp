// Test recorders for the seams.
#include "tests/support/TestSeams.h"

namespace {

// Holds the state jointly with the ScriptedMessages that installed it, so answers queued there are
// seen here and boxes recorded here can be read there.
class Presenter : public MessagePresenter
{
public:
    explicit Presenter(std::shared_ptr<ScriptedMessages::State> s) : m_state(std::move(s)) {}
    int present(const QString &prompt, int style, const QString &title) override
    {
        // A plain box takes the captioned path with no captions, so both kinds land in one list
        // and draw on one answer queue.
        return presentCaptioned(prompt, style, title, QStringList());
    }
    int presentCaptioned(const QString &prompt, int style, const QString &title, const QStringList &captions) override
    {
        // Recorded before an answer is chosen, so scripted and default answers alike leave an
        // entry.
        m_state->messages.append({prompt, style, title, captions});
        if (!m_state->answers.empty()) {
            const int a = m_state->answers.front();
            m_state->answers.pop_front();
            return a;
        }
        // The button set sits in the low three bits; higher bits, such as an icon, must be masked
        // off first or no case would match. A style of 0x24 is thus handled as 4.
        switch (style & 0x7) {
        case vb::AbortRetryIgnore: return vb::Abort;
        case vb::YesNoCancel:
        case vb::YesNo: return vb::Yes;
        case vb::RetryCancel: return vb::Retry;
        default: return vb::OK;
        }
    }

private:
    std::shared_ptr<ScriptedMessages::State> m_state;
};

class Picker : public FilePicker
{
public:
    explicit Picker(std::shared_ptr<ScriptedPicker::State> s) : m_state(std::move(s)) {}
    // Open, save and folder requests share this one queue, so a test must queue its answers in the
    // order the dialogs appear, whatever their kind. With no answer left the pick counts as
    // cancelled.
    QString next(const QString &caption, const QString &dir)
    {
        m_state->captions.append(caption);
        m_state->startFolders.append(dir);
        if (m_state->answers.empty())
            return QString();
        QString a = m_state->answers.front();
        m_state->answers.pop_front();
        return a;
    }
    QString openFile(QWidget *, const QString &caption, const QString &dir, const QString &) override
    {
        return next(caption, dir);
    }
    QString saveFile(QWidget *, const QString &caption, const QString &dir, const QString &) override
    {
        return next(caption, dir);
    }
    QString folder(QWidget *, const QString &caption, const QString &dir) override { return next(caption, dir); }

private:
    std::shared_ptr<ScriptedPicker::State> m_state;
};

class Starter : public ProgramStarter
{
public:
    explicit Starter(std::shared_ptr<RecordingStarter::State> s) : m_state(std::move(s)) {}
    bool start(const QString &program, const QStringList &arguments) override
    {
        // Joined with single spaces, so the argument "a b" reads the same as two arguments "a" and
        // "b".
        m_state->started.append((QStringList{program} + arguments).join(QLatin1Char(' ')));
        // Reading the flag also clears it, so a requested failure hits one call, be it a start or
        // an open, and that call is still recorded.
        return !std::exchange(m_state->fail, false);
    }
    bool open(const QString &path) override
    {
        m_state->started.append(QStringLiteral("open:") + path);
        return !std::exchange(m_state->fail, false);
    }

private:
    std::shared_ptr<RecordingStarter::State> m_state;
};

class StoppedClock : public Clock
{
public:
    explicit StoppedClock(QDateTime t) : m_now(std::move(t)) {}
    QDateTime now() override { return m_now; }

private:
    QDateTime m_now;
};

} // namespace

// m_state is declared before m_previous in the class, so it already exists when the presenter is
// built here; swapping those members would break this.
ScriptedMessages::ScriptedMessages() : m_previous(setMessagePresenter(std::make_shared<Presenter>(m_state))) {}
// Puts back what was installed before, so nested recorders must end in reverse order of creation.
ScriptedMessages::~ScriptedMessages() { setMessagePresenter(m_previous); }

ScriptedPicker::ScriptedPicker() : m_previous(seams::setFilePicker(std::make_shared<Picker>(m_state))) {}
ScriptedPicker::~ScriptedPicker() { seams::setFilePicker(m_previous); }

RecordingStarter::RecordingStarter() : m_previous(seams::setProgramStarter(std::make_shared<Starter>(m_state))) {}
RecordingStarter::~RecordingStarter() { seams::setProgramStarter(m_previous); }

FixedClock::FixedClock(const QDateTime &now) : m_previous(seams::setClock(std::make_shared<StoppedClock>(now))) {}
FixedClock::~FixedClock() { seams::setClock(m_previous); }

// No state is shared here: the test's function itself becomes the runner, and the one it replaces
// is kept for the destructor.
ScriptedModal::ScriptedModal(ModalRunner runner) : m_previous(seams::setModalRunner(std::move(runner))) {}
ScriptedModal::~ScriptedModal() { seams::setModalRunner(m_previous); }
