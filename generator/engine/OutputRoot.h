// The deployment folder of one run, held open from the run's start: folders and files below it
// are made through the open folder, so that a folder the user moves away or removes during the
// run is noticed and never made anew at its old place.
#pragma once

#include <QString>

class OutputRoot
{
public:
    // Opens the folder at path when it exists; one that does not is made by the first
    // makeFolder (a folder the run found in place and then lost is never made again).
    explicit OutputRoot(const QString &path);
    ~OutputRoot();
    OutputRoot(const OutputRoot &) = delete;
    OutputRoot &operator=(const OutputRoot &) = delete;

    const QString &path() const { return m_path; }
    // Why nothing more may be written below the folder (it is no longer the folder the run began
    // with at its path), or the empty text.
    QString problem() const;
    // Whether path lies below the folder (or is the folder).
    bool holds(const QString &path) const;
    // Makes every missing level of folder below the root (the root too, when the run never had
    // one). Raises error 75 with the folder and the reason when it cannot.
    void makeFolder(const QString &folder);
    // An open descriptor of the existing folder below the root (the caller closes it), or -1 with
    // the reason.
    int openFolder(const QString &folder, QString *reason) const;

private:
    // The levels of path below the root, or nothing for the root itself.
    QStringList levelsOf(const QString &path) const;

    QString m_path;
    int m_fd = -1;
    bool m_found = false; // the folder existed when the run began or was made by it
};
