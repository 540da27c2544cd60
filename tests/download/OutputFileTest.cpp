/*
 * Tests for how OutputFile creates and writes download files: the permission bits of new and
 * overwritten files, write errors that persist until Close, a reported missing directory, and a
 * symbolic link that DecoderState refuses to open through. Each test writes inside the fixture's
 * `dir` and uses a path that no earlier case created.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "DecodeTestSupport.h"
#include "download/OutputFile.h"

namespace {
class OutputFileTest : public DecodeTest {
protected:
    mode_t ModeOf(const std::string& path) {
        struct stat status{};
        EXPECT_EQ(stat(path.c_str(), &status), 0);
        // Keeps only the permission bits (including setuid, setgid and sticky), dropping the
        // file-type bits, so results compare directly with octal modes.
        return status.st_mode & 07777;
    }
};

// Sets the umask while it lives.
class Umask {
public:
    // umask returns the previous mask; it is kept so the destructor can restore it and later tests
    // are unaffected.
    explicit Umask(mode_t mask) : saved(umask(mask)) {}
    ~Umask() { umask(saved); }

private:
    mode_t saved;
};
}  // namespace

TEST_F(OutputFileTest, NewFilesAre0644LessTheUmask) {
    for (mode_t mask : {mode_t(022), mode_t(077), mode_t(0)}) {
        Umask scoped(mask);
        for (bool claimUnique : {false, true}) {
            std::string path = dir + "f" + std::to_string(mask) + (claimUnique ? "u" : "o");
            std::string error;
            auto file = OutputFile::Open(path, claimUnique, error);
            ASSERT_TRUE(file) << error;
            EXPECT_TRUE(file->Write("data"));
            EXPECT_TRUE(file->Close());
            // Worked values: mask 022 gives 0644, mask 077 gives 0600, mask 0 gives 0644, for both
            // claimUnique modes.
            EXPECT_EQ(ModeOf(path), 0644 & ~mask) << path;
            EXPECT_EQ(ReadFile(path), "data");
        }
    }
}

TEST_F(OutputFileTest, AnOverwrittenExecutableLosesItsExecuteBits) {
    const std::string path = dir + "tool";
    ASSERT_TRUE(WriteFile(path, "#!/bin/sh\necho old\n"));
    ASSERT_EQ(chmod(path.c_str(), 0755), 0);
    std::string openedPath = path, error;
    auto file = OutputFile::Open(openedPath, false, error);
    ASSERT_TRUE(file) << error;
    EXPECT_TRUE(file->Write("downloaded"));
    EXPECT_TRUE(file->Close());
    // The 0755 set on the old file must not carry over to the rewritten one.
    EXPECT_EQ(ModeOf(path), mode_t(0644));
    EXPECT_EQ(ReadFile(path), "downloaded");
}

TEST_F(OutputFileTest, AFullDiskIsAFailureThatStays) {
    // /dev/full fails every write with ENOSPC, which gives a real disk-full error without filling
    // a disk.
    std::string path = "/dev/full", error;
    auto file = OutputFile::Open(path, false, error);
    ASSERT_TRUE(file) << error;
    EXPECT_FALSE(file->Write(std::string(100000, 'x')));
    EXPECT_NE(file->ErrorText().find("No space left on device"), std::string::npos) << file->ErrorText();
    // After the first failure, later writes and Close keep reporting failure.
    EXPECT_FALSE(file->Write("more"));
    EXPECT_FALSE(file->Close());
}

TEST_F(OutputFileTest, AMissingDirectoryIsReported) {
    std::string path = dir + "missing/x.bin", error;
    for (bool claimUnique : {false, true}) {
        EXPECT_FALSE(OutputFile::Open(path, claimUnique, error));
        EXPECT_NE(error.find("No such file or directory"), std::string::npos) << error;
    }
}

// A symbolic link planted in the download folder must not redirect an overwrite elsewhere.
TEST_F(OutputFileTest, ASymbolicLinkIsNotFollowed) {
    const std::string outside = temp.root() + "/outside.txt";
    ASSERT_TRUE(WriteFile(outside, "not yours"));
    ASSERT_EQ(symlink(outside.c_str(), (dir + "x.bin").c_str()), 0);

    DecoderState state(MakeSetup());
    state.NameOutput("x.bin");
    // The link is refused: no output is opened, and the file it points to keeps its old contents.
    EXPECT_FALSE(state.OpenOutput("yEnc"));
    EXPECT_EQ(state.status, DecoderStatus::NoOutput);
    EXPECT_NE(state.error.find("symbolic link"), std::string::npos) << state.error;
    EXPECT_EQ(ReadFile(outside), "not yours");
}
