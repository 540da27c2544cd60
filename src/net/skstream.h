#pragma once
// One NNTP connection: a standard iostream over a TCP socket, plain or TLS. It belongs to one
// thread for its whole life; nothing in it is locked.
//
// Conventions every user follows: a command is written whole and flushed (SendCommand, or the
// output operators followed by "\r" and std::endl); the flush drops every received byte not read
// yet. Reply lines are read with a buffer size chosen by the caller (getline, ReadLine,
// GetLine); the LF is removed and the CR stays. Multi-line data ends at the line that starts
// with "." and CR (ReadBlock).
// Once a read fails (end of connection, time-out, error, over-long line) or a send fails, the
// stream reads and writes nothing more: later reads give an empty line, later commands are
// dropped. A time-out is SocketTimeout seconds without a byte, a reply line (ReadLine, GetLine)
// not complete after SocketTimeout seconds, or a reply far slower than any real server
// (TransferWatch says which).
#include <cstdint>
#include <istream>
#include <memory>
#include <string>
#include <string_view>

#include "net/LineBlock.h"
#include "net/ReceiveBudget.h"
#include "net/sockbuf.h"

class SlotSocket;

class skstream : public std::iostream {
public:
    skstream();
    // Closes the connection (QUIT first when SocketsGracefully is set and the stream is good).
    ~skstream() override;
    skstream(const skstream&) = delete;
    skstream& operator=(const skstream&) = delete;

    // Connects to host:port, with a TLS handshake when useTls is set. Tries every address the
    // name resolves to; the connect and the handshake are bounded by SocketTimeout. The outcome
    // is is_open(); when it is false, lastError says why ("cannot resolve remote host!",
    // "Cannot connect to host!", or the TLS errors, naming a refused certificate's reason; a
    // handshake that failed without a TLS error says whether the peer hung up or timed out).
    // A stream that is open is closed first.
    void open(const std::string& host, uint16_t port, bool useTls);
    bool is_open() const { return m_socket >= 0; }
    // The closing steps: QUIT when graceful and good, then the socket is closed.
    void close();

    // Lets another thread cut this stream's blocking calls short (stop, close). Set it before
    // open; the handle must outlive the stream.
    void SetSlotSocket(SlotSocket* handle) { slotSocket = handle; }
    // Every receive from now on asks `budget` first (the speed limit); the stream keeps it.
    void SetReceiveBudget(std::unique_ptr<ReceiveBudget> budget);

    // Sends `verb`, then a blank and `argument` when the argument is not empty, then CR LF, and
    // flushes. Refuses (sends nothing, returns false) when the verb or the argument holds CR, LF
    // or NUL. False as well when the stream is not good or the send fails (the stream is bad).
    bool SendCommand(std::string_view verb, std::string_view argument = {});
    // Pipelining: sends a command the same way while the reply of an earlier one is still being
    // read. The bytes received and not read yet stay, and the reply being read keeps its time
    // budget; call StartReply when the reading moves on to this command's reply.
    bool SendCommandAhead(std::string_view verb, std::string_view argument = {});
    // What is received from now on is a new reply, judged afresh (as after a flush).
    void StartReply() { buffer.StartReply(); }

    // Reads one line as getline with a buffer of `bufferSize` bytes would; the view is valid
    // until the next read or flush. False when the stream has failed (then `line` is empty, or
    // holds the first bufferSize - 1 characters of an over-long line).
    bool ReadLine(std::string_view& line, size_t bufferSize);
    // The same as a copy; empty when the read failed.
    std::string GetLine(size_t bufferSize);
    // After a ReadLine that failed only because the line did not fit: drops the rest of that
    // line up to its LF and makes the stream readable again, so that the next ReadLine gives
    // the next line. False (the stream stays failed) after any other failure, when the
    // connection ends before the LF, or when more than `maxBytes` would be dropped (a line
    // without end). `dropped` (when given) gets the number of bytes dropped.
    bool SkipOverlongLine(size_t maxBytes = SIZE_MAX, size_t* dropped = nullptr);

    // Reads multi-line data up to the "." line into one contiguous block. Complete, or Broken
    // (end of connection, time-out, error), TooLarge (more than maxBytes) or Cancelled (the
    // observer said stop); the last three leave the stream failed. `onReceive` hears of each
    // run of bytes as it arrives.
    sockbuf::BlockResult ReadBlock(LineBlock& block, size_t maxBytes, const sockbuf::ReceiveObserver& onReceive = {});

    // The text of the last failure of open; empty when nothing failed.
    std::string lastError;

private:
    // Drains the thread's TLS error queue into lastError ("%s: %d: %s " per error) and the log.
    void ReportTlsErrors(const char* prefix);
    // Writes the command line into the output, unsent; false when it is refused or the stream
    // is not good.
    bool WriteCommand(std::string_view verb, std::string_view argument);
    bool ConnectSocket(const std::string& host, uint16_t port);
    bool StartTls(const std::string& host);
    void CloseSocket();
    void FreeTls();

    int m_socket = -1;
    std::unique_ptr<ReceiveBudget> receiveBudget;  // outlives the buffer that uses it
    sockbuf buffer;
    SSL* tls = nullptr;
    SlotSocket* slotSocket = nullptr;
    bool lastLineTooLong = false;  // the last ReadLine failed on an over-long line only
};
