// The board's HTTP server on Boost.Beast. cpp-httplib, which served the board before, gives each
// connection a thread that blocks on it and bounds each read, not a request: a few hundred
// clients that drip their bytes held every thread, and it bounds neither the header's lines nor
// the connections of one address.
#include "server/http_server.h"

#include "files/user_files.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http.hpp>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <limits>
#include <cstdio>
#include <map>
#include <mutex>
#include <optional>
#include <regex>

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = net::ip::tcp;
using Clock = std::chrono::steady_clock;

// The newline is joined on first, so that one write call can carry the whole line. A short write
// goes on from the byte it reached. On an error the rest is dropped, since a failed log has
// nowhere to be reported.
void logLine(const std::string& line) {
    const std::string whole = line + "\n";
    std::size_t written = 0;
    while (written < whole.size()) {
        const ssize_t n = ::write(2, whole.data() + written, whole.size() - written);
        if (n <= 0) return;
        written += static_cast<std::size_t>(n);
    }
}

namespace {

// Changes ASCII letters alone, whatever the locale: "X-Real-IP" becomes "x-real-ip", and bytes
// above 127 stay as they are.
std::string lowered(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// %XX escapes (and '+' as a space in a query); false on a broken escape.
bool percentDecoded(const std::string& text, bool plusIsSpace, std::string& out) {
    out.clear();
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '%') {
            // Both digits must be there: "%4" has size 2, and 0 + 2 >= 2 refuses it, while "%41"
            // passes and gives 4 * 16 + 1 = 65, the letter A.
            if (i + 2 >= text.size()) return false;
            const int high = hexValue(text[i + 1]), low = hexValue(text[i + 2]);
            if (high < 0 || low < 0) return false;
            out.push_back(static_cast<char>(high * 16 + low));
            i += 2;
        } else {
            // An escaped "%2B" stays a plus even in a query, because decoded bytes go straight to
            // out and are not looked at again.
            out.push_back(plusIsSpace && c == '+' ? ' ' : c);
        }
    }
    return true;
}

// dump() escapes quotes and control characters, so a reason may quote the client's text. It throws
// on text that is not UTF-8.
std::string reasonJson(const std::string& reason) {
    return nlohmann::json{{"reason", reason}}.dump();
}

// A whole answer as bytes, for a connection refused before it is served.
std::string serialized(int status, const std::string& body) {
    return "HTTP/1.1 " + std::to_string(status) + " " +
           std::string(http::obsolete_reason(static_cast<http::status>(status))) +
           "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

// Limits are given in seconds with fractions: 2.5 becomes 2500 ms, and anything below a
// millisecond is cut off.
std::chrono::milliseconds duration(double seconds) {
    return std::chrono::milliseconds(static_cast<std::int64_t>(seconds * 1000.0));
}

// How long a closed connection's last bytes are read (and thrown away) so that its answer is not
// lost to a reset, and at most how many.
constexpr auto lingerTime = std::chrono::seconds(2);
// 256 << 10 is 262144 bytes, which is 64 full reads of a session's 4096-byte drain buffer.
constexpr std::size_t lingerBytes = std::size_t{256} << 10;

}  // namespace

bool HttpRequest::hasHeader(const std::string& lowerName) const {
    return headerCount(lowerName) > 0;
}

// Names were lowered when the head was read, so lowerName must be in lower case to match. An
// absent header and an empty one both give ""; hasHeader tells them apart.
std::string HttpRequest::header(const std::string& lowerName) const {
    for (const auto& [name, value] : headers) {
        if (name == lowerName) return value;
    }
    return "";
}

std::size_t HttpRequest::headerCount(const std::string& lowerName) const {
    return static_cast<std::size_t>(
        std::count_if(headers.begin(), headers.end(), [&](const auto& field) { return field.first == lowerName; }));
}

bool HttpRequest::hasParam(const std::string& name) const {
    return std::any_of(params.begin(), params.end(), [&](const auto& p) { return p.first == name; });
}

// Names are compared with their case. Of duplicates the first wins: "?a=1&a=2" gives "1" for a.
std::string HttpRequest::param(const std::string& name) const {
    for (const auto& [key, value] : params) {
        if (key == name) return value;
    }
    return "";
}

// Leaves headers alone, so fields such as Allow can be added before or after this call.
void HttpResponse::refuse(int refusedStatus, const std::string& reason) {
    status = refusedStatus;
    contentType = "application/json";
    body = reasonJson(reason);
}

// "/a%20b?x=1&y" gives the path "/a b" and the parameters x = "1" and y = "". When it returns
// false, path and params may be partly filled and are not to be used.
bool parseTarget(const std::string& target, std::string& path, HttpFields& params) {
    params.clear();
    if (target.empty() || target[0] != '/') return false;
    const std::size_t question = target.find('?');
    if (!percentDecoded(target.substr(0, question), false, path)) return false;
    if (question == std::string::npos) return true;
    const std::string query = target.substr(question + 1);
    std::size_t start = 0;
    while (start <= query.size()) {
        // The query is split at '&' before it is decoded, so an escaped "%26" stays inside its
        // value. Without a further '&' the pair runs to the end, and start = amp + 1 then passes
        // query.size() and ends the loop.
        const std::size_t amp = std::min(query.find('&', start), query.size());
        const std::string pair = query.substr(start, amp - start);
        if (!pair.empty()) {
            // The first '=' divides the pair: "a=b=c" is the key a with the value "b=c".
            const std::size_t equals = pair.find('=');
            std::string key, value;
            if (!percentDecoded(pair.substr(0, equals), true, key)) return false;
            if (equals != std::string::npos && !percentDecoded(pair.substr(equals + 1), true, value)) return false;
            params.emplace_back(std::move(key), std::move(value));
        }
        start = amp + 1;
    }
    return true;
}

namespace {

struct Route {
    std::string method;
    std::regex pattern;
    HttpServer::Handler handler;
};

}  // namespace

// The state behind the server, held by shared_ptr from HttpServer, from the sessions and from
// pending callbacks, so that it outlives whichever of them ends first.
struct HttpServer::Impl : std::enable_shared_from_this<HttpServer::Impl> {
    class Session;

    // The pool's size is read from the member limits, not from the moved-from argument, so limits
    // must stay declared before pool. A thread count of 0 or less becomes 1.
    explicit Impl(HttpLimits l)
        : limits(std::move(l)), pool(static_cast<std::size_t>(std::max(1, limits.handlerThreads))) {}

    void accept();
    void accepted(tcp::socket socket);
    void beginStop();
    // Counts a connection in; false when it may not be taken.
    bool admit(const std::string& key, bool trusted);
    void release(const std::string& key, bool trusted);

    HttpLimits limits;
    // One thread runs this context. Sockets, timers and the sessions' flags are touched there
    // without a lock; other threads hand work over with net::post.
    net::io_context io{1};
    tcp::acceptor acceptor{io};
    net::steady_timer acceptPause{io};
    net::thread_pool pool;
    // Filled before run() and not locked: sessions keep pointers to handlers in this vector, and a
    // later push_back could move them.
    std::vector<Route> routes;
    std::function<HeadDecision(const HttpRequest&)> decideHead;
    std::function<void(const HttpRequest&, HttpResponse&, const std::exception_ptr&)> errorAnswer;
    std::atomic<bool> stopping{false};
    bool acceptFailureTold = false;

    std::mutex mutex;  // what follows: sessions end on any thread
    int open = 0;
    std::map<std::string, int> perAddress;
    // Weak, so that the map does not keep a finished session alive. The raw pointer serves as a
    // key alone, and the session's destructor erases it.
    std::map<const Session*, std::weak_ptr<Session>> sessions;
};

// One connection, which carries one request: header, route, head decision, body, handler, answer,
// linger. Each pending operation holds a shared_ptr to the session; when a callback returns
// without starting another, the last one goes, and the destructor closes the socket and frees the
// connection's place.
class HttpServer::Impl::Session : public std::enable_shared_from_this<Session> {
public:
    Session(std::shared_ptr<Impl> server, tcp::socket socket, std::string peer, bool trusted)
        : server_(std::move(server)), stream_(std::move(socket)), peer_(std::move(peer)), trusted_(trusted) {
        key_ = addressKey(peer_);
        request_.peer = peer_;
        // Stands until the header has been read, so that a failure before then is still logged
        // under an address.
        request_.client = peer_;
    }
    ~Session() {
        // release() takes the same mutex, which is not recursive, so it must come before the lock
        // below. This destructor may run on a handler thread.
        server_->release(key_, trusted_);
        std::lock_guard<std::mutex> lock(server_->mutex);
        server_->sessions.erase(this);
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    Session(Session&&) = delete;
    Session& operator=(Session&&) = delete;

    const std::string& key() const { return key_; }

    // Kept apart from the constructor because shared_from_this() needs a shared_ptr that already
    // owns the session.
    void start() {
        parser_.emplace();
        parser_->header_limit(static_cast<std::uint32_t>(server_->limits.headerBytes));
        // The body's bound is the route's, decided once the header is in. (Beast reads "none"
        // here as a bound every length exceeds.)
        parser_->body_limit(std::numeric_limits<std::uint64_t>::max());
        // Set once for the whole header: Beast reads in several steps, and a byte that arrives
        // does not extend the deadline.
        stream_.expires_after(duration(server_->limits.headerSeconds));
        http::async_read_header(stream_, buffer_, *parser_,
                                [self = shared_from_this()](beast::error_code ec, std::size_t) { self->onHeader(ec); });
    }

    // The server stops: a request not yet in a handler's hands is dropped, and an answer already
    // written is not waited on.
    void abort() {
        net::post(stream_.get_executor(), [self = shared_from_this()] {
            // A request in a handler is left to finish, and answer() then sees stopping and skips
            // the linger. A session that is lingering has sent its answer, so closing it loses
            // nothing. The check is posted because both flags belong to the connections' thread.
            if (!self->dispatched_ || self->lingering_) self->stream_.socket().close();
        });
    }

private:
    void onHeader(beast::error_code ec) {
        // The logged time counts from here, so the wait for the header is not part of it.
        started_ = Clock::now();
        if (ec) {
            readFailed(ec, "header");
            return;
        }
        const auto& head = parser_->get();
        request_.method = std::string(head.method_string());
        for (const auto& field : head) {
            request_.headers.emplace_back(lowered(std::string(field.name_string())), std::string(field.value()));
        }
        // With the default limit, 64 lines pass and 65 are refused. The parser bounds bytes, not
        // lines, so the count is made here.
        if (request_.headers.size() > server_->limits.headerLines) {
            refuse(431, "the request has more than " + std::to_string(server_->limits.headerLines) + " header lines");
            return;
        }
        // The header may come on several lines, so each value is collected; header() would give
        // the first alone.
        std::vector<std::string> forwarded;
        for (const auto& [name, value] : request_.headers) {
            if (name == "x-forwarded-for") forwarded.push_back(value);
        }
        request_.client = clientAddress(peer_, forwarded, request_.header("x-real-ip"), server_->limits.trustedProxies);
        if (!parseTarget(std::string(head.target()), request_.path, request_.params)) {
            refuse(400, "the request's target is not a path");
            return;
        }
        // On false, findRoute() has already sent the 404 or 405, and a second answer must not be
        // started.
        if (!findRoute()) return;
        // Runs after the route is found, so the decision can use the route's matches. A refusal
        // status of 0 means go on.
        if (server_->decideHead) {
            HeadDecision decision = server_->decideHead(request_);
            if (decision.refusal.status != 0) {
                answer(std::move(decision.refusal));
                return;
            }
            parser_->body_limit(decision.bodyLimit);
        }
        // A request without a body is complete once its header is read, and goes to its handler
        // without another read.
        if (parser_->is_done()) {
            dispatch();
            return;
        }
        // Such a client holds its body back until told to send it. The interim 100 goes out after
        // the route and the head decision, so a refused request gets its final answer instead. If
        // the 100 cannot be written, the session ends without an answer.
        if (lowered(request_.header("expect")) == "100-continue") {
            continue_.emplace(http::status::continue_, 11);
            http::async_write(stream_, *continue_, [self = shared_from_this()](beast::error_code e, std::size_t) {
                if (e) return;
                self->readBody();
            });
            return;
        }
        readBody();
    }

    void readBody() {
        // Replaces the deadline the header read was under, and again covers the whole read rather
        // than each piece.
        stream_.expires_after(duration(server_->limits.bodySeconds));
        http::async_read(stream_, buffer_, *parser_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
            if (ec) {
                self->readFailed(ec, "body");
                return;
            }
            self->request_.body = std::move(self->parser_->get().body());
            self->dispatch();
        });
    }

    // The route the path and method name; answers 404 or 405 when there is none.
    bool findRoute() {
        // Collects the methods of routes that match the path but not the method. If GET and DELETE
        // exist and POST is asked, the answer is 405 with "Allow: GET, DELETE"; if it stays empty,
        // the path is unknown and the answer is 404.
        std::string allowed;
        for (const Route& route : server_->routes) {
            std::smatch found;
            if (!std::regex_match(request_.path, found, route.pattern)) continue;
            if (route.method != request_.method) {
                allowed += (allowed.empty() ? "" : ", ") + route.method;
                continue;
            }
            // Copied into strings, because the match results point into request_.path. Routes are
            // tried in the order they were added, and the first that fits wins.
            request_.matches.assign(found.begin(), found.end());
            handler_ = &route.handler;
            return true;
        }
        if (allowed.empty()) {
            refuse(404, "no such request: " + shownText(request_.method, 8) + " " + shownText(request_.path, 80));
        } else {
            HttpResponse res;
            res.refuse(405, shownText(request_.method, 8) + " is not a request of this path");
            res.headers.emplace_back("Allow", allowed);
            answer(std::move(res));
        }
        return false;
    }

    void readFailed(beast::error_code ec, const char* part) {
        // Reads cut off by a stop end here without an answer or a log line.
        if (ec == net::error::operation_aborted || server_->stopping) return;
        // A connection closed before it said anything was no request.
        if (ec == http::error::end_of_stream) return;
        if (ec == beast::error::timeout) {
            // The stream closed the socket: the line is all that is left of it.
            const double seconds =
                std::string(part) == "header" ? server_->limits.headerSeconds : server_->limits.bodySeconds;
            log(408, "the " + std::string(part) + " did not arrive within " +
                         std::to_string(static_cast<int>(seconds)) + " s");
            return;
        }
        if (ec == http::error::header_limit) {
            refuse(431,
                   "the request's header is larger than " + std::to_string(server_->limits.headerBytes) + " bytes");
            return;
        }
        if (ec == http::error::body_limit) {
            refuse(413, "the body is larger than its length or its bound");
            return;
        }
        refuse(400, "the request is not HTTP the board reads: " + ec.message());
    }

    void refuse(int status, const std::string& reason) {
        HttpResponse res;
        res.refuse(status, reason);
        answer(std::move(res));
    }

    // Hands the request to the handler pool. Until the answer is posted back, the connections'
    // thread leaves request_ alone, so the handler reads it without a lock.
    void dispatch() {
        dispatched_ = true;
        // The work guard keeps io.run() from returning while the handler runs; during a stop
        // nothing else might be pending, and the answer posted below would not be sent.
        net::post(server_->pool, [self = shared_from_this(), work = net::make_work_guard(server_->io)] {
            HttpResponse res;
            try {
                (*self->handler_)(self->request_, res);
            } catch (...) {
                // Whatever the handler had filled in before it threw is discarded, so no half-made
                // body or header reaches the client.
                res = HttpResponse{};
                if (self->server_->errorAnswer) {
                    self->server_->errorAnswer(self->request_, res, std::current_exception());
                } else {
                    res.refuse(500, "the server failed");
                }
            }
            // The socket belongs to the connections' thread, so the answer is written from there
            // and not from the pool.
            net::post(self->stream_.get_executor(),
                      [self, res = std::move(res)]() mutable { self->answer(std::move(res)); });
        });
    }

    // The one way out for handlers' answers and the session's own refusals, called on the
    // connections' thread. The message is kept in response_ because the asynchronous write reads
    // from it after this function has returned.
    void answer(HttpResponse res) {
        response_.emplace();
        response_->version(11);
        response_->result(static_cast<unsigned>(res.status));
        if (!res.contentType.empty()) response_->set(http::field::content_type, res.contentType);
        // set() replaces a field of the same name: of two equal names the last stays, and a
        // Content-Type given here overrides contentType.
        for (const auto& [name, value] : res.headers) response_->set(name, value);
        // Tells the client that the connection closes after this answer; no second request is read
        // from it.
        response_->keep_alive(false);
        response_->body() = std::move(res.body);
        // Derives Content-Length from the body, so it must come after the body is in place.
        response_->prepare_payload();
        stream_.expires_after(duration(server_->limits.writeSeconds));
        http::async_write(stream_, *response_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
            self->log(static_cast<int>(self->response_->result_int()), ec ? "not delivered: " + ec.message() : "");
            if (ec) return;
            beast::error_code ignored;
            // Closes the sending half alone: the client sees the end of the answer, while the
            // receiving half stays open for linger().
            self->stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
            if (self->server_->stopping) return;
            self->lingering_ = true;
            self->stream_.expires_after(lingerTime);
            self->linger();
        });
    }

    // Reads what the client still sends until it closes, so that the answer reaches it.
    void linger() {
        // The two-second deadline set in answer() is not renewed between reads, so it bounds the
        // whole drain. An error, the client's close or lingerBytes ends it by starting no further
        // read.
        stream_.async_read_some(net::buffer(drain_), [self = shared_from_this()](beast::error_code ec, std::size_t n) {
            self->drained_ += n;
            if (!ec && self->drained_ < lingerBytes) self->linger();
        });
    }

    void log(int status, const std::string& note) const {
        const bool timed = started_ != Clock::time_point{};
        const double ms = timed ? std::chrono::duration<double, std::milli>(Clock::now() - started_).count() : 0.0;
        // snprintf cuts what does not fit. The strings made by shownText live until the end of
        // that call, so their c_str() pointers are valid while it formats.
        char line[512];
        std::snprintf(line, sizeof line, "%s %s %s %d %.1f ms", request_.client.c_str(),
                      request_.method.empty() ? "-" : shownText(request_.method, 8).c_str(),
                      request_.path.empty() ? "-" : shownText(request_.path, 120).c_str(), status, ms);
        logLine(note.empty() ? line : std::string(line) + " (" + note + ")");
    }

    // Declared first and so destroyed last: the stream below uses the io_context that this keeps
    // alive.
    std::shared_ptr<Impl> server_;
    beast::tcp_stream stream_;
    // The header read may already take in the start of the body, so the same buffer must be passed
    // to both reads.
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    std::optional<http::response<http::empty_body>> continue_;
    std::optional<http::response<http::string_body>> response_;
    std::string peer_;
    std::string key_;
    bool trusted_;
    HttpRequest request_;
    const Handler* handler_ = nullptr;
    bool dispatched_ = false;
    bool lingering_ = false;
    Clock::time_point started_{};
    char drain_[4096] = {};
    std::size_t drained_ = 0;
};

// Each true must be matched by one release() with the same key and trusted flag, which the
// session's destructor does. With a limit of 32 per address the 33rd is refused, and a refused
// connection changes no count.
bool HttpServer::Impl::admit(const std::string& key, bool trusted) {
    std::lock_guard<std::mutex> lock(mutex);
    if (open >= limits.connections) return false;
    if (!trusted) {
        int& mine = perAddress[key];
        if (mine >= limits.connectionsPerAddress) {
            // operator[] has just made this entry; with a limit of 0 it would stay behind for
            // every address refused.
            if (mine == 0) perAddress.erase(key);
            return false;
        }
        ++mine;
    }
    ++open;
    return true;
}

void HttpServer::Impl::release(const std::string& key, bool trusted) {
    std::lock_guard<std::mutex> lock(mutex);
    --open;
    if (trusted) return;
    const auto found = perAddress.find(key);
    // An address whose count falls to 0 is erased, so the map holds open addresses and does not
    // grow with every one ever seen.
    if (found != perAddress.end() && --found->second <= 0) perAddress.erase(found);
}

// Takes one connection and then calls itself again from the callback, so one accept is pending at
// a time.
void HttpServer::Impl::accept() {
    acceptor.async_accept(io, [self = shared_from_this()](beast::error_code ec, tcp::socket socket) {
        if (!self->acceptor.is_open() || self->stopping) return;
        if (ec) {
            // Out of descriptors or memory for a moment: said once, tried again shortly instead of
            // in a loop that takes the processor.
            if (!self->acceptFailureTold) logLine("vortball-server: a connection could not be taken: " + ec.message());
            // Cleared by the next connection that is taken, so each spell of failures is logged
            // once.
            self->acceptFailureTold = true;
            self->acceptPause.expires_after(std::chrono::milliseconds(50));
            self->acceptPause.async_wait([self](beast::error_code e) {
                if (!e) self->accept();
            });
            return;
        }
        self->acceptFailureTold = false;
        self->accepted(std::move(socket));
        self->accept();
    });
}

void HttpServer::Impl::accepted(tcp::socket socket) {
    beast::error_code ec;
    const tcp::endpoint remote = socket.remote_endpoint(ec);
    // The client may be gone already; the socket closes as it goes out of scope, and no place has
    // been counted yet.
    if (ec) return;
    const std::string peer = clientAddress(remote.address().to_string(), {}, "", {});
    const bool trusted = inRanges(peer, limits.trustedProxies);
    const std::string key = addressKey(peer);
    if (!admit(key, trusted)) {
        // Answered at once, if the socket takes it, and closed: no thread or deadline spent on it.
        const std::string refusal = serialized(503, reasonJson("too many connections; try again later"));
        // Without this a socket that takes no bytes could block the thread that serves every
        // connection. The errors of these steps are ignored, as the socket is closed either way.
        socket.non_blocking(true, ec);
        socket.write_some(net::buffer(refusal), ec);
        socket.shutdown(tcp::socket::shutdown_both, ec);
        socket.close(ec);
        logLine(peer + " - - 503 0.0 ms (too many connections)");
        return;
    }
    // From here on the session owns the place admit() counted. It is entered in the map before
    // start(), so that a stop can find it.
    auto session = std::make_shared<Session>(shared_from_this(), std::move(socket), peer, trusted);
    {
        std::lock_guard<std::mutex> lock(mutex);
        sessions[session.get()] = session;
    }
    session->start();
}

// Runs on the connections' thread. Closing the acceptor and cancelling the pause ends the accept
// chain; io.run() returns once the requests still in handlers are answered.
void HttpServer::Impl::beginStop() {
    beast::error_code ignored;
    acceptor.close(ignored);
    acceptPause.cancel();
    // Declared outside the locked block: if one of these is a session's last reference, its
    // destructor locks the mutex and would deadlock inside it.
    std::vector<std::shared_ptr<Session>> live;
    {
        std::lock_guard<std::mutex> lock(mutex);
        for (const auto& entry : sessions) {
            if (std::shared_ptr<Session> s = entry.second.lock()) live.push_back(std::move(s));
        }
    }
    for (const std::shared_ptr<Session>& s : live) s->abort();
}

HttpServer::HttpServer(HttpLimits limits) : impl_(std::make_shared<Impl>(std::move(limits))) {}

// stop() does nothing when already called. The join waits for running handlers, which may use
// objects the server's owner destroys next.
HttpServer::~HttpServer() {
    stop();
    impl_->pool.join();
}

// To be called before run(), like onHead() and onError(): the sessions read all three without a
// lock. A malformed pattern makes std::regex throw here rather than at a request.
void HttpServer::route(const std::string& method, const std::string& pattern, Handler handler) {
    impl_->routes.push_back({method, std::regex(pattern), std::move(handler)});
}

void HttpServer::onHead(std::function<HeadDecision(const HttpRequest&)> decide) {
    impl_->decideHead = std::move(decide);
}

void HttpServer::onError(std::function<void(const HttpRequest&, HttpResponse&, const std::exception_ptr&)> answer) {
    impl_->errorAnswer = std::move(answer);
}

int HttpServer::listen(const std::string& host, int port, std::string& problem) {
    beast::error_code ec;
    // A literal address is tried first; other text is resolved as a name, and the first address
    // found is used.
    net::ip::address address = net::ip::make_address(host, ec);
    if (ec) {
        tcp::resolver resolver(impl_->io);
        const auto found = resolver.resolve(host, std::to_string(port), ec);
        if (ec || found.empty()) {
            problem = "cannot find the address " + host;
            return 0;
        }
        address = found.begin()->endpoint().address();
    }
    const tcp::endpoint endpoint(address, static_cast<unsigned short>(port));
    tcp::acceptor& acceptor = impl_->acceptor;
    // Each step runs only if those before it succeeded, so ec keeps the first error.
    acceptor.open(endpoint.protocol(), ec);
    if (!ec) acceptor.set_option(net::socket_base::reuse_address(true), ec);
    if (!ec) acceptor.bind(endpoint, ec);
    if (!ec) acceptor.listen(net::socket_base::max_listen_connections, ec);
    if (ec) {
        // Copied before close(ec) overwrites it.
        problem = ec.message();
        acceptor.close(ec);
        return 0;
    }
    // Asked of the socket, because with port 0 the system has chosen the number.
    return acceptor.local_endpoint().port();
}

void HttpServer::run() {
    // After a stop() that came before run(), no accept is started; the posted beginStop() still
    // runs below, and run() returns.
    if (impl_->acceptor.is_open() && !impl_->stopping) impl_->accept();
    impl_->io.run();
    impl_->pool.join();
}

void HttpServer::stop() {
    // The exchange lets the first caller alone go on, from whichever thread. The rest is posted,
    // because the acceptor and the timer must not be touched from two threads at once.
    if (impl_->stopping.exchange(true)) return;
    net::post(impl_->io, [impl = impl_] { impl->beginStop(); });
}
