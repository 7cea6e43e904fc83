/*
 * Answers social calls from values set beforehand, without a network. Each request is logged in
 * m_calls, takes its outcome from the scripted members at once and posts only the callback.
 * Changing the script before the loop runs therefore does not alter an answer already queued.
 */
#include "platform/social/FakeSocialService.h"

#include "platform/core/MainLoop.h"

namespace vx {

FakeSocialService::FakeSocialService(MainLoop& loop)
    : m_loop(loop)
{
}

void FakeSocialService::sign_in(std::string const& permissions, SignInDone done)
{
    m_calls.push_back({ "sign_in", {}, permissions });
    auto result = m_sign_in_result;
    // A declined sign-in leaves an open session in place. An accepted one shows through session()
    // before done runs.
    if (result)
        m_session = result;
    m_loop.post([done, result] { done(result, result ? std::string() : "sign-in declined"); });
}

void FakeSocialService::graph(std::string const& path, std::string const& fields, GraphDone done)
{
    m_calls.push_back({ "graph", path, fields });
    auto it = m_replies.find(path);
    std::optional<nlohmann::json> reply;
    if (it != m_replies.end())
        reply = it->second;
    m_loop.post([done, reply] { done(reply, reply ? std::string() : "no scripted reply"); });
}

void FakeSocialService::post_photo(std::string const& path, Photo photo, GraphDone done)
{
    m_calls.push_back({ "post_photo", path, {} });
    m_photos.push_back(std::move(photo));
    // Uploads draw on the same table as graph(), so a path has one scripted reply for both.
    auto it = m_replies.find(path);
    std::optional<nlohmann::json> reply;
    if (it != m_replies.end())
        reply = it->second;
    m_loop.post([done, reply] { done(reply, reply ? std::string() : "no scripted reply"); });
}

void FakeSocialService::app_request(
    std::string const& to, std::string const& message, std::string const&, RequestDone done)
{
    m_calls.push_back({ "app_request", to, message });
    m_loop.post([done, sent = m_request_sent, error = m_request_error] { done(sent, error); });
}

void FakeSocialService::request_permission(std::string const& permission, PermissionDone done)
{
    m_calls.push_back({ "request_permission", {}, permission });
    // Without a session there is no set to add to, yet the request still ends with the scripted
    // value.
    if (m_permission_end == PermissionEnd::Completed && m_session)
        m_session->granted.insert(permission);
    m_loop.post([done, end = m_permission_end] { done(end); });
}

void FakeSocialService::set_request_result(bool sent, std::string error)
{
    m_request_sent = sent;
    m_request_error = std::move(error);
}

}
