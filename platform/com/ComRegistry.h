// Maps a ProgID ("qfComCtl.qfSizer" …) to a factory; libraries register their classes
// when loaded, and hosts create objects by ProgID as a COM host would.
#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class ComRegistry
{
public:
    using Factory = std::function<std::unique_ptr<QObject>()>;

    static void registerClass(const QString &progId, Factory factory);
    static void unregisterClass(const QString &progId);
    static bool isRegistered(const QString &progId);
    // Raises 429 "ActiveX component can't create object" for an unknown ProgID.
    static std::unique_ptr<QObject> createObject(const QString &progId);
};

// Registers a class at load time: static ComRegistration reg("Lib.Class", [] { … });
struct ComRegistration
{
    ComRegistration(const QString &progId, ComRegistry::Factory factory)
    {
        ComRegistry::registerClass(progId, std::move(factory));
    }
};
