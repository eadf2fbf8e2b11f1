// Fuzz target: any text read as a saved query by a designer without a connection, whole and for
// its parameters only. A text either loads or fails with the load error; what loaded is saved
// again and that text loads into a fresh designer.
#include "delvane/model/dvDelvane.h"
#include "tests/fuzz/FuzzTargets.h"

namespace fuzz {

namespace {

void expectLoadError(const ComError &e, const char *what)
{
    if (e.number() != ErrorLoadingQuery)
        throw FuzzFailure(std::string(what) + " failed with an unexpected error: " + e.description().toStdString());
}

} // namespace

void savedQuery(const uint8_t *data, size_t size)
{
    if (size == 0)
        return;
    // The first byte chooses whether the table boxes' rows are read too.
    const bool entityItems = (data[0] & 1) != 0;
    const QString text = QString::fromUtf8(bytes(data + 1, size - 1));

    dvDelvane parameters;
    parameters.setConnectOnLoad(false);
    QString statement, connection;
    try {
        parameters.LoadQuery(text, true, true, &statement, &connection);
    } catch (const ComError &e) {
        expectLoadError(e, "reading a saved query's parameters");
    }

    dvDelvane designer;
    designer.setConnectOnLoad(false);
    designer.setSaveLoadEntityItems(entityItems);
    try {
        designer.LoadQuery(text, true);
    } catch (const ComError &e) {
        expectLoadError(e, "loading a saved query");
        return;
    }
    QString saved;
    designer.SaveQuery(saved, true);
    dvDelvane again;
    again.setConnectOnLoad(false);
    again.setSaveLoadEntityItems(entityItems);
    try {
        again.LoadQuery(saved, true);
    } catch (const ComError &e) {
        expectLoadError(e, "loading a saved query saved again");
    }
}

} // namespace fuzz
