// The readable weapon list through sbtool's compiler. A text that compiles must come back
// through the decompiler to the same bytes, as the compiler promises.
#include "tools/weptext.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<uint8_t> compiled;
    std::string error;
    if (!compileWeaponText(text, &compiled, &error))
        return 0;
    std::vector<uint8_t> again;
    if (!compileWeaponText(decompileWeaponFile(compiled), &again, &error) || again != compiled) {
        std::fprintf(stderr, "the decompiled text does not compile to the same file: %s\n",
                     error.c_str());
        std::abort();
    }
    return 0;
}
