// What a generation run needs of the window it runs in: the cancel box it reads at its
// checkpoints (and ticks when the user cancels at the overwrite question), and the place that
// shows the type icon of the file being written.
#pragma once

#include <QString>

class GenerationMonitor
{
public:
    virtual ~GenerationMonitor() = default;
    // The cancel box: 0 unticked, any other value ticked.
    virtual int cancelValue() const = 0;
    virtual void setCancelValue(int value) = 0;
    // Shows the icon of the output file's type (the file need not exist).
    virtual void showFileTypeIcon(const QString &outputFileName) = 0;
};
