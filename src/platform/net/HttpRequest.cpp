/*
 * Each function starts from a default request and sets only what it is given; get() relies on Get
 * being the default method, and headers are left for the caller to add.
 */
#include "platform/net/HttpRequest.h"

namespace vx {

HttpRequest HttpRequest::get(std::string url)
{
    HttpRequest request;
    request.url = std::move(url);
    return request;
}

HttpRequest HttpRequest::post(std::string url, std::vector<FormField> form)
{
    HttpRequest request;
    request.method = Method::Post;
    request.url = std::move(url);
    request.form = std::move(form);
    return request;
}

HttpRequest HttpRequest::post_multipart(std::string url, std::vector<MultipartPart> parts)
{
    HttpRequest request;
    request.method = Method::Post;
    request.url = std::move(url);
    request.parts = std::move(parts);
    return request;
}

}
