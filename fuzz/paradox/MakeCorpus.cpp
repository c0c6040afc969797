// Writes the seed corpus of the Paradox fuzz target: small tables written by pxlib, together
// covering every field type, blanks, keys, an empty table, several blocks and both format
// levels pxlib writes. Usage: zz_paradox_make_corpus <folder>
#include "tools/pxwriter/PxTableWriter.h"

#include <cstdio>
#include <string>

using namespace pxwriter;

namespace {

// Takes the options by value, so forcing the block size here leaves the caller's copy as it was. A
// failure is reported on stderr and returned, not thrown.
bool write(const std::string &path, const std::vector<FieldSpec> &fields, const std::vector<Row> &rows,
    TableOptions options)
{
    options.blockSizeKb = 1; // keeps the seeds small
    std::string error;
    if (!PxTableWriter::WriteTable(path, fields, rows, options, &error)) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
        return false;
    }
    return true;
}

} // namespace

// Each result is folded in with &=, which does not short-circuit, so one failed table does not
// stop the later ones from being tried.
int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    bool ok = true;

    const std::vector<FieldSpec> everyType = { { "A", 'A', 8 }, { "D", 'D', 4 }, { "S", 'S', 2 },
        { "I", 'I', 4 }, { "$", '$', 8 }, { "N", 'N', 8 }, { "L", 'L', 1 }, { "M", 'M', 12 },
        { "B", 'B', 10 }, { "F", 'F', 10 }, { "O", 'O', 10 }, { "G", 'G', 10 }, { "T", 'T', 4 },
        { "@", '@', 8 }, { "+", '+', 4 }, { "#", '#', 2 }, { "Y", 'Y', 3 } };
    // Values match the fields by position, 17 to a row. The middle row is blank throughout.
    // INT32_MIN itself is avoided because its stored form, with the sign bit flipped, is all zero
    // bytes, which means blank.
    ok &= write(folder + "/every_type.db", everyType,
        { { Bytes { "Ada" }, int64_t(730000), int64_t(-2), int64_t(-3), 1.5, -2.25, true, Bytes { "memo" },
              Blank {}, Blank {}, Blank {}, Blank {}, int64_t(1000), 63e12, int64_t(1), Bytes { "-1.25" },
              Bytes { "\x01\x02" } },
            Row(everyType.size(), Blank {}),
            { Bytes { "\xE9" }, int64_t(-365), int64_t(32767), int64_t(INT32_MIN + 1), -1e300, 0.0, false,
                Blank {}, Blank {}, Blank {}, Blank {}, Blank {}, int64_t(0), 0.0, int64_t(INT32_MAX),
                Bytes { "0" }, Blank {} } },
        {});

    // A row takes 4 + 30 + 4 = 38 bytes, so 60 rows need 2280 bytes and cannot fit in two 1 KB
    // blocks. The ids ascend without repeats, as the key on the first field needs.
    std::vector<Row> people;
    for (int i = 0; i < 60; ++i)
        people.push_back({ int64_t(i), Bytes { "Person " + std::to_string(i) }, int64_t(700000 + i * 37) });
    TableOptions keyed;
    keyed.keyFields = 1;
    ok &= write(folder + "/keyed_blocks.db", { { "Id", 'I', 4 }, { "Name", 'A', 30 }, { "Born", 'D', 4 } },
        people, keyed);

    ok &= write(folder + "/empty.db", { { "Name", 'A', 10 } }, {}, {});

    TableOptions level5;
    level5.formatLevel = 5;
    level5.codePage = 437;
    // The literal is split after \xE1 because a hex escape would take the following "e" as another
    // digit. "M\x81hle" needs no split, since "h" is not a hex digit.
    ok &= write(folder + "/level5_cp437.db",
        { { "Stra\xE1"
            "e",
              'A', 12 },
            { "Nr", 'S', 2 } },
        { { Bytes { "M\x81hle" }, int64_t(3) }, { Blank {}, Blank {} } }, level5);
    return ok ? 0 : 1;
}
