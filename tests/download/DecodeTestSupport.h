#pragma once
// Helpers for the decoder tests: parts as the download thread gets them, and a fixture with a
// download directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "download/Decoder.h"
#include "download/DecoderState.h"
#include "download/OutputName.h"
#include "download/PartLines.h"
#include "support/OutputFileOpener.h"
#include "support/SampleEncoders.h"
#include "support/TempDataDir.h"

// The lines as a news server sends them (dot-stuffed, CR LF), split again by PartLines as the
// download thread does.
inline PartLines ServerPart(const std::vector<std::string>& lines) {
    PartLines part;
    part.AssignText(ServerText(lines));
    return part;
}

// One first part for a decoder, and what it must give.
struct FirstPartCase {
    const char* what;
    std::vector<std::string> lines;
    int sections;      // what DecodeFirstPart returns
    std::string file;  // the one file it must make in the download directory; "" for none
    std::string bytes;
};

class DecodeTest : public ::testing::Test {
protected:
    // Decodes each case's lines as the first part of a fresh attachment and finishes it.
    template <class DecoderType>
    void ExpectFirstParts(const std::vector<FirstPartCase>& cases) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            std::filesystem::remove_all(dir);
            std::filesystem::create_directories(dir);
            DecoderType decoder(MakeSetup());
            EXPECT_EQ(decoder.DecodeFirstPart(ServerPart(c.lines)), c.sections);
            EXPECT_TRUE(decoder.Finish());
            if (c.file.empty()) {
                EXPECT_TRUE(FileNames().empty());
                continue;
            }
            EXPECT_EQ(FileNames(), std::vector<std::string>{c.file});
            EXPECT_EQ(FileText(c.file), c.bytes);
            EXPECT_EQ(decoder.OutputPath(), dir + c.file);
            EXPECT_EQ(decoder.Status(), DecoderStatus::Finished);
        }
    }

    DecodeTest() : dir(temp.root() + "/downloads/") { std::filesystem::create_directories(dir); }

    DecoderSetup MakeSetup(OutputNaming naming = {}) const {
        return DecoderSetup::ForAttachment("the subject (1/1)", dir, naming.filenameIsSubject,
                                           OutputFileOpener(naming.renameExisting));
    }
    std::string FileText(const std::string& name) const { return ReadFile(dir + name); }
    std::vector<std::string> FileNames() const { return FileNamesIn(dir); }

    TempDataDir temp;
    std::string dir;
};
