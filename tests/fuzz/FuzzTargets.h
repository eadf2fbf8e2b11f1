// The fuzz targets: each takes any bytes and must end without a crash, a hang or an error other
// than the one its layer reports for bad input. A broken promise (a connection string that reads
// back different, an unexpected exception) is thrown as FuzzFailure.
//
// Every function declared below as `void name(const uint8_t *data, size_t size);` is a target:
// the build makes a libFuzzer program fuzz_<name> of each (KAVO_LIBFUZZER=ON) and scripts/fuzz.sh
// runs them all, from the corpus folder the replay test gives the target (else corpus/<name>).
#pragma once

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <stdexcept>

namespace fuzz {

struct FuzzFailure : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// Script text added as a module whose procedures are then run, with a host object "T".
void scriptEngine(const uint8_t *data, size_t size);
// Template text compiled to a stylesheet and applied to a small project document.
void templateCompiler(const uint8_t *data, size_t size);
// A stylesheet and a document, divided by a line "====", compiled and transformed.
void stylesheet(const uint8_t *data, size_t size);
// A connection string read, written and read again: the same keys and values.
void connectionString(const uint8_t *data, size_t size);
// SQL text read as a statement into a query model, as parameters and as a criteria cell.
void sqlParser(const uint8_t *data, size_t size);
// One criteria cell of the grid, its column's type and grouping chosen by the first byte.
void criteriaParser(const uint8_t *data, size_t size);
// A saved query's text loaded into a designer, saved again and loaded once more.
void savedQuery(const uint8_t *data, size_t size);
// SQL text read as a statement, written, and the written text read and written again: the same
// text both times.
void sqlRoundTrip(const uint8_t *data, size_t size);

// Long runs are cut short as a user's stop would be: the work checkpoint asks to stop after this
// many passes, so endless loops end in their layer's error.
constexpr int stepBudget = 8;

inline QByteArray bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
}

} // namespace fuzz
