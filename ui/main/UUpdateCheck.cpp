/*
 * Runs a version check on a worker thread. Start launches a std::thread that builds the request
 * address, performs one libcurl GET and keeps at most kMaxBodyBytes of body. It then queues
 * Deliver back to the object's thread, which calls the stored callback. m_abort is shared with the
 * progress callback so the destructor can cut a request short. m_finished lets Start tell a
 * running check from an ended one. Every failure path gives the current short version.
 */
#include "ui/main/UUpdateCheck.h"

#include "ui/common/UGuardedSlot.h"
#include "ui/common/UHttpsHandle.h"

#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

namespace tarnwick {

namespace {
constexpr long kConnectTimeoutSeconds = 10;
constexpr long kRequestTimeoutSeconds = 20;
constexpr qsizetype kMaxBodyBytes = 256;

// Per-request state passed to both curl callbacks through their user pointers; it lives on Fetch's
// stack for the length of curl_easy_perform.
struct TTransfer {
    QByteArray body;
    const std::atomic<bool>* abort;
};

size_t WriteBody(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<TTransfer*>(user);
    const size_t bytes = size * count;
    // Returning a count other than bytes makes libcurl end the transfer with a write error, which
    // Fetch turns into the current version. For example, 200 bytes stored plus a 100-byte chunk
    // makes 300, which is over 256, so the callback returns 0.
    if (transfer->body.size() + static_cast<qsizetype>(bytes) > kMaxBodyBytes) {
        return 0; // a version is a few characters: a longer answer is not one
    }
    transfer->body.append(data, static_cast<qsizetype>(bytes));
    return bytes;
}

int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    // A non-zero return aborts the transfer, so a set m_abort stops the request without waiting
    // for the time-outs.
    return static_cast<TTransfer*>(user)->abort->load() ? 1 : 0;
}

} // namespace

QList<int> TBuildVersion::Numbers() {
    QList<int> numbers;
    for (const QString& part : QStringLiteral(TARNWICK_VERSION).split(QLatin1Char('.'))) {
        // toInt gives 0 for a part that is not a number. "1.2" becomes 1,2 and is padded to
        // 1,2,0,0; "1.2.3.4.5" is cut to four numbers by mid.
        numbers.append(part.toInt());
    }
    while (numbers.size() < 4) {
        numbers.append(0);
    }
    return numbers.mid(0, 4);
}

QString TBuildVersion::Full() {
    QStringList parts;
    for (int number : Numbers()) {
        parts.append(QString::number(number));
    }
    return parts.join(QLatin1Char('.'));
}

QString TBuildVersion::Short() {
    const QList<int> numbers = Numbers();
    return QString::number(numbers.at(0)) + QLatin1Char('.') + QString::number(numbers.at(1));
}

TUpdateCheck::TUpdateCheck(QObject* parent) : QObject(parent) {}

TUpdateCheck::~TUpdateCheck() {
    // Set before join so the progress callback ends the transfer and the thread queues no
    // delivery.
    m_abort = true;
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

void TUpdateCheck::Start(const QString& address, TDone done) {
    if (m_thread.joinable()) {
        // A second Start while a check runs returns at once and drops its callback. An ended
        // thread must still be joined before m_thread is assigned again, because assigning to a
        // joinable std::thread calls std::terminate.
        if (!m_finished) {
            return; // one check at a time
        }
        m_thread.join();
    }
    m_done = std::move(done);
    m_finished = false;
    if (address.isEmpty()) {
        m_finished = true;
        // Queued even without a request, so done always runs later from the event loop and never
        // inside Start.
        QMetaObject::invokeMethod(
            this, [this] { Deliver(TBuildVersion::Short()); }, Qt::QueuedConnection);
        return;
    }
    InitHttps();
    m_thread = std::thread([this, address] {
        const QString latest = Fetch(address);
        // Set before queueing, so a Start called from inside done sees the check as ended and can
        // join this thread.
        m_finished = true;
        if (!m_abort) {
            // Queued to this object's thread; the destructor joins this thread
            // first, and a call still queued when the object goes is dropped.
            QMetaObject::invokeMethod(
                this, [this, latest] { Deliver(latest); }, Qt::QueuedConnection);
        }
    });
}

void TUpdateCheck::Deliver(const QString& latest) {
    if (m_done) {
        // Called from the event loop: what the answer's handler raises stops here.
        const TDone done = m_done;
        RunGuarded([&] { done(latest); });
    }
}

QString TUpdateCheck::LatestFromReply(long status, const QByteArray& body, const QString& current) {
    static const QRegularExpression version(QStringLiteral("^\\d+(\\.\\d+){0,3}$"));
    const QString text = QString::fromUtf8(body).trimmed();
    // Status 200 with the body " 2.5\n" trims to "2.5" and is returned; "2.5-beta", or any status
    // other than 200, gives current.
    if (status != 200 || !version.match(text).hasMatch()) {
        return current;
    }
    return text;
}

bool TUpdateCheck::IsNewer(const QString& latest, const QString& current) {
    bool isNumber = false;
    // "2.5" reads as a number; "2.5.1" does not and takes the branch below.
    const double value = latest.toDouble(&isNumber);
    if (!isNumber) {
        // "1.2.3" is no single number; its first two parts say whether it is 0.
        const QStringList parts = latest.split(QLatin1Char('.'));
        // "2.5.1" gives "2.5", which is 2.5; "0.0.7" gives "0.0", which is 0, so the result is
        // false. The final comparison is textual, so "2.5" and "2.5.0" count as different.
        const double leading = (parts.mid(0, 2).join(QLatin1Char('.'))).toDouble(&isNumber);
        return isNumber && leading != 0 && latest != current;
    }
    return value != 0 && latest != current;
}

QString TUpdateCheck::RequestAddress(const QString& address) {
    QUrl url(address);
    QUrlQuery query(url);
    // addQueryItem keeps any query already in the address and appends these two items;
    // FullyEncoded percent-encodes the result for curl.
    query.addQueryItem(QStringLiteral("product"), QStringLiteral("Tarnwick"));
    query.addQueryItem(QStringLiteral("version"), TBuildVersion::Full());
    url.setQuery(query);
    return url.toString(QUrl::FullyEncoded);
}

QString TUpdateCheck::Fetch(const QString& address) const {
    const QString current = TBuildVersion::Short();
    const TCurlHandle curl = NewHttpsHandle(RequestAddress(address).toUtf8(),
                                            kConnectTimeoutSeconds, kRequestTimeoutSeconds);
    if (!curl) {
        return current;
    }
    TTransfer transfer{QByteArray(), &m_abort};
    CURL* handle = curl.get();
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &WriteBody);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);
    // libcurl skips progress callbacks by default; turning them on is what lets Progress watch
    // m_abort.
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &Progress);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &transfer);
    if (curl_easy_perform(handle) != CURLE_OK) {
        return current;
    }
    long status = 0;
    // status stays 0 if no code can be read, and LatestFromReply treats 0 like any status other
    // than 200.
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    return LatestFromReply(status, transfer.body, current);
}

} // namespace tarnwick
