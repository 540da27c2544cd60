#pragma once
// The questions that worker threads have asked the user and that are not answered yet. A worker
// gets a future; the window answers it when the user has chosen, and closing the window answers
// every open one with No, so that no worker waits for a dialog that will never come. After
// Close, new questions are answered with No at once.
//
// Any thread may call every member.
#include <cstdint>
#include <future>
#include <map>
#include <mutex>

#include "uiport/UiPort.h"

class PendingQuestions {
public:
    struct Ticket {
        uint64_t id = 0;  // 0: already answered (the window is closing)
        std::future<Answer> answer;
    };

    Ticket Add();
    // Answers one question; false when it was answered already (or never asked).
    bool Answer(uint64_t id, ::Answer answer);
    // True while the question still waits for its answer.
    bool IsOpen(uint64_t id) const;
    // Answers every open question with No and every later one at once.
    void Close();

private:
    mutable std::mutex lock;  // a leaf lock
    std::map<uint64_t, std::promise<::Answer>> open;
    uint64_t nextId = 1;
    bool closed = false;
};
