/*
 * Sends an exception report to the configured service over HTTPS with libcurl. PostReport checks
 * the address, derives the script URL from it and builds a multipart form from the fields,
 * attaching a screenshot part as a file. WriteAnswer collects the answer up to a size limit. Every
 * failure becomes a TError with a readable reason, and the answer received so far is handed back
 * either way.
 */
#include "ui/diag/UReportSender.h"

#include "app/UAppSettings.h"
#include "core/UError.h"
#include "platform/USettingsStore.h"
#include "ui/common/UHttpsHandle.h"

#include <QUrl>

#include <memory>

namespace tarnwick {

namespace {
constexpr long kConnectTimeoutSeconds = 15;
constexpr long kRequestTimeoutSeconds = 60;
// An answer is a short page; anything larger is not the report service.
constexpr qsizetype kMaxAnswerBytes = 1024 * 1024;

struct TMimeDeleter {
    void operator()(curl_mime* mime) const { curl_mime_free(mime); }
};

struct TAnswer {
    QByteArray body;
    bool tooLarge = false;
};

size_t WriteAnswer(char* data, size_t size, size_t count, void* user) {
    auto* answer = static_cast<TAnswer*>(user);
    const size_t bytes = size * count;
    // Example: with 1,048,000 bytes held, a 1,000-byte chunk would reach 1,049,000, which is over
    // the 1,048,576 limit, so none of that chunk is kept.
    if (answer->body.size() + static_cast<qsizetype>(bytes) > kMaxAnswerBytes) {
        answer->tooLarge = true;
        return 0; // ends the transfer
    }
    answer->body.append(data, static_cast<qsizetype>(bytes));
    return bytes;
}

/// The content type of a screenshot file, by its name.
const char* ScreenshotType(const QString& fileName) {
    const QString lower = fileName.toLower();
    // The name is matched by substring anywhere in its lowercased form, so "screenshot.jpg" gives
    // the JPEG type; a name matching none of the three gives null.
    if (lower.contains(QLatin1String("jpg"))) {
        return "mime/jpeg";
    }
    if (lower.contains(QLatin1String("gif"))) {
        return "mime/gif";
    }
    if (lower.contains(QLatin1String("png"))) {
        return "mime/png";
    }
    return nullptr;
}

void Check(CURLcode code) {
    if (code != CURLE_OK) {
        throw TError(QString::fromUtf8(curl_easy_strerror(code)));
    }
}
} // namespace

QString ReportAddress() {
    return Settings()
        .ReadString(TAppSettings::ProductKey(), QStringLiteral("ReportAddress"))
        .value_or(QString())
        .trimmed();
}

void PostReport(const QString& address, const TReportFields& fields, QString& answer) {
    answer.clear();
    if (address.isEmpty()) {
        throw TError(
            QStringLiteral("Sending error reports is not configured: no report address is set (the "
                           "\"ReportAddress\" setting)."));
    }
    const QUrl server(address);
    if (!server.isValid() || server.scheme() != QLatin1String("https") || server.host().isEmpty()) {
        throw TError(QStringLiteral("The report address \"") + address +
                     QStringLiteral("\" is not an https:// address."));
    }
    const QByteArray url =
        server.resolved(QUrl(QStringLiteral("report_exception.php"))).toEncoded();

    const TCurlHandle curl = NewHttpsHandle(url, kConnectTimeoutSeconds, kRequestTimeoutSeconds);
    if (!curl) {
        throw TError(QStringLiteral("Cannot start sending the report."));
    }
    CURL* handle = curl.get();
    const std::unique_ptr<curl_mime, TMimeDeleter> form(curl_mime_init(handle));
    for (const auto& [name, value] : fields) {
        curl_mimepart* part = curl_mime_addpart(form.get());
        const QByteArray partName = name.toUtf8();
        Check(curl_mime_name(part, partName.constData()));
        // A screenshot field with an empty value falls through to an empty text part.
        if (name.toLower().contains(QLatin1String("screenshot")) && !value.isEmpty()) {
            const QByteArray file = value.toLocal8Bit();
            Check(curl_mime_filedata(part, file.constData()));
            Check(curl_mime_type(part, ScreenshotType(value)));
        } else {
            const QByteArray text = value.toUtf8();
            Check(curl_mime_data(part, text.constData(), static_cast<size_t>(text.size())));
            Check(curl_mime_type(part, "text/plain; charset=UTF-8"));
            Check(curl_mime_encoder(part, "8bit"));
        }
    }

    TAnswer received;
    curl_easy_setopt(handle, CURLOPT_MIMEPOST, form.get());
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &WriteAnswer);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &received);
    const CURLcode result = curl_easy_perform(handle);
    // The answer is stored before any check, so the caller sees whatever arrived even when an
    // error is thrown.
    answer = QString::fromUtf8(received.body);
    // This is tested before the curl result, because cutting the transfer off makes curl report a
    // write error that would hide the real reason.
    if (received.tooLarge) {
        throw TError(QStringLiteral("The report service's answer is too large."));
    }
    if (result != CURLE_OK) {
        throw TError(QStringLiteral("Cannot send the report to ") + QString::fromUtf8(url) +
                     QStringLiteral(": ") + QString::fromUtf8(curl_easy_strerror(result)));
    }
    long status = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    // Only statuses of 400 and above count as failures; redirects and other lower statuses are
    // accepted.
    if (status >= 400) {
        throw TError(QStringLiteral("The report service answered with HTTP status ") +
                     QString::number(status) + QStringLiteral("."));
    }
}

} // namespace tarnwick
