// Fuzz target: any stylesheet applied to any document (the two divided by a line "====").
#include "platform/com/ComError.h"
#include "platform/com/WorkCheckpoint.h"
#include "platform/xml/Document.h"
#include "platform/xml/Stylesheet.h"
#include "tests/fuzz/FuzzTargets.h"

namespace fuzz {

void stylesheet(const uint8_t *data, size_t size)
{
    int passes = 0;
    const checkpoint::ScopedHook budget([&] { return ++passes > stepBudget; });
    const QByteArray input = bytes(data, size);
    const qsizetype divider = input.indexOf("\n====\n");
    const QString sheetText = QString::fromUtf8(divider < 0 ? input : input.left(divider));
    const QString documentText = QString::fromUtf8(divider < 0 ? QByteArray("<Body/>") : input.mid(divider + 6));
    xml::Document sheet;
    xml::Document document;
    sheet.loadXml(sheetText);
    document.loadXml(documentText);
    try {
        const xml::Stylesheet compiled(sheet);
        compiled.transform(document);
    } catch (const ComError &) {
        // A refused stylesheet is an answer the transform may give; only crashes count.
    }
}

} // namespace fuzz
