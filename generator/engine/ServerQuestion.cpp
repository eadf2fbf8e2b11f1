#include "generator/engine/ServerQuestion.h"

#include "generator/core/SessionReadings.h"
#include "platform/ado/Connection.h"
#include "platform/ado/ConnectionString.h"
#include "platform/ado/OdbcHandle.h"
#include "platform/com/ComError.h"
#include "platform/forms/Seams.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// One question's answers, shared by the waiting caller and the threads: a thread the caller has
// stopped waiting for still writes here, and nobody reads it any more.
struct Answers
{
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<ServerAnswer> answers;
    std::vector<bool> answered;
    int open = 0;
};

// An ODBC string with MariaDB's driver told to give up a connect, a read and a write after the
// question's driver timeout: without them a server that accepts the connection and never sends
// its greeting holds the connect with no end. SQLite strings go to no driver.
QString boundedString(const QString &connectionString)
{
    ado::ConnectionString parts(connectionString);
    if (ado::providerKindOf(parts) != ado::ProviderKind::Odbc)
        return connectionString;
    const QString seconds = QString::number(ServerQuestionDriverSeconds);
    for (const char *key : {"CONN_TIMEOUT", "READ_TIMEOUT", "WRITE_TIMEOUT"})
        parts.set(QString::fromLatin1(key), seconds);
    return parts.toString();
}

ServerAnswer askOne(const QString &connectionString)
{
    ServerAnswer answer;
    try {
        ado::Connection connection;
        connection.setConnectionString(boundedString(connectionString));
        // The login timeout bounds PostgreSQL's whole connect, its startup exchange included.
        connection.setConnectionTimeout(ServerQuestionDriverSeconds);
        connection.setCommandTimeout(ServerQuestionDriverSeconds);
        connection.open();
        // The saved queries generated next are split as this session reads them.
        SessionReadings::remember(connectionString, connection);
        answer.name = connection.property(QStringLiteral("DBMS Name")).toString().trimmed();
        connection.close();
        if (answer.name.isEmpty())
            answer.reason = QStringLiteral("the connection does not tell which database it reaches");
    } catch (const ComError &e) {
        SessionReadings::forget(connectionString);
        answer.reason = e.description();
    } catch (const std::exception &e) {
        answer.reason = QString::fromLocal8Bit(e.what());
    }
    return answer;
}

// The question threads still running. When the program ends they are waited for (their drivers
// end them within the driver timeout), so that none is inside a driver while the driver manager's
// environment and the other statics are torn down.
class RunningThreads
{
public:
    ~RunningThreads()
    {
        std::unique_lock lock(m_mutex);
        m_ended.wait_for(lock, std::chrono::seconds(ServerQuestionDriverSeconds + 5), [this] { return m_count == 0; });
    }
    void started()
    {
        const std::lock_guard lock(m_mutex);
        ++m_count;
    }
    void ended()
    {
        const std::lock_guard lock(m_mutex);
        --m_count;
        m_ended.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_ended;
    int m_count = 0;
};

RunningThreads &runningThreads()
{
    // Made after the ODBC environment, so that it is destroyed, and waits, before it.
    ado::odbcEnvironment();
    static RunningThreads threads;
    return threads;
}

void answer(const std::shared_ptr<Answers> &shared, std::size_t index, const ServerAnswer &answer)
{
    const std::lock_guard lock(shared->mutex);
    shared->answers[index] = answer;
    shared->answered[index] = true;
    --shared->open;
    shared->arrived.notify_all();
}

} // namespace

QList<ServerAnswer> askServers(const QStringList &connectionStrings, const ServerQuestionWatch &watch,
                               bool *cancelled)
{
    if (cancelled)
        *cancelled = false;
    const std::size_t count = std::size_t(connectionStrings.size());
    auto shared = std::make_shared<Answers>();
    shared->answers.resize(count);
    shared->answered.resize(count, false);
    shared->open = int(count);

    const QDateTime deadline = seams::clock().now().addSecs(ServerQuestionSeconds);
    for (std::size_t i = 0; i < count; ++i) {
        const QString connectionString = connectionStrings.at(qsizetype(i));
        RunningThreads &running = runningThreads();
        running.started();
        try {
            std::thread([shared, i, connectionString, &running] {
                answer(shared, i, askOne(connectionString));
                running.ended();
            }).detach();
        } catch (const std::system_error &e) {
            running.ended();
            answer(shared, i, {QString(), QStringLiteral("it could not be asked (%1)").arg(QString::fromLocal8Bit(e.what()))});
        }
    }

    // The threads are waited for in short slices so that the window stays alive and Cancel is
    // read; whether the bound has passed is decided by the program's clock.
    QList<int> shownWaiting;
    int shownSeconds = -1;
    bool stopped = false;
    std::unique_lock lock(shared->mutex);
    while (shared->open > 0) {
        shared->arrived.wait_for(lock, std::chrono::milliseconds(100));
        if (shared->open == 0)
            break;
        QList<int> waiting;
        for (std::size_t i = 0; i < count; ++i)
            if (!shared->answered[i])
                waiting << int(i);
        lock.unlock();
        const qint64 msecsLeft = seams::clock().now().msecsTo(deadline);
        const bool timedOut = msecsLeft <= 0;
        const int secondsLeft = timedOut ? 0 : int((msecsLeft + 999) / 1000);
        if (watch.waiting && !timedOut && (waiting != shownWaiting || secondsLeft != shownSeconds)) {
            watch.waiting(waiting, secondsLeft);
            shownWaiting = waiting;
            shownSeconds = secondsLeft;
        }
        stopped = watch.cancelled && watch.cancelled();
        lock.lock();
        if (stopped || timedOut)
            break;
    }

    QList<ServerAnswer> answers;
    const QString late = QStringLiteral("no answer within %1 seconds").arg(ServerQuestionSeconds);
    for (std::size_t i = 0; i < count; ++i)
        answers << (shared->answered[i] ? shared->answers[i] : ServerAnswer{QString(), late});
    if (cancelled)
        *cancelled = stopped;
    return answers;
}
