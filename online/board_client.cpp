// Requests to the board with libcurl.
#include "online/board_client.h"

#include <curl/curl.h>

#include <cerrno>
#include <memory>
#include <mutex>

namespace {

// Runs one HTTP exchange with a board at a time through libcurl and turns every outcome into a
// BoardAnswer. get and post both lead to request, which refuses an unusable address, sets up a
// fresh handle, performs the transfer and sorts the result. While curl_easy_perform runs, libcurl
// calls back into receive, which fills the answer's body up to the limit, and into progress, which
// watches the stop flag. A status other than 0 means the board answered, whatever it said;
// otherwise failure and problem tell why not.
struct Received {
    std::string* body = nullptr;
    std::size_t max = 0;
    bool tooLarge = false;
};

// libcurl ends a transfer when the callback returns a count other than the one it was given. A
// body of exactly max bytes passes; one byte more sets tooLarge, which request checks first
// because the error code alone would come out as Other.
std::size_t receive(char* data, std::size_t size, std::size_t count, void* user) {
    auto* received = static_cast<Received*>(user);
    const std::size_t n = size * count;
    if (received->body->size() + n > received->max) {
        received->tooLarge = true;
        return 0;  // ends the transfer
    }
    received->body->append(data, n);
    return n;
}

// A result other than 0 makes libcurl abort the transfer, which failureOf reports as Other.
int progress(void* user, curl_off_t /*downTotal*/, curl_off_t /*downNow*/, curl_off_t /*upTotal*/,
             curl_off_t /*upNow*/) {
    const auto* stop = static_cast<const std::atomic<bool>*>(user);
    return stop && stop->load() ? 1 : 0;
}

// Requests may start on several threads; call_once makes the others wait until the library's
// global setup is finished.
void initialiseOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// "http://HOST:PORT/..." -> HOST, without brackets.
std::string hostOf(const std::string& url) {
    const std::size_t scheme = url.find("://");
    // Without a scheme the host is empty, and addressProblem refuses an empty host.
    if (scheme == std::string::npos) return "";
    std::string rest = url.substr(scheme + 3);
    rest = rest.substr(0, rest.find('/'));
    const std::size_t at = rest.rfind('@');
    if (at != std::string::npos) rest = rest.substr(at + 1);
    // The brackets must go before the cut at the colon, since an IPv6 address holds colons itself:
    // "[::1]:7780" gives "::1", where the cut below would leave "[".
    if (!rest.empty() && rest[0] == '[') return rest.substr(1, rest.find(']') - 1);
    return rest.substr(0, rest.find(':'));
}

// osError matters only for a failed connect, where it tells an unreachable network from a refused
// connection.
BoardAnswer::Failure failureOf(CURLcode code, int osError) {
    using F = BoardAnswer::Failure;
    switch (code) {
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY: return F::NoNetwork;
        case CURLE_COULDNT_CONNECT:
            // Refused: the machine is there and nothing listens. Unreachable: no way to it.
            return osError == ENETUNREACH || osError == EHOSTUNREACH || osError == ENETDOWN ? F::NoNetwork
                                                                                            : F::NotAnswering;
        case CURLE_OPERATION_TIMEDOUT: return F::TimedOut;
        case CURLE_FILESIZE_EXCEEDED: return F::TooLarge;
        // A connection that opened and then broke off counts as a board that is not answering.
        case CURLE_GOT_NOTHING:
        case CURLE_RECV_ERROR:
        case CURLE_SEND_ERROR: return F::NotAnswering;
        default: return F::Other;
    }
}

}  // namespace

// Every trailing slash goes, so that a path starting with "/" can be appended with a single slash
// between them.
std::string boardUrl(std::string url) {
    while (!url.empty() && url.back() == '/') url.pop_back();
    return url;
}

std::string urlEscaped(const std::string& text) {
    std::string escaped;
    static const char hex[] = "0123456789ABCDEF";
    // The bytes are taken unsigned because c >> 4 indexes the table: byte 0xC3 gives 12 and 3, so
    // "%C3". A "/" is escaped too, so this suits one piece of a path, not a whole one.
    for (unsigned char c : text) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '_' || c == '.' || c == '~';
        if (plain) {
            escaped += static_cast<char>(c);
        } else {
            escaped += '%';
            escaped += hex[c >> 4];
            escaped += hex[c & 15];
        }
    }
    return escaped;
}

bool loopbackAddress(const std::string& url) {
    const std::string host = hostOf(url);
    return host == "localhost" || host == "::1" || host.rfind("127.", 0) == 0;
}

BoardClient::BoardClient(std::string url, double timeoutSeconds, std::size_t maxBytes)
    : url_(boardUrl(std::move(url))), timeoutSeconds_(timeoutSeconds), maxBytes_(maxBytes) {}

std::string BoardClient::addressProblem() const {
    if (url_.rfind("https://", 0) == 0 && !hostOf(url_).empty()) return "";
    if (url_.rfind("http://", 0) == 0 && !hostOf(url_).empty()) {
        // Tokens and replays travel in the clear over http: only on this machine.
        return loopbackAddress(url_) ? ""
                                     : "the board's address must start with https:// (http:// is for this machine)";
    }
    return "the board's address is not an http:// or https:// address: " + url_;
}

// The null body is what makes request send a GET.
BoardAnswer BoardClient::get(const std::string& path, const std::string& token) const {
    return request(path, nullptr, "", token);
}

BoardAnswer BoardClient::post(const std::string& path, const std::string& body, const std::string& contentType,
                              const std::string& token) const {
    // The pointer is set even for an empty body, so the request is still a POST.
    return request(path, &body, contentType, token);
}

BoardAnswer BoardClient::request(const std::string& path, const std::string* body, const std::string& contentType,
                                 const std::string& token) const {
    BoardAnswer answer;
    answer.problem = addressProblem();
    if (!answer.problem.empty()) {
        answer.failure = BoardAnswer::Failure::Address;
        return answer;
    }
    initialiseOnce();
    // The handle is freed on every return path.
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl) {
        answer.problem = "no connection could be made";
        answer.failure = BoardAnswer::Failure::Other;
        return answer;
    }
    CURL* c = curl.get();
    const std::string url = url_ + path;
    // Must outlive the transfer, as libcurl writes into it; it stays empty when libcurl has no
    // detail to give.
    char error[CURL_ERROR_SIZE] = "";
    Received received{&answer.body, maxBytes_};
    curl_slist* headers = nullptr;
    if (!token.empty()) headers = curl_slist_append(headers, ("Authorization: Bearer " + token).c_str());
    if (body) headers = curl_slist_append(headers, ("Content-Type: " + contentType).c_str());
    // libcurl keeps only the pointer to the list, so the list has to live until the transfer is
    // over.
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headerList(headers, &curl_slist_free_all);
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
    // Keeps libcurl from using signals for its timeouts, which does not go together with several
    // threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    // Covers the whole exchange, 20.0 seconds becoming 20000 ms. libcurl takes 0 as no limit.
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(timeoutSeconds_ * 1000.0));
    // Connecting gets at most 10 seconds of that: 20 gives 10000 ms, 5 gives 5000 ms.
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(std::min(timeoutSeconds_, 10.0) * 1000.0));
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);  // a board answers where it is asked
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBytes_));
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, receive);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &received);
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(c, CURLOPT_USERAGENT, "vortball");
    if (stop_) {
        curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, progress);
        curl_easy_setopt(c, CURLOPT_XFERINFODATA, stop_);
        // libcurl leaves the progress callback uncalled unless this is switched off.
        curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    }
    if (body) {
        curl_easy_setopt(c, CURLOPT_POST, 1L);
        // The body is not copied, so it must stay unchanged until the transfer ends. The size set
        // next lets it hold zero bytes, as binary data may.
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, body->data());
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body->size()));
    }
    // CURLE_OK also covers statuses such as 404 or 500; judging the status is left to the callers.
    const CURLcode code = curl_easy_perform(c);
    if (received.tooLarge || code != CURLE_OK) {
        long osError = 0;
        curl_easy_getinfo(c, CURLINFO_OS_ERRNO, &osError);
        // Past the limit as it arrived (our write callback), or by the length it announced (libcurl's).
        answer.failure =
            received.tooLarge ? BoardAnswer::Failure::TooLarge : failureOf(code, static_cast<int>(osError));
        answer.problem = answer.failure == BoardAnswer::Failure::TooLarge
                             ? "the board's answer was larger than " + std::to_string(maxBytes_) + " bytes"
                         : error[0] ? error
                                    : curl_easy_strerror(code);
        // A partly received body must not pass for an answer; status is still 0 here, which
        // callers read as no answer.
        answer.body.clear();
        return answer;
    }
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    answer.status = static_cast<int>(status);
    return answer;
}
