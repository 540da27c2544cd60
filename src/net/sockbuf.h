#pragma once
// The stream buffer under skstream: reads from and writes to one TCP socket, plainly or through
// an established TLS session. One thread uses it (the stream's owner).
//
// Output waits in a 16 KB put area until a flush (sync), which sends every pending byte (looping
// over partial sends) and then drops every received byte that has not been read: a command is
// always written whole before its reply is read, and nothing is pipelined.
// Input is received into a 64 KB get area. Besides the standard character reads (getline works
// as usual), it offers two fast readers that scan the get area with memchr: one line as a view
// into the buffer, and multi-line data into one contiguous LineBlock.
//
// With a ReceiveBudget, each receive asks it first how much it may take, and waits as it says;
// that wait is not the server's, and the time-outs below do not count it.
// Every wait is bounded by SocketTimeout: a plain socket blocks with SO_RCVTIMEO and
// SO_SNDTIMEO, a TLS socket is non-blocking and waits in poll. On top of that a TransferWatch
// ends a reply that hardly moves: a reply line read with ReadLine must be complete after
// SocketTimeout seconds of waiting, and a reply (a body, a listing) must keep up a minimal rate.
// Such an end is a failed read, like a time-out.
#include <cstddef>
#include <functional>
#include <memory>
#include <streambuf>
#include <string_view>

#include "net/LineBlock.h"
#include "net/ReceiveBudget.h"
#include "net/TransferWatch.h"

typedef struct ssl_st SSL;

class sockbuf : public std::streambuf {
public:
    static constexpr size_t kPutSize = 16384;
    static constexpr size_t kGetSize = 65536;

    enum class ReadResult {
        Line,       // a whole line up to its LF
        LastLine,   // the connection ended after these bytes, before any LF
        TooLong,    // the line does not fit: the first bytes that fit are consumed
        Failed,     // end of the connection, time-out or receive error, nothing read
    };
    enum class BlockResult { Complete, Broken, TooLarge, Cancelled };
    // Hears of every run of bytes that a block read takes in (counting, speed limit, pause,
    // stop). Returning false cancels the read.
    using ReceiveObserver = std::function<bool(size_t bytes)>;

    // `socket` is the owning stream's socket field: -1 means the stream is closed.
    explicit sockbuf(const int& socket);
    ~sockbuf() override;
    sockbuf(const sockbuf&) = delete;
    sockbuf& operator=(const sockbuf&) = delete;

    // Every byte goes through this TLS session from now on (null: plain socket calls).
    void SetTls(SSL* session) { io = session; }
    // Every receive takes no more than `limit` allows (null: no limit). The owner keeps it.
    void SetReceiveBudget(ReceiveBudget* limit) { budget = limit; }
    // Drops pending output and unread input.
    void Reset();
    // What is received from now on is a new reply, judged afresh (every flush does this too).
    void StartReply();
    // Sends the pending output and leaves the input alone (unlike a flush): a command sent
    // while an earlier reply is still being read. False when the send fails.
    bool SendOutput();

    // Reads one line the way getline with a buffer of `bufferSize` bytes does: at most
    // bufferSize - 1 characters, the LF removed, the CR kept. The view points into the get area
    // and stays valid until the next read or flush.
    ReadResult ReadLine(std::string_view& line, size_t bufferSize);

    // Reads lines up to the line that starts with "." and CR (not included) into `block`.
    // TooLarge when the data pass `maxBytes`, or the lines pass maxBytes / kLineCost (each line
    // costs offsets besides its bytes, so a body of empty lines must not outgrow the cap);
    // Broken when the connection ends first; Cancelled when `onReceive` (called after each run
    // of bytes taken in) returned false.
    BlockResult ReadBlock(LineBlock& block, size_t maxBytes, const ReceiveObserver& onReceive = {});
    static constexpr size_t kLineCost = 16;
    // A block cap up to this is reserved at once.
    static constexpr size_t kMaxReserve = size_t(256) << 20;

protected:
    int_type overflow(int_type c) override;
    int_type underflow() override;
    int sync() override;

private:
    enum class Fetch {
        Data,      // more bytes arrived
        Ended,     // the peer closed the connection, or a receive error
        TimedOut,  // the time-out, the line's budget, or a reply far too slow
    };
    // Moves unread input to the front of the get area and receives more after it. `forLine`:
    // the rest of a reply line is awaited (its budget applies).
    Fetch Fill(bool forLine = false);
    Fetch Receive(char* data, size_t size, bool forLine, size_t& received);
    Fetch ReceivePlain(char* data, size_t size, bool forLine, size_t& received);
    // Waits for the (TLS) socket to be ready for `events`; false on a time-out or an error.
    bool WaitReceive(short events, bool forLine);
    // False (and logged) when the reply has become far too slow.
    bool StillMoving();
    // Logs a time-out; returns Fetch::TimedOut.
    Fetch TimedOut(bool forLine);
    bool SendAll(const char* data, size_t size);

    const int& socket;
    SSL* io = nullptr;
    ReceiveBudget* budget = nullptr;
    TransferWatch watch;
    // SO_RCVTIMEO of a plain socket as last set, in ms (0: none); -1 until set.
    int64_t receiveTimeoutMs = -1;
    // A line budget within this of the whole time-out keeps the time-out as it is.
    static constexpr int64_t kTimeoutSlackMs = 100;
    std::unique_ptr<char[]> buffer;  // put area, then get area
    char* const putArea;
    char* const getArea;
};
