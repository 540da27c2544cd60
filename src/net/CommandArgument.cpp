#include "net/CommandArgument.h"

bool IsSafeCommandArgument(std::string_view argument) {
    return argument.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}
