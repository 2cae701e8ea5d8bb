/*
 * Builds libcurl easy handles for HTTPS requests after a one-time global libcurl start.
 */
#include "ui/common/UHttpsHandle.h"

#include <mutex>

namespace tarnwick {

void InitHttps() {
    static std::once_flag once;
    // call_once runs the global start at most once, however many callers and threads arrive.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

TCurlHandle NewHttpsHandle(const QByteArray& url, long connectTimeoutSeconds,
                           long totalTimeoutSeconds) {
    InitHttps();
    TCurlHandle curl(curl_easy_init());
    // A failed init returns the empty handle; callers must test it before use.
    if (!curl) {
        return curl;
    }
    CURL* handle = curl.get();
    curl_easy_setopt(handle, CURLOPT_URL, url.constData()); // libcurl keeps a copy
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    // Level 2 requires the certificate's name to match the host.
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
    // Keeps libcurl from using signals for its timeouts, which a worker thread needs.
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, connectTimeoutSeconds);
    curl_easy_setopt(handle, CURLOPT_TIMEOUT, totalTimeoutSeconds);
    return curl;
}

} // namespace tarnwick
