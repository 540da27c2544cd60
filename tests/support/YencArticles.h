#pragma once
// The articles of a yEnc post for the FakeNntpServer, with the faults a broken or hostile server
// serves part by part: a part it does not have, a part whose trailer's size or CRC does not
// match its data, a part cut off before its "=yend", bare CRs inside the data lines.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "support/FakeNntpServer.h"

struct YencPartFault {
    bool missing = false;    // the server does not have it (BODY is answered 430)
    bool wrongCrc = false;   // the trailer's pcrc32 is not the data's
    int64_t sizeOff = 0;     // the trailer's size= is off by this many bytes
    bool cutShort = false;   // the last data line and the "=yend" line are not sent
    bool bareCrs = false;    // a bare CR in the middle of every data line (not data: dropped)
};

// Spoils the lines of one part as YencPart writes them (header, part line, data, trailer).
void ApplyYencFault(std::vector<std::string>& lines, const YencPartFault& fault);

// The articles of a yEnc post of `data` named `name` in `group`, partBytes of data per part,
// numbered from firstNumber, with the message ids "<name.N@test>" (N from 1). `faults` is keyed
// by part number; missing parts are left out of the result.
std::vector<FakeArticle> YencPostArticles(const std::string& group, const std::string& name, std::string_view data,
                                          size_t partBytes, int64_t firstNumber,
                                          const std::map<size_t, YencPartFault>& faults = {});

// The message id of part `part` (from 1) of the post named `name`.
std::string YencPartId(const std::string& name, size_t part);
