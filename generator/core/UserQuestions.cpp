// The installed answerer of the questions asked below the windows.
#include "generator/core/UserQuestions.h"

namespace {

// Nobody to ask: every question gets the answer that changes nothing.
int noOneToAsk(const QString &, int style, const QString &)
{
    switch (style & 7) {
    case vb::OKCancel:
    case vb::RetryCancel:
    case vb::YesNoCancel:
        return vb::Cancel;
    case vb::YesNo:
        return vb::No;
    case vb::AbortRetryIgnore:
        return vb::Abort;
    default:
        return vb::OK;
    }
}

UserAnswerer &installed()
{
    static UserAnswerer answerer = noOneToAsk;
    return answerer;
}

} // namespace

UserAnswerer setUserAnswerer(UserAnswerer answerer)
{
    UserAnswerer previous = installed();
    installed() = answerer ? std::move(answerer) : UserAnswerer(noOneToAsk);
    return previous;
}

int askUser(const QString &message, int style, const QString &title)
{
    return installed()(message, style, title);
}
