/*
 * Tests PendingQuestions, which gives each asker an id and a future answer. The window answers a
 * question by its id, and only once. Close answers every question still open with No and closes
 * any that come later: a question added after Close gets id 0 and a No at once.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "window/PendingQuestions.h"

TEST(PendingQuestionsThreads, WorkersGetTheUsersAnswerOrNoWhenTheWindowCloses) {
    PendingQuestions questions;
    auto answered = questions.Add();
    auto open1 = questions.Add();
    auto open2 = questions.Add();

    // Seeded with Yes, so a No in slots 1 and 2 can only come from Close.
    std::vector<Answer> seen(3, Answer::Yes);
    std::vector<std::thread> workers;
    workers.emplace_back([&] { seen[0] = answered.answer.get(); });
    workers.emplace_back([&] { seen[1] = open1.answer.get(); });
    workers.emplace_back([&] { seen[2] = open2.answer.get(); });

    EXPECT_TRUE(questions.Answer(answered.id, Answer::Yes));
    // The second call returns false and the first answer, Yes, stands.
    EXPECT_FALSE(questions.Answer(answered.id, Answer::No));  // once only
    questions.Close();
    for (auto& worker : workers) worker.join();
    EXPECT_EQ(seen, (std::vector<Answer>{Answer::Yes, Answer::No, Answer::No}));
    // After Close, questions no longer count as open and cannot be answered.
    EXPECT_FALSE(questions.IsOpen(open1.id));
    EXPECT_FALSE(questions.Answer(open1.id, Answer::Yes));
}

TEST(PendingQuestionsThreads, QuestionAfterTheCloseIsAnsweredNoAtOnce) {
    PendingQuestions questions;
    questions.Close();
    auto late = questions.Add();
    // Id 0 marks a question that was never registered.
    EXPECT_EQ(late.id, 0u);
    EXPECT_EQ(late.answer.get(), Answer::No);
}

TEST(PendingQuestionsThreads, ManyThreadsAskWhileTheWindowCloses) {
    PendingQuestions questions;
    std::vector<std::thread> workers;
    std::atomic<int> noes{0};
    for (int i = 0; i < 8; ++i)
        workers.emplace_back([&] {
            for (int j = 0; j < 50; ++j)
                if (questions.Add().answer.get() == Answer::No) ++noes;
        });
    // Close races with the workers' 400 Adds; each one must come back No, whether it was added
    // before or after the close, so that no get() blocks.
    questions.Close();
    for (auto& worker : workers) worker.join();
    // 8 workers times 50 questions gives 400 answers, all No.
    EXPECT_EQ(noes.load(), 8 * 50);
}
