// The board's HTTP/1.1 server, event-driven (Boost.Beast on Asio): one thread reads and writes
// every connection, so a connection that waits for its bytes holds no thread, and the requests'
// handlers run on a pool of their own. A connection has a deadline for its whole header and one
// for its whole body (not for each read), a bound on the header's bytes and lines, and a place
// among a bounded number of connections, of which one address may hold a few; past any of them it
// is answered at once and closed. Every answer it makes itself is the board's JSON, {"reason": ...}.
#pragma once

#include "server/client_address.h"

#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct HttpLimits {
    double headerSeconds = 10.0;  // the whole header, from the connection's start
    double bodySeconds = 20.0;    // the whole body, from the header's end
    double writeSeconds = 10.0;   // the whole answer
    std::size_t headerBytes = 8192;
    std::size_t headerLines = 64;
    int connections = 4096;          // open at once, in all
    int connectionsPerAddress = 32;  // from one address (a trusted proxy counts in all only)
    int handlerThreads = 16;
    std::vector<AddressRange> trustedProxies;
};

using HttpFields = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
    std::string method;
    std::string path;                  // percent-decoded
    HttpFields params;                 // the query's, decoded
    HttpFields headers;                // names in lower case, in order
    std::vector<std::string> matches;  // the route's groups, the whole path first
    std::string body;
    std::string peer;    // the connection's other end
    std::string client;  // whose request it is (clientAddress)

    bool hasHeader(const std::string& lowerName) const;
    // The first value, or empty.
    std::string header(const std::string& lowerName) const;
    std::size_t headerCount(const std::string& lowerName) const;
    bool hasParam(const std::string& name) const;
    std::string param(const std::string& name) const;
};

struct HttpResponse {
    int status = 200;
    std::string body;
    std::string contentType;
    HttpFields headers;

    // {"reason": reason}, as every refusal of the board.
    void refuse(int refusedStatus, const std::string& reason);
};

// What the server does with a request's head before a byte of its body is read: it reads at most
// bodyLimit bytes, or answers with the refusal (status not 0) at once.
struct HeadDecision {
    std::size_t bodyLimit = 0;
    HttpResponse refusal{0, {}, {}, {}};
};

// Splits a request's target into its decoded path and query parameters; false when the target
// is not one (a bad percent escape, no leading slash).
bool parseTarget(const std::string& target, std::string& path, HttpFields& params);

class HttpServer {
public:
    using Handler = std::function<void(const HttpRequest&, HttpResponse&)>;
    explicit HttpServer(HttpLimits limits);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;
    HttpServer(HttpServer&&) = delete;
    HttpServer& operator=(HttpServer&&) = delete;

    // A route: the method and a regular expression the whole path matches.
    void route(const std::string& method, const std::string& pattern, Handler handler);
    // Every routed request's head before its body is read (on the connections' thread: brief).
    void onHead(std::function<HeadDecision(const HttpRequest&)> decide);
    // A handler that threw: the answer it gets.
    void onError(std::function<void(const HttpRequest&, HttpResponse&, const std::exception_ptr&)> answer);

    // Listens on the address (port 0: any free one); the port, or 0 with the problem.
    int listen(const std::string& host, int port, std::string& problem);
    // Serves until stop(): no new connection is taken, a request being read is dropped, and each
    // request a handler holds is answered; then it returns.
    void run();
    // From any thread, before or during run().
    void stop();

private:
    struct Impl;
    std::shared_ptr<Impl> impl_;
};

// One line on standard error, written whole (lines of several threads never mix).
void logLine(const std::string& line);
