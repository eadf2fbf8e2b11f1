// Asks the servers of several connection strings at once what database each of them is, and
// waits for the answers no longer than a bound. A server that accepts the connection and never
// answers (a hung server, a port forwarded to nothing, another product's port) costs the bound
// once, however many strings are asked: each string is asked on a thread of its own, and a
// thread still waiting when the bound passes is left to its driver's own timeouts, its late
// answer dropped.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// How long the whole question may take, connecting, the handshake and the reads included.
constexpr int ServerQuestionSeconds = 15;
// What each driver is told to give up after, so that a thread left waiting ends by itself too.
constexpr int ServerQuestionDriverSeconds = 10;

struct ServerAnswer
{
    // What the server calls itself; empty when it was not reached or did not tell.
    QString name;
    // Why there is no name.
    QString reason;
};

struct ServerQuestionWatch
{
    // Told, about once a second while the question waits, which strings (by index) still have no
    // answer and how many whole seconds the question may still take.
    std::function<void(const QList<int> &waiting, int secondsLeft)> waiting;
    // Read while the question waits: true ends it at once.
    std::function<bool()> cancelled;
};

// The answers in the order of the strings. Ends when every string is answered, when the bound
// (measured by the program's clock) has passed, or when the watch says cancelled (then
// *cancelled is set). Strings asked too late hold the reason that no answer came in time.
QList<ServerAnswer> askServers(const QStringList &connectionStrings, const ServerQuestionWatch &watch,
                               bool *cancelled = nullptr);

