/*
 * Builds the detection's candidate host lists, consulting the public suffix list so that guesses
 * derived from a gateway stay inside one registrable domain.
 */
#include "options/ServerCandidates.h"

#include <libpsl.h>

#include <algorithm>

namespace {
const psl_ctx_t* PublicSuffixes() {
    // Loaded once: the system's latest list when psl_latest finds one, else the list built into
    // libpsl.
    static const psl_ctx_t* const list = [] {
        const psl_ctx_t* latest = psl_latest(nullptr);
        return latest ? latest : psl_builtin();
    }();
    return list;
}

bool IsPlainHostName(const std::string& name) {
    // 253 characters is the longest DNS name; only ASCII letters, digits, hyphens and dots pass.
    return !name.empty() && name.size() <= 253 && name.front() != '.' && name.back() != '.' &&
           std::all_of(name.begin(), name.end(), [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
           });
}

// A domain under which guesses may be made: two labels or more, and not a public suffix. With
// no list at all, nothing is guessed.
bool IsOwnDomain(const std::string& domain) {
    if (std::count(domain.begin(), domain.end(), '.') < 1) return false;
    const psl_ctx_t* list = PublicSuffixes();
    return list && !psl_is_public_suffix(list, domain.c_str());
}
}  // namespace

std::vector<std::string> GatewayCandidates(const std::string& gatewayName) {
    std::vector<std::string> names;
    if (!IsPlainHostName(gatewayName)) return names;
    // Trace for gw.dsl.example.net: the suffixes .dsl.example.net and .example.net each add two
    // names; net has no dot, so the loop breaks there.
    for (size_t dot = gatewayName.find('.', 1); dot != std::string::npos; dot = gatewayName.find('.', dot + 1)) {
        const std::string suffix = gatewayName.substr(dot);  // with its leading dot
        // Breaking rather than skipping means nothing above the first public suffix is ever tried.
        if (!IsOwnDomain(suffix.substr(1))) break;
        names.push_back("news" + suffix);
        names.push_back("nntp" + suffix);
    }
    return names;
}

std::vector<std::string> FirstCandidates(const std::string& typedHost) {
    std::vector<std::string> names;
    if (!typedHost.empty()) names.push_back(typedHost);
    names.push_back("news");
    names.push_back("nntp");
    return names;
}
