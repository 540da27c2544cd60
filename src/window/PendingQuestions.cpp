/*
 * Pairs each question id with a promise in a map under one mutex. Answer or Close fulfils each
 * promise once and removes it from the map, which makes IsOpen false.
 */
#include "window/PendingQuestions.h"

PendingQuestions::Ticket PendingQuestions::Add() {
    std::promise<::Answer> reply;
    Ticket ticket;
    ticket.answer = reply.get_future();
    std::lock_guard guard(lock);
    if (closed) {
        // After Close, the future is ready with No, and the ticket keeps id 0, which no open
        // question uses because ids start at 1.
        reply.set_value(::Answer::No);
        return ticket;
    }
    ticket.id = nextId++;
    open.emplace(ticket.id, std::move(reply));
    return ticket;
}

bool PendingQuestions::Answer(uint64_t id, ::Answer answer) {
    std::lock_guard guard(lock);
    const auto found = open.find(id);
    if (found == open.end()) return false;
    // The promise is fulfilled before erasing, and a second Answer for the same id finds nothing
    // and returns false.
    found->second.set_value(answer);
    open.erase(found);
    return true;
}

bool PendingQuestions::IsOpen(uint64_t id) const {
    std::lock_guard guard(lock);
    return open.count(id) != 0;
}

void PendingQuestions::Close() {
    std::lock_guard guard(lock);
    closed = true;
    // Every waiting future receives No, and the closed flag makes later Add calls answer at once.
    for (auto& [id, reply] : open) reply.set_value(::Answer::No);
    open.clear();
}
