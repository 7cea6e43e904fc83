/*
 * Performs blocking libcurl transfers on worker threads that share one job queue. send() queues a
 * job and wakes a worker, which runs perform() without holding the lock and posts the completion
 * to the main loop. The mutex guards the queue and the stop flag; the options do not change after
 * construction, so workers read them without it. The loop has to outlive the transport.
 */
#include "platform/net/CurlTransport.h"

#include "platform/codec/FormEncoding.h"
#include "platform/core/MainLoop.h"
#include "platform/core/UrlPolicy.h"

#include <curl/curl.h>

#include <memory>

namespace vx {

namespace {

struct ReplyBuffer {
    std::string body;
    std::size_t limit { 0 };
    bool too_large { false };
};

// Returning fewer bytes than were offered makes curl abort the transfer. A body of exactly the
// limit is still accepted; one byte more sets too_large.
size_t append_reply(char* data, size_t size, size_t count, void* user)
{
    auto* reply = static_cast<ReplyBuffer*>(user);
    std::size_t bytes = size * count;
    if (reply->body.size() + bytes > reply->limit) {
        reply->too_large = true;
        return 0;
    }
    reply->body.append(data, bytes);
    return bytes;
}

struct CurlGlobal {
    CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
    ~CurlGlobal() { curl_global_cleanup(); }
};

}

CurlTransport::CurlTransport(MainLoop& loop)
    : CurlTransport(loop, Options {})
{
}

CurlTransport::CurlTransport(MainLoop& loop, Options options)
    : m_loop(loop)
    , m_options(std::move(options))
{
    // A function-local static initialises curl once, before the first worker starts, however many
    // transports are made.
    static CurlGlobal global;
    for (int i = 0; i < std::max(1, m_options.workers); ++i)
        m_threads.emplace_back([this] { work(); });
}

// Jobs still queued are dropped without their completions. A transfer already running is finished
// first, so joining can take as long as that transfer does.
CurlTransport::~CurlTransport()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    for (auto& thread : m_threads)
        thread.join();
}

void CurlTransport::send(HttpRequest request, Completion done)
{
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back({ std::move(request), std::move(done) });
    }
    m_wake.notify_one();
}

void CurlTransport::work()
{
    for (;;) {
        Job job;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
            // Checked before the queue, so stopping does not wait for the remaining jobs.
            if (m_stopping)
                return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        // The shared pointer keeps the closure copyable without copying the body, and lets the
        // result be moved out of a const capture.
        auto result = std::make_shared<HttpResult>(perform(job.request));
        m_loop.post([done = std::move(job.done), result] { done(std::move(*result)); });
    }
}

HttpResult CurlTransport::perform(HttpRequest const& request) const
{
    if (auto refused = UrlPolicy::refusal(request.url))
        return HttpResult::failure(*refused);

    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl)
        return HttpResult::failure("curl: cannot create a handle");
    CURL* handle = curl.get();

    ReplyBuffer reply;
    reply.limit = m_options.max_reply_bytes;
    // curl does not copy the POST body, so it is declared out here to outlive the branch that
    // fills it and last through the transfer.
    std::string body;
    curl_easy_setopt(handle, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect comes back as an ordinary reply with its 3xx status, so no address is contacted
    // that UrlPolicy has not seen.
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
    // Keeps curl from using signals for timeouts, which would not suit several threads.
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!m_options.ca_bundle.empty())
        curl_easy_setopt(handle, CURLOPT_CAINFO, m_options.ca_bundle.c_str());
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, m_options.connect_timeout_seconds);
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, m_options.stall_timeout_seconds);
    // Nine seconds become 9000 ms; with zero the option stays unset and curl sets no overall
    // limit.
    if (request.timeout > Duration(0))
        curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS,
            static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(request.timeout).count()));
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, append_reply);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &reply);

    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(nullptr, curl_slist_free_all);
    // Appending returns the head of the list, so ownership is released to curl and taken back on
    // every round.
    for (auto const& [name, value] : request.headers)
        headers.reset(curl_slist_append(headers.release(), (name + ": " + value).c_str()));
    std::unique_ptr<curl_mime, decltype(&curl_mime_free)> mime(nullptr, curl_mime_free);
    if (request.method == HttpRequest::Method::Post && !request.parts.empty()) {
        mime.reset(curl_mime_init(handle));
        for (auto const& part : request.parts) {
            curl_mimepart* field = curl_mime_addpart(mime.get());
            curl_mime_name(field, part.name.c_str());
            // The size is passed explicitly, so file data may contain zero bytes.
            curl_mime_data(field, part.data.data(), part.data.size());
            if (!part.file_name.empty())
                curl_mime_filename(field, part.file_name.c_str());
            if (!part.content_type.empty())
                curl_mime_type(field, part.content_type.c_str());
        }
        curl_easy_setopt(handle, CURLOPT_MIMEPOST, mime.get());
    } else if (request.method == HttpRequest::Method::Post) {
        body = FormEncoding::encode(request.form);
        // Only this branch names a content type; for multipart curl writes its own, with the
        // boundary.
        headers.reset(
            curl_slist_append(headers.release(), "Content-Type: application/x-www-form-urlencoded; charset=utf-8"));
        curl_easy_setopt(handle, CURLOPT_POST, 1L);
        curl_easy_setopt(handle, CURLOPT_POSTFIELDS, body.c_str());
        curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    }
    if (headers)
        curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get());

    CURLcode code = curl_easy_perform(handle);
    // Tested before the curl code, because the aborted write also ends in an error, and this
    // message is the more exact one.
    if (reply.too_large)
        return HttpResult::failure(
            "reply from " + request.url + " is larger than " + std::to_string(reply.limit) + " bytes");
    if (code != CURLE_OK)
        return HttpResult::failure(std::string(curl_easy_strerror(code)) + ": " + request.url);
    // Any status is a reply: a 404 gives replied true and ok() false, not a failure.
    long status = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    return HttpResult::reply(static_cast<int>(status), std::move(reply.body));
}

}
