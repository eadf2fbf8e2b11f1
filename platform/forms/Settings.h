// The per-user settings store: organisation "VorozezAzod", application "Kavogen",
// keys in group "Kavogen". Tests point QSettings at a temporary folder.
#pragma once

#include <QString>

QString GetSetting(const QString &key, const QString &defaultValue = QString());
void SaveSetting(const QString &key, const QString &value);
void DeleteSetting(const QString &key);
bool HasSetting(const QString &key);
