/*
 * Turns PostArticle's reply into the window's outcome and builds the box text; NotConnected and
 * Cancelled show no box.
 */
#include "dialogs/PostOutcome.h"

#include "dialogs/MessageDialogTexts.h"

PostOutcome PostOutcome::From(const PostReply& posted) {
    return {posted.posted ? Result::Posted : Result::Refused, posted.reply};
}

std::string PostOutcome::MessageText() const {
    switch (result) {
    case Result::Posted: return reply;
    case Result::Refused: return kPostErrorPrefix + reply;
    default: return {};
    }
}
