/*
 * Checks that ScramblePassword shifts each byte so that UnscramblePassword gives back all 256
 * values in order, that an empty password stays empty, and that CanScramblePassword refuses
 * exactly three single bytes and any password that holds one of them.
 */
#include <gtest/gtest.h>

#include "store/PasswordScramble.h"

TEST(PasswordScramble, ShiftsEveryByteAndBack) {
    std::string everyByte;
    for (int b = 0; b < 256; ++b) everyByte += static_cast<char>(b);
    const std::string scrambled = ScramblePassword(everyByte);
    ASSERT_EQ(scrambled.size(), 256u);
    EXPECT_NE(scrambled, everyByte);
    EXPECT_EQ(UnscramblePassword(scrambled), everyByte);
    EXPECT_EQ(ScramblePassword("abc"), "QRS");  // 0x61 + 0xF0 = 0x51 (mod 256)
    EXPECT_EQ(ScramblePassword(""), "");
}

TEST(PasswordScramble, OnlyThreeControlCharactersCannotBeKept) {
    for (int b = 0; b < 256; ++b) {
        const std::string password(1, static_cast<char>(b));
        // Each of the other bytes, tried alone, must pass; the last check shows that one refused
        // byte inside a longer password fails the whole password.
        const bool refused = b == 0x10 || b == 0x1A || b == 0x1D;
        EXPECT_EQ(CanScramblePassword(password), !refused) << "byte " << b;
    }
    EXPECT_TRUE(CanScramblePassword("correct horse battery staple ~!@#$%^&*()_+{}|:\"<>?[];',./`=-"));
    EXPECT_TRUE(CanScramblePassword("pässwörd€日本"));
    EXPECT_FALSE(CanScramblePassword("ok\x1A" "ok"));
}
