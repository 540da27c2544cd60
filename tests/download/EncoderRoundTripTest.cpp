// Files encoded by a real encoder (uuenview, Debian package uudeview), posted as news
// articles, must decode to the very same bytes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "DecodeTestSupport.h"
#include "download/Decoder.h"

namespace {
struct Encoding {
    const char* option;  // uuenview's switch
    const char* name;    // the decoder that must take it
};

class EncoderRoundTrip : public DecodeTest {
protected:
    void SetUp() override {
        if (std::system("command -v uuenview >/dev/null 2>&1") != 0)
            GTEST_FAIL() << "uuenview is missing: run scripts/install-deps (package uudeview)";
        // uuenview hands each article it "posts" to $INEWS: this one keeps it as a file.
        posted = temp.root() + "/posted";
        inews = temp.root() + "/inews";
        ASSERT_TRUE(WriteFile(inews, "#!/bin/sh\nn=$(ls \"$POSTED\" | wc -l)\n"
                                     "cat > \"$POSTED/$(printf %03d \"$n\")\"\n"));
        std::filesystem::permissions(inews, std::filesystem::perms::owner_all);
    }

    // Encodes the file into articles of at most `lines` lines (0: one article) and returns
    // their bodies in posting order. A single base64 article is posted as an attachment to a
    // short message, so that its MIME headers are in the body, as a news client posts it.
    std::vector<std::string> Post(const Encoding& encoding, const std::string& file, int lines) {
        std::filesystem::remove_all(posted);
        std::filesystem::create_directories(posted);
        const bool attach = lines == 0 && std::string(encoding.option) == "-b";
        const std::string command = "cd '" + temp.root() + "' && " +
                                    (attach ? "printf 'Subject: here\\n\\nSee attached.\\n' | " : "") +
                                    "POSTED='" + posted + "' INEWS='" + inews + "' uuenview " +
                                    (attach ? "-a " : "") + encoding.option +
                                    (lines ? " -" + std::to_string(lines) : "") + " -p alt.test '" + file +
                                    "' >/dev/null 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(posted)) names.push_back(entry.path());
        std::sort(names.begin(), names.end());
        std::vector<std::string> bodies;
        for (const auto& name : names) {
            const std::string article = ReadFile(name);
            const size_t headerEnd = article.find("\n\n");
            bodies.push_back(headerEnd == std::string::npos ? "" : article.substr(headerEnd + 2));
        }
        return bodies;
    }

    // The body as the server sends it to BODY: dot-stuffed, CR LF.
    static PartLines Received(const std::string& body) {
        std::vector<std::string> lines;
        size_t at = 0;
        while (at < body.size()) {
            const size_t end = body.find('\n', at);
            lines.push_back(body.substr(at, end == std::string::npos ? std::string::npos : end - at));
            at = end == std::string::npos ? body.size() : end + 1;
        }
        return ServerPart(lines);
    }

    std::string posted, inews;
};
}  // namespace

TEST_F(EncoderRoundTrip, DecodesWhatUuenviewWritesByteForByte) {
    const Encoding encodings[] = {{"-y", "yEnc"}, {"-u", "UUencode"}, {"-b", "base64"}};
    const size_t sizes[] = {1, 45 * 200, 57 * 200, 99999, 100000, 100001};
    uint32_t seed = 100;
    for (const auto& encoding : encodings) {
        for (const size_t size : sizes) {
            for (const int lines : {0, 200}) {
                SCOPED_TRACE(std::string(encoding.name) + ", " + std::to_string(size) + " bytes, " +
                             (lines ? "multi-part" : "single part"));
                const std::string data = RandomBytes(size, ++seed);
                ASSERT_TRUE(WriteFile(temp.root() + "/r.bin", data));
                // A base64 file that fits one article is posted whole, with its MIME headers in
                // the article's header, which the body does not carry: post it as an attachment.
                const bool fitsOneBase64Article = std::string(encoding.option) == "-b" && size <= 57 * 200;
                const std::vector<std::string> bodies = Post(encoding, "r.bin", fitsOneBase64Article ? 0 : lines);
                ASSERT_FALSE(bodies.empty());
                if (lines && size > 99000) {
                    EXPECT_GT(bodies.size(), 1u);
                }

                std::filesystem::remove_all(dir);
                std::filesystem::create_directories(dir);
                auto decoder = Decoder::Choose(Received(bodies[0]), MakeSetup()).decoder;
                ASSERT_TRUE(decoder);
                EXPECT_STREQ(decoder->EncodingName(), encoding.name);
                for (size_t part = 1; part < bodies.size(); ++part) EXPECT_TRUE(decoder->DecodePart(Received(bodies[part])));
                EXPECT_TRUE(decoder->Finish());
                EXPECT_EQ(decoder->OutputPath(), dir + "r.bin");
                EXPECT_TRUE(ReadFile(dir + "r.bin") == data) << "decoded file differs";
            }
        }
    }
}
