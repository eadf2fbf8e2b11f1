// Fuzz target: any connection string read, written back and read again.
#include "platform/ado/ConnectionString.h"
#include "tests/fuzz/FuzzTargets.h"

namespace fuzz {

void connectionString(const uint8_t *data, size_t size)
{
    const ado::ConnectionString read(QString::fromUtf8(bytes(data, size)));
    const QString written = read.toString();
    const ado::ConnectionString again(written);
    if (again.pairs() != read.pairs())
        throw FuzzFailure("a written connection string reads back different: " + written.toStdString());
    if (again.toString() != written)
        throw FuzzFailure("a connection string is written differently the second time: " + written.toStdString());
}

} // namespace fuzz
