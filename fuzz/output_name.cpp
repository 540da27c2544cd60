// Names from encoded headers and subjects must stay one file name inside the directory.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "download/OutputName.h"
#include "store/SafeName.h"

// Both naming modes run on the same bytes, as the encoded name and as the subject; an empty path
// means no name was made and is skipped.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    for (bool filenameIsSubject : {false, true}) {
        const std::string path = DecoderOutputName(input, input, "/downloads/", filenameIsSubject);
        if (path.empty()) continue;
        const std::string name = path.substr(std::string_view("/downloads/").size());
        if (!IsPathInside("/downloads", path) || name.find('/') != std::string::npos ||
            name.size() > kMaxFileNameBytes)
            std::abort();
        const std::string next = NextUniqueFileName(path);
        // The 11 is the length of "/downloads/", so the rest is the unique name's own size, held
        // to the same limit as the first name.
        if (next.rfind("/downloads/", 0) != 0 || next.size() - 11 > kMaxFileNameBytes) std::abort();
    }
    return 0;
}
