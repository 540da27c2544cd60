// NZB files come from anywhere (web sites, mail, dropped files): the reader must take any bytes,
// and nothing it lets through may carry a byte that would split an NNTP command or leave the
// download folder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "net/CommandArgument.h"
#include "nzb/NzbContents.h"
#include "store/SafeName.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const NzbContents contents = NzbContents::Parse(std::string_view(reinterpret_cast<const char*>(data), size));
    for (const Attachment& file : contents.files) {
        if (!IsSingleToken(file.newsgroup) || !IsSafeGroupName(file.newsgroup)) std::abort();
        // A file is queued with all its segments or not at all.
        if (file.partsArray.empty() || file.parts != static_cast<int32_t>(file.partsArray.size())) std::abort();
        for (const MessageVars& part : file.partsArray)
            if (!IsSendableMessageId(part.MessageId)) std::abort();
    }
    return 0;
}
