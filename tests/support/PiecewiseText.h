// Feeds a text to a stream filter in pieces cut at chosen places, to check that the filter
// hands on exactly what it makes of the whole text wherever the pieces end.
#pragma once

#include "generator/core/TextSink.h"
#include "tests/support/QStringPrinter.h"

#include <QList>

#include <gtest/gtest.h>

#include <memory>

namespace piecewise {

// What the sink chain make(out) hands to out when text comes cut before each of cuts (in
// order). Each piece is a copy that is gone once written, as a transform's pieces are.
template<class Make>
QString streamed(const QString &text, const QList<qsizetype> &cuts, Make &&make)
{
    TextCollector out;
    std::unique_ptr<TextSink> chain = make(out);
    qsizetype from = 0;
    for (const qsizetype cut : cuts) {
        const QString piece = text.mid(from, cut - from);
        chain->write(piece);
        from = cut;
    }
    chain->write(text.mid(from));
    chain->finish();
    return out.take();
}

// The text cut in two at every place, and cut into single characters, gives expected.
template<class Make>
void expectSameWhereverCut(const QString &text, const QString &expected, Make &&make)
{
    SCOPED_TRACE(text.toStdString());
    QList<qsizetype> every;
    for (qsizetype cut = 1; cut < text.size(); ++cut) {
        EXPECT_EQ(streamed(text, {cut}, make), expected) << "cut at " << cut;
        every.append(cut);
    }
    EXPECT_EQ(streamed(text, every, make), expected) << "one character a piece";
}

// A sink chain of one filter of type Filter, made with args after the next sink.
template<class Filter, class... Args>
auto oneFilter(Args... args)
{
    return [=](TextSink &out) -> std::unique_ptr<TextSink> { return std::make_unique<Filter>(out, args...); };
}

} // namespace piecewise
