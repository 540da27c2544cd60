#pragma once
// The host names the news-server detection tries, in order: the typed name, "news", "nntp",
// then for each gateway's name the names "news" and "nntp" under each of its parent domains.
#include <string>
#include <vector>

// For a gateway named gw.dsl.example.net: news.dsl.example.net, nntp.dsl.example.net,
// news.example.net, nntp.example.net. A parent domain counts only while it has two labels or
// more and is not a public suffix (co.uk, blogspot.com), so that a guess never leaves the
// provider's own domain: gw.isp.co.uk gives news.isp.co.uk and nntp.isp.co.uk, never
// news.co.uk. A name that is not a plain host name gives nothing.
std::vector<std::string> GatewayCandidates(const std::string& gatewayName);

// The fixed start of the list: the typed name (when not empty), "news", "nntp".
std::vector<std::string> FirstCandidates(const std::string& typedHost);
