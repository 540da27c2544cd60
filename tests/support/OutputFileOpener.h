#pragma once
// For decoder tests and benchmarks: the output callback that opens plain files (OutputFile),
// where the download code would open them through the queue's partial-file records.
#include <memory>
#include <string>

#include "download/ByteSink.h"
#include "download/DecoderState.h"
#include "download/OutputFile.h"

inline OpenCallback OutputFileOpener(bool renameExisting = false) {
    return [renameExisting](std::string& path, std::string& error) -> std::unique_ptr<ByteSink> {
        return OutputFile::Open(path, renameExisting, error);
    };
}
