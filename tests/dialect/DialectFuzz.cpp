// libFuzzer target: each input is a statement text, translated and run on a
// scratch database built from the real schema. A crash, a hang or an
// exception other than a database error is a finding; add the input to
// corpus/ once it is fixed, so the replay test keeps it.

#include "DialectSupport.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static dialecttest::SchemaDatabase* db = new dialecttest::SchemaDatabase; // lives as long as the fuzzer
    dialecttest::tryStatement(db->connection(), QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size)));
    return 0;
}
