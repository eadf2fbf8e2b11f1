// What a generation run needs of the window it runs in: the cancel box it reads at its
// checkpoints (and ticks when the user cancels at the overwrite question), the place that
// shows the type icon of the file being written, and the question before a file is overwritten.
#pragma once

#include <QString>

// The answer to the overwrite question.
struct OverwriteAnswer
{
    int ReturnCode = 0;      // 6 Yes, 7 No, 2 Cancel, 0 closed without an answer
    bool ApplyToAll = false; // "Yes to All" or "No to All"
};

class GenerationMonitor
{
public:
    virtual ~GenerationMonitor() = default;
    // The cancel box: 0 unticked, any other value ticked.
    virtual int cancelValue() const = 0;
    virtual void setCancelValue(int value) = 0;
    // Shows the icon of the output file's type (the file need not exist).
    virtual void showFileTypeIcon(const QString &outputFileName) = 0;
    // Asks whether the existing file at path may be overwritten.
    virtual OverwriteAnswer askOverwrite(const QString &path) = 0;
};
