/*
 * Checks how a decoder picks its output path. The post's name or the subject is cleaned into one
 * file name inside the download folder, and some names are refused. A taken name gets a _N counter
 * until a free name is found, and several threads may claim one name at once. The table tests call
 * the naming functions directly. The fixture tests run a whole single-part yEnc decode into
 * DecodeTest's temporary folder and read back what it wrote.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "DecodeTestSupport.h"
#include "download/Decoder.h"
#include "download/OutputName.h"
#include "download/YencDecoder.h"
#include "store/SafeName.h"

namespace {
class OutputName : public DecodeTest {
protected:
    // Decodes a single-part yEnc post named `name` holding `data`.
    DecoderStatus DecodeNamed(const std::string& name, const std::string& data, OutputNaming naming,
                              std::string* path = nullptr) {
        // The header gives the data's size and the name under test. The trailer has no crc32
        // field, so only the name and the bytes matter here.
        std::vector<std::string> lines = {"=ybegin line=128 size=" + std::to_string(data.size()) + " name=" + name};
        Append(lines, YencLines(data));
        lines.push_back("=yend");
        YencDecoder decoder(MakeSetup(naming));
        decoder.DecodeFirstPart(ServerPart(lines));
        decoder.Finish();
        if (path) *path = decoder.OutputPath();
        return decoder.Status();
    }
};
using OutputNameThreads = OutputName;
}  // namespace

TEST(OutputNames, Table) {
    // 296 'a's plus ".rar" are cut to 251 + 4 = 255 bytes, which the loop checks against
    // kMaxFileNameBytes.
    const std::string longStem(296, 'a');
    std::string longUtf8;
    // 400 bytes of two-byte characters. The expected cut at 250 bytes keeps whole characters, so
    // the name is one byte shorter than the ASCII case, because 251 would split a character.
    for (int i = 0; i < 200; ++i) longUtf8 += "\xc3\xa9";  // 400 bytes of 'é'
    struct Case {
        std::string subject;
        std::string name;
        bool filenameIsSubject;
        std::string expected;  // relative to /dl/; "" when refused
    };
    const Case cases[] = {
        {"s", "a:b?.txt", false, "a_b_.txt"},
        {"s", "\"a.bin\"", false, "a.bin"},
        {"s", "\"\"x\"y\"\"", false, "x_y"},
        {"s", "*<>|\\/.bin", false, "______.bin"},
        {"s", "../../escape.bin", false, "___.._escape.bin"},
        {"s", "\".hidden\"", false, "_hidden"},
        {"s", "my file.zip", false, "my file.zip"},
        {"Re: \"holiday/pic.jpg\" (1/2)", "ignored.bin", true, "Re_ _holiday_pic.jpg_ (1_2)"},
        {"s", longStem + ".rar", false, std::string(251, 'a') + ".rar"},
        {"s", longUtf8 + ".rar", false, longUtf8.substr(0, 250) + ".rar"},
        {"s", "", false, ""},
        {"s", ".", false, ""},
        {"s", "..", false, ""},
        {"s", "\"..\"", false, ""},
        {"s", "tab\there", false, ""},
        {"", "name.bin", true, ""},
    };
    for (const auto& c : cases) {
        const std::string path = DecoderOutputName(c.subject, c.name, "/dl/", c.filenameIsSubject);
        EXPECT_EQ(path, c.expected.empty() ? "" : "/dl/" + c.expected) << c.name;
        if (!path.empty()) {
            EXPECT_TRUE(IsPathInside("/dl", path)) << path;
            // Taking off the 4 bytes of "/dl/" leaves the length of the file name alone.
            EXPECT_LE(path.size() - 4, kMaxFileNameBytes) << c.name;
        }
    }    EXPECT_EQ(DecoderOutputName("s", "a.bin", "", false), "");
}

TEST(OutputNames, NextUniqueName) {
    struct Case {
        std::string path;
        std::string next;
    };
    // A trailing _digits before the last extension is a counter and is raised by one; otherwise _1
    // is added. "x_099" becomes "x_100". "x_" and "_1.bin" have no counter. The dot in "v1.2/"
    // belongs to a folder. Only ".gz" is the extension of "a.tar.gz". A counter too long for any
    // integer still carries. A 255-byte name gives up two stem bytes to fit "_1".
    const Case cases[] = {
        {"/d/x.bin", "/d/x_1.bin"},
        {"/d/x_1.bin", "/d/x_2.bin"},
        {"/d/x_9.bin", "/d/x_10.bin"},
        {"/d/x_099.bin", "/d/x_100.bin"},
        {"/d/my_file.rar", "/d/my_file_1.rar"},
        {"/d/x_1", "/d/x_2"},
        {"/d/x", "/d/x_1"},
        {"/d/x_", "/d/x__1"},
        {"/d/_1.bin", "/d/_1_1.bin"},
        {"/d/v1.2/x", "/d/v1.2/x_1"},
        {"/d/a.tar.gz", "/d/a.tar_1.gz"},
        {"/d/x_99999999999999999999999.bin", "/d/x_100000000000000000000000.bin"},
        {"/d/" + std::string(251, 'a') + ".rar", "/d/" + std::string(249, 'a') + "_1.rar"},
    };
    for (const auto& c : cases) EXPECT_EQ(NextUniqueFileName(c.path), c.next) << c.path;
}

TEST_F(OutputName, RenameExistingFindsTheFirstFreeName) {
    ASSERT_TRUE(WriteFile(dir + "x.bin", "old"));
    ASSERT_TRUE(WriteFile(dir + "x_1.bin", "old 1"));
    std::string path;
    // x.bin and x_1.bin are taken, so the counter goes on to x_2.bin, and neither old file
    // changes.
    EXPECT_EQ(DecodeNamed("x.bin", "new", {.renameExisting = true}, &path), DecoderStatus::Finished);
    EXPECT_EQ(path, dir + "x_2.bin");
    EXPECT_EQ(FileText("x.bin"), "old");
    EXPECT_EQ(FileText("x_1.bin"), "old 1");
    EXPECT_EQ(FileText("x_2.bin"), "new");

    // The first decode finds the name free and keeps it; the second one gets the counter.
    EXPECT_EQ(DecodeNamed("my_file.rar", "a", {.renameExisting = true}), DecoderStatus::Finished);
    EXPECT_EQ(DecodeNamed("my_file.rar", "b", {.renameExisting = true}), DecoderStatus::Finished);
    EXPECT_EQ(FileText("my_file.rar"), "a");
    EXPECT_EQ(FileText("my_file_1.rar"), "b");
}

TEST_F(OutputName, WithoutRenameExistingTheFileIsOverwritten) {
    // The old file is longer than the new data. So if its content is exactly "new", the file was
    // truncated and not written over in place.
    ASSERT_TRUE(WriteFile(dir + "x.bin", "an older and longer file"));
    EXPECT_EQ(DecodeNamed("x.bin", "new", {}), DecoderStatus::Finished);
    EXPECT_EQ(FileNames(), std::vector<std::string>{"x.bin"});
    EXPECT_EQ(FileText("x.bin"), "new");
}

TEST_F(OutputName, SubjectModeNamesTheFileAfterTheSubject) {
    std::string path;
    // The path comes from the subject the fixture sets up, not from x.bin.
    EXPECT_EQ(DecodeNamed("x.bin", "data", {.filenameIsSubject = true}, &path), DecoderStatus::Finished);
    EXPECT_EQ(path, dir + "the subject (1_1)");
}

TEST_F(OutputName, ARefusedNameWritesNothing) {
    // A refused name gives NoOutput, and nothing appears in the folder or in its parent.
    EXPECT_EQ(DecodeNamed("..", "data", {}), DecoderStatus::NoOutput);
    EXPECT_TRUE(FileNames().empty());
    EXPECT_FALSE(std::filesystem::exists(dir + "../data"));
}

TEST_F(OutputNameThreads, ConcurrentClaimsGetDistinctFiles) {
    constexpr int kThreads = 8;
    std::vector<std::string> paths(kThreads, dir + "same.bin");
    std::vector<int> descriptors(kThreads, -1);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&, i] { descriptors[i] = MakeUniqueFileName(paths[i]); });
    for (auto& thread : threads) thread.join();
    for (int fd : descriptors) {
        EXPECT_GE(fd, 0);
        if (fd >= 0) close(fd);
    }
    EXPECT_EQ(std::set<std::string>(paths.begin(), paths.end()).size(), paths.size());
    EXPECT_EQ(FileNames().size(), paths.size());
}

TEST_F(OutputNameThreads, SlotsDecodingTheSameNameGetTheirOwnFiles) {
    constexpr int kSlots = 4;
    std::vector<std::string> data, paths(kSlots);
    // Each slot's data differ, so reading each path back proves that no file got another slot's
    // bytes.
    for (int i = 0; i < kSlots; ++i) data.push_back(RandomBytes(20000 + i, 50 + i));
    std::vector<std::thread> threads;
    for (int i = 0; i < kSlots; ++i)
        threads.emplace_back([&, i] { DecodeNamed("same.bin", data[i], {.renameExisting = true}, &paths[i]); });
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(std::set<std::string>(paths.begin(), paths.end()).size(), paths.size());
    for (int i = 0; i < kSlots; ++i) EXPECT_EQ(ReadFile(paths[i]), data[i]) << paths[i];
}
