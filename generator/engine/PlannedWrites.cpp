// A run's planned files, each a record of its own in a temporary file.
#include "generator/engine/PlannedWrites.h"

#include "platform/com/ComError.h"

#include <QDataStream>
#include <QIODevice>
#include <QtEndian>

namespace {
constexpr qsizetype kChunk = 64 * 1024;
constexpr qsizetype kLengthBytes = 4;
} // namespace

void PlannedWrites::append(const PlannedWrite &write)
{
    // Room for the length, known only once the fields are written behind it. forEach reads the
    // fields back in this same order.
    QByteArray record(kLengthBytes, '\0');
    {
        QDataStream out(&record, QIODevice::Append);
        out << write.outputName << write.tableName << write.connection << write.templateItem << write.global;
    }
    qToBigEndian(quint32(record.size() - kLengthBytes), record.data());
    m_spool.append(record);
    ++m_count;
}

// Starts from the first record at each call, as its place in the spool is kept in locals. The
// buffer holds a stretch of the spool at a time, not the whole plan.
void PlannedWrites::forEach(const std::function<bool(const PlannedWrite &)> &visit) const
{
    QByteArray buffer;
    qsizetype read = 0; // of the spool, into buffer
    qsizetype at = 0;   // in buffer
    // Makes sure buffer holds `bytes` from at, reading the spool on in chunks.
    const auto hold = [&](qsizetype bytes) {
        if (buffer.size() - at >= bytes)
            return;
        buffer.remove(0, at);
        at = 0;
        // At least a chunk, cut to what the spool still has: with 10 bytes left over and 100
        // needed, the larger of 90 and 65536 is asked for, so that many small records share one
        // read.
        const qsizetype wanted = qMin(qMax(bytes - buffer.size(), kChunk), m_spool.size() - read);
        m_spool.appendPart(buffer, read, wanted);
        read += wanted;
        if (buffer.size() < bytes)
            throw ComError(vbErr::Unspecified, QStringLiteral("Generator"),
                           QStringLiteral("The run's list of planned files ends inside a record"));
    };
    for (qsizetype n = 0; n < m_count; ++n) {
        hold(kLengthBytes);
        const quint32 length = qFromBigEndian<quint32>(buffer.constData() + at);
        at += kLengthBytes;
        hold(qsizetype(length));
        PlannedWrite write;
        // Reads the record in place without copying it, so buffer must not change until the fields
        // are out.
        QDataStream in(QByteArray::fromRawData(buffer.constData() + at, qsizetype(length)));
        in >> write.outputName >> write.tableName >> write.connection >> write.templateItem >> write.global;
        at += qsizetype(length);
        if (!visit(write))
            return;
    }
}
