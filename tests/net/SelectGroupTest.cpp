// The GROUP exchange against the fake news server: the answer, the reply line the caller reads
// its numbers from, and a name that is refused before anything is sent.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/SelectGroup.h"
#include "net/skstream.h"
#include "support/FakeNntpServer.h"

namespace {
class SelectGroupTest : public testing::Test {
protected:
    void Open(skstream& stream) {
        stream.open("127.0.0.1", server.port(), false);
        ASSERT_TRUE(stream.is_open()) << stream.lastError;
        stream.GetLine(1000);  // the greeting
    }
    FakeNntpServer server;
};
}  // namespace

TEST_F(SelectGroupTest, GivesTheReplyLineAndSaysWhetherTheGroupIsSelected) {
    server.AddGroup("alt.test");
    skstream stream;
    Open(stream);
    std::string reply;
    EXPECT_TRUE(SelectGroup(stream, "alt.test", reply, 8192));
    EXPECT_EQ(reply.rfind("211 ", 0), 0u) << reply;
    EXPECT_EQ(reply.back(), '\r');
    EXPECT_FALSE(SelectGroup(stream, "alt.none", reply, 8192));
    EXPECT_EQ(reply, "411 No such group alt.none\r");
    EXPECT_TRUE(SelectGroup(stream, "alt.test"));
}

TEST_F(SelectGroupTest, ANameWithALineBreakSendsNothing) {
    server.AddGroup("alt.test");
    skstream stream;
    Open(stream);
    std::string reply = "left over";
    EXPECT_FALSE(SelectGroup(stream, "alt.test\r\nPOST", reply, 1000));
    EXPECT_EQ(reply, "");
    EXPECT_TRUE(SelectGroup(stream, "alt.test"));  // the session goes on
    stream.close();
    ASSERT_EQ(server.Commands().size(), 1u);
    EXPECT_EQ(server.Commands()[0].front(), "GROUP alt.test");
}
