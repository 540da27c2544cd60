/*
 * Checks how Decoder::Choose picks a decoder for a first part and how failures to create, write or
 * close the output show in the decoder's status and in Finish. Posts in yEnc, UUencode and base64
 * come from the sample encoders and pass through ServerPart, so each decoder sees lines as the
 * download thread gives them. FailingSink takes the place of the output file through the setup's
 * open callback, failing after a byte budget or on close.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DecodeTestSupport.h"
#include "download/Decoder.h"
#include "download/OutputFile.h"

namespace {
// A sink that takes `capacity` bytes and then fails, like a disk that fills up; or whose
// close fails.
class FailingSink : public ByteSink {
public:
    FailingSink(size_t capacity, bool closeFails) : capacity(capacity), closeFails(closeFails) {}
    bool Write(std::string_view bytes) override {
        // Fails when a failure has already happened or the write is larger than what is left;
        // `!(failed = true)` marks the sink failed and returns false in one step, so every later
        // call fails too. With capacity 2000, a 1500-byte write leaves 500, and a following
        // 1500-byte write fails.
        if (failed || bytes.size() > capacity) return !(failed = true);
        capacity -= bytes.size();
        return true;
    }
    // The offset is ignored: positioned writes draw on the same byte budget as plain ones.
    bool WriteAt(int64_t, std::string_view bytes) override { return Write(bytes); }
    bool Resize(int64_t) override { return !failed; }
    // Succeeds only when nothing failed before and closeFails is false; a failing close also marks
    // the sink failed, so ErrorText then reports the injected failure.
    bool Close() override { return !failed && !(failed = closeFails); }
    std::string ErrorText() const override { return failed ? "injected failure" : ""; }

private:
    size_t capacity;
    bool closeFails;
    bool failed = false;
};

class DecoderChoice : public DecodeTest {
protected:
    // Each open gets a fresh sink with the same capacity and close behaviour; the name and error
    // strings handed to the callback are left untouched.
    DecoderSetup FailingSetup(size_t capacity, bool closeFails = false) const {
        DecoderSetup setup = MakeSetup();
        setup.openCallback = [=](std::string&, std::string&) -> std::unique_ptr<ByteSink> {
            return std::make_unique<FailingSink>(capacity, closeFails);
        };
        return setup;
    }

    static std::vector<std::string> YencPost(const std::string& name, const std::string& data) {
        // The size field carries the real data length, so the decoder can check the decoded length
        // against it.
        std::vector<std::string> lines = {"=ybegin line=128 size=" + std::to_string(data.size()) + " name=" + name};
        Append(lines, YencLines(data));
        lines.push_back("=yend");
        return lines;
    }
    static std::vector<std::string> UUPost(const std::string& name, const std::string& data) {
        std::vector<std::string> lines = {"begin 644 " + name};
        Append(lines, UULines(data));
        // A line holding only a backquote is an empty UU line, and "end" then closes the file.
        lines.insert(lines.end(), {"`", "end"});
        return lines;
    }
    static std::vector<std::string> Base64Post(const std::string& name, const std::string& data) {
        // MIME headers naming the file, then the blank line that separates them from the base64
        // body.
        std::vector<std::string> lines = {"Content-Type: application/octet-stream; name=\"" + name + "\"",
                                          "Content-Transfer-Encoding: base64", ""};
        Append(lines, Base64Lines(data));
        return lines;
    }
};
}  // namespace

TEST_F(DecoderChoice, TheFirstDecoderThatRecognisesThePartIsChosen) {
    const std::string data = RandomBytes(2000, 9);
    struct Case {
        std::vector<std::string> lines;
        std::string encoding;  // "" when none may be chosen
    };
    // A yEnc post quoted after a UU begin line is still yEnc: yEnc is tried first.
    std::vector<std::string> both = UUPost("u.bin", data);
    // Both posts end up in one part, the yEnc one after the UU one.
    Append(both, YencPost("y.bin", data));
    const Case cases[] = {
        {YencPost("y.bin", data), "yEnc"},
        {UUPost("u.bin", data), "UUencode"},
        {Base64Post("b.bin", data), "base64"},
        {both, "yEnc"},
        {{"Just some text.", "", "-- ", "signature"}, ""},
    };
    for (const auto& c : cases) {
        // A fresh folder per case, so the file count covers only this case's output.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        auto decoder = Decoder::Choose(ServerPart(c.lines), MakeSetup()).decoder;
        if (c.encoding.empty()) {
            EXPECT_FALSE(decoder);
            EXPECT_TRUE(FileNames().empty());
            continue;
        }
        ASSERT_TRUE(decoder) << c.encoding;
        EXPECT_EQ(decoder->EncodingName(), c.encoding);
        EXPECT_TRUE(decoder->Finish());
        EXPECT_EQ(decoder->Status(), DecoderStatus::Finished);
        EXPECT_EQ(ReadFile(decoder->OutputPath()), data) << c.encoding;
        EXPECT_EQ(FileNames().size(), 1u);
    }
}

TEST_F(DecoderChoice, AFullDiskOnTheFirstPartChoosesNoDecoder) {
    const std::string data = RandomBytes(5000, 2);
    DecoderSetup setup = MakeSetup();
    // Writes to /dev/full fail for lack of space even though opening it succeeds, so the failure
    // shows up when the first part is written, and Choose then gives no decoder.
    setup.openCallback = [](std::string&, std::string& error) -> std::unique_ptr<ByteSink> {
        std::string full = "/dev/full";
        return OutputFile::Open(full, false, error);
    };
    for (const auto& lines : {YencPost("a.bin", data), UUPost("a.bin", data), Base64Post("a.bin", data)})
        EXPECT_FALSE(Decoder::Choose(ServerPart(lines), setup).decoder);
}

TEST_F(DecoderChoice, AWriteFailureOnALaterPartFailsTheFile) {
    // The sample encoder's YencPost (data, name, part size) splits 3000 bytes into two 1500-byte
    // parts.
    const auto parts = ::YencPost(RandomBytes(3000, 4), "a.bin", 1500);
    const std::vector<std::string>& first = parts[0];
    const std::vector<std::string>& second = parts[1];

    // With a budget of 2000, the first part's 1500 bytes fit and leave 500, so writing the second
    // part has to fail.
    auto decoder = Decoder::Choose(ServerPart(first), FailingSetup(2000)).decoder;
    ASSERT_TRUE(decoder);
    EXPECT_EQ(decoder->Status(), DecoderStatus::Decoding);
    EXPECT_FALSE(decoder->DecodePart(ServerPart(second)));
    EXPECT_EQ(decoder->Status(), DecoderStatus::WriteFailed);
    EXPECT_EQ(decoder->ErrorText(), "injected failure");
    // Once a write has failed, Finish cannot succeed and does not clear the failure.
    EXPECT_FALSE(decoder->Finish());
    EXPECT_EQ(decoder->Status(), DecoderStatus::WriteFailed);
}

TEST_F(DecoderChoice, AFailedCloseFailsTheFile) {
    const std::string data = RandomBytes(100, 8);
    for (const auto& lines : {YencPost("a.bin", data), UUPost("a.bin", data), Base64Post("a.bin", data)}) {
        // A 1 MiB budget is far above 100 bytes, so only the close can fail.
        auto decoder = Decoder::Choose(ServerPart(lines), FailingSetup(1 << 20, true)).decoder;
        ASSERT_TRUE(decoder);
        EXPECT_FALSE(decoder->Finish()) << decoder->EncodingName();
        EXPECT_EQ(decoder->Status(), DecoderStatus::WriteFailed);
    }
}

TEST_F(DecoderChoice, AFileThatCannotBeCreatedChoosesNoDecoder) {
    // The "missing/" folder is never made, so opening the output fails.
    DecoderSetup setup = DecoderSetup::ForAttachment("s", dir + "missing/", false, OutputFileOpener());
    EXPECT_FALSE(Decoder::Choose(ServerPart(YencPost("a.bin", "abc")), setup).decoder);
    EXPECT_TRUE(FileNames().empty());
}
