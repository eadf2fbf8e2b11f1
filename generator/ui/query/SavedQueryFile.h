// The file through which a stored query's text passes between the repository and the designer.
// It lives in a folder of its own that only the user can enter, is readable by the user alone,
// and is removed when the object goes, whatever happened in between.
#pragma once

#include <QString>
#include <QTemporaryDir>

class SavedQueryFile
{
public:
    inline static const QString FileName = QStringLiteral("Query.dvq");

    // Makes the private folder; raises the file-access error when it cannot be made.
    SavedQueryFile();
    ~SavedQueryFile();
    SavedQueryFile(const SavedQueryFile &) = delete;
    SavedQueryFile &operator=(const SavedQueryFile &) = delete;

    QString path() const { return m_path; }
    // Writes text followed by CR LF into a new file readable and writable by the user alone.
    void write(const QString &text) const;
    // Restricts whatever file another writer left at path() to the user alone.
    void makePrivate() const;
    // Deletes the file when it exists.
    void remove() const;

private:
    QTemporaryDir m_folder;
    QString m_path;
};
