#pragma once
// Start-up of the network layer, called once early by the program (and by test servers):
// ignores SIGPIPE, so that writing to a connection the peer has closed is an error and not the
// end of the process (TLS writes go through the library, which cannot ask for MSG_NOSIGNAL),
// sets the C library's time zone up before threads convert dates, and makes the process's TLS
// context.
void InitNetwork();
