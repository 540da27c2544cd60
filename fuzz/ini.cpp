// The settings file parser on arbitrary bytes: it must not crash, reading every kind of value
// must be safe, and writing what it parsed must give a file that parses to the same text again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "store/IniFile.h"
#include "store/PlacementCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const IniFile ini = IniFile::Parse(input);
    ini.GetInt("Advanced", "UseThreads", 8);
    ini.GetString("Filter", "Words");
    if (const std::string* letters = ini.Find("Window", "Placement")) DecodePlacement(*letters);
    ParseProfileInt(input);

    const std::string text = ini.Text();
    if (IniFile::Parse(text).Text() != text) std::abort();
    return 0;
}
