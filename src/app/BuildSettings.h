#pragma once
// The maker's addresses, fixed when the program is built (cmake -DMORLAVINTEX_SITE_HOST=... and
// the like). Every one is empty unless the build names it; an empty value switches its feature
// off: no banner request, no link buttons, no credits, no crash mail (the report is offered as
// a file instead).
#include <string>

struct BuildSettings {
    std::string siteHost;            // the web site: banner, home page and download page
    std::string feedbackAddress;     // mail address behind the About box's feedback button
    std::string crashReportAddress;  // one or more mail addresses separated by ";"
    std::string credits;             // the About box's credits text

    // The values this program was built with.
    static const BuildSettings& Program();
};
