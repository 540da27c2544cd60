/*
 * Chooses among the three decoders and wraps each part's decode with the buffering and damage
 * bookkeeping of the shared state.
 */
#include "download/Decoder.h"

#include "download/Base64Decoder.h"
#include "download/UUDecoder.h"
#include "download/YencDecoder.h"
#include "store/Log.h"

// Each candidate gets its own copy of the setup. The first that decodes at least one section and
// has named its output is returned, and each one tried before it is closed with Finish.
Decoder::Choice Decoder::Choose(const PartLines& firstPart, const DecoderSetup& setup) {
    std::unique_ptr<Decoder> candidates[] = {
        std::make_unique<YencDecoder>(setup),
        std::make_unique<UUDecoder>(setup),
        std::make_unique<Base64Decoder>(setup),
    };
    Choice choice;
    for (auto& candidate : candidates) {
        if (candidate->DecodeFirstPart(firstPart) > 0 && !candidate->OutputPath().empty()) {
            choice.decoder = std::move(candidate);
            return choice;
        }
        if (candidate->Status() == DecoderStatus::WriteFailed) choice.writeFailed = true;
        candidate->Finish();
    }
    return choice;
}

int Decoder::DecodeFirstPart(const PartLines& lines) {
    partProblem.clear();
    state.Reserve(lines.TextSize());  // decoded bytes never outnumber the text
    const int sections = FirstPart(lines);
    state.Flush();
    // Sections decoded before an output failure or a write failure still count as not recognised.
    const bool failed = state.status == DecoderStatus::NoOutput || state.status == DecoderStatus::WriteFailed;
    return failed ? 0 : sections;
}

bool Decoder::DecodePart(const PartLines& lines) {
    partProblem.clear();
    state.Reserve(lines.TextSize());
    LaterPart(lines);
    return state.Flush();
}

void Decoder::ReportDamage(std::string problem) {
    // Only the first problem is kept; later ones are dropped without being logged.
    if (!partProblem.empty()) return;
    Log("Damaged part: %s\n", problem.c_str());
    partProblem = std::move(problem);
}

bool Decoder::Finish() {
    if (state.OutputIsOpen()) BeforeClose();
    return state.CloseOutput();
}
