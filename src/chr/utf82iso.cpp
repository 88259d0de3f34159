// UTF-8 to Windows-1252: the two-byte sequences C2 A0 to C3 BF, which are U+00A0 to U+00FF
// and so the Windows-1252 bytes A0 to FF. Every other sequence has no entry.
#include "chr/tables.h"

namespace chr {

const Utf8Range kUtf82Iso[2] = {
    // lead, continuation bytes, Windows-1252 byte of the first
    {0xC2, 0xA0, 0xBF, 0xA0},
    {0xC3, 0x80, 0xBF, 0xC0},
};

}  // namespace chr
