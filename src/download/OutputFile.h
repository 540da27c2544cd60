#pragma once
// A decoded file on disk. The decoders hand it large blocks (one per part), and it writes each
// with as few write calls as the kernel allows. Any failed write, full disk or failed close is
// kept and reported by Close(), so a truncated file is never taken for a finished one.
#include <memory>
#include <string>

#include "download/ByteSink.h"

class OutputFile : public ByteSink {
public:
    // Opens the file a decoder writes to. With claimUnique the name is claimed atomically and
    // may be changed to the first free one (MakeUniqueFileName); otherwise an existing file is
    // truncated and overwritten, but a symbolic link in its place is refused. New files get
    // mode 0644 less the umask, and an overwritten file loses any execute bits: downloaded data
    // is never executable. Returns null on failure, with the reason in error.
    static std::unique_ptr<OutputFile> Open(std::string& path, bool claimUnique, std::string& error);

    ~OutputFile() override;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    bool Write(std::string_view bytes) override;
    bool WriteAt(int64_t offset, std::string_view bytes) override;
    bool Resize(int64_t size) override;
    bool Close() override;
    std::string ErrorText() const override { return error; }

private:
    OutputFile(int fd, std::string path);
    void Fail(const char* what, int errorNumber);
    // Writes at offset, or at the file position when offset is -1.
    bool WriteBytes(int64_t offset, std::string_view bytes);

    int fd;
    std::string path;
    std::string error;
};
