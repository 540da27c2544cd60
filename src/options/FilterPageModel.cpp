#include "options/FilterPageModel.h"

#include "net/CommandArgument.h"
#include "scan/HeaderFilter.h"
#include "scan/RegExp.h"
#include "store/OptionValues.h"

void FilterPageModel::Load(const OptionValues& values) {
    use = values.m_FilterUse != 0 ? 1 : 0;
    words = values.m_FilterWords;
    include = values.m_FilterInclude != 0 ? kExclude : kInclude;
    regularExpression = values.m_UseRegExpFilter != 0 ? 1 : 0;
}

std::optional<PageRefusal> FilterPageModel::Check() const {
    // Line breaks and NUL bytes are what a one-line text cannot hold.
    if (!IsSafeCommandArgument(words)) return PageRefusal{kFiltersPage, kMultiLineMessage, -1};
    if (!regularExpression) return std::nullopt;
    RegErrorHook = RegexpError;
    // One report at most: the lower-cased form is tried only when the typed one compiles.
    if (!RegCompile(words.c_str()) || !CompileFilterExpression(words)) return PageRefusal{kFiltersPage, "", -1};
    return std::nullopt;
}

// Values that show the same are left alone: workers may be reading them.
void FilterPageModel::Store(OptionValues& values) const {
    FilterPageModel shown;
    shown.Load(values);
    if (shown.use != use) values.m_FilterUse = use;
    if (shown.words != words) values.m_FilterWords = words;
    if (shown.include != include) values.m_FilterInclude = include;
    if (shown.regularExpression != regularExpression) values.m_UseRegExpFilter = regularExpression;
}
