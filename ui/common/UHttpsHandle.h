#pragma once

#include <QByteArray>

#include <curl/curl.h>

#include <memory>

namespace tarnwick {

struct TCurlDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
using TCurlHandle = std::unique_ptr<CURL, TCurlDeleter>;

/// Starts libcurl once for the process. libcurl's start is not thread-safe:
/// call it on the user-interface thread before a worker makes a request.
void InitHttps();

/// A transfer of the address that speaks HTTPS only, checks the server's
/// certificate and host name, follows no redirect and gives up after the
/// time limits. Null when libcurl cannot make one.
TCurlHandle NewHttpsHandle(const QByteArray& url, long connectTimeoutSeconds,
                           long totalTimeoutSeconds);

} // namespace tarnwick
