#pragma once
// One bound value of a query that is built at run time, kept in an array in parameter order.
#include <cstdint>
#include <string>

namespace sqlite {
struct BindParam {
    enum Type : int32_t { Integer = 1, Text = 2 };
    int32_t type = Integer;
    int64_t value = 0;  // for Integer
    std::string text;   // for Text

    static BindParam Int(int64_t v) { return BindParam{Integer, v, {}}; }
    static BindParam Str(std::string t) { return BindParam{Text, 0, std::move(t)}; }
};
}  // namespace sqlite
