#pragma once
// The months' English abbreviations, January first: news articles' dates and the log's time
// stamps use them whatever the locale. Each views a string literal, so its data() is a C string.
// Any thread.
#include <array>
#include <string_view>

inline constexpr std::array<std::string_view, 12> kMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
