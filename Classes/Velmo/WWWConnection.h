// The shell's connection delegate for web requests: each transfer of a request's transport becomes a URL
// connection, whose response, body bytes, bytes sent, failure and finish are handed to the transport in the form
// the transport expects (the "Status" line first in the header text, the HTTP error before the response).
#pragma once


// Installs the delegate's operations into the web request transport.
void InstallWWWConnectionOperations();
