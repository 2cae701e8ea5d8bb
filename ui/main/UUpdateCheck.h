#pragma once

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <thread>

namespace tarnwick {

/// The program's version as the build gives it.
struct TBuildVersion {
    /// The four numbers of the file version ("0.1.0.0").
    static QString Full();
    /// The first two numbers joined by "." ("0.1").
    static QString Short();
    /// The four numbers, missing ones 0.
    static QList<int> Numbers();
};

/// The version check against the maker's endpoint: one HTTPS GET with the
/// query keys "product" and "version", certificates checked, time-outs on
/// connecting and on the whole request, no redirects, a small body. The reply
/// counts only with status 200 and a body that is a version number (one to
/// four numbers joined by "."); anything else gives the current version.
class TUpdateCheck : public QObject {
    Q_OBJECT
public:
    using TDone = std::function<void(const QString& latestVersion)>;

    explicit TUpdateCheck(QObject* parent = nullptr);
    /// Stops a request in progress and waits for its thread; a result that
    /// was not delivered yet is dropped.
    ~TUpdateCheck() override;

    /// Runs the check on a thread of its own and calls done on this object's
    /// thread with the latest version. An empty address means "no newer
    /// version": done gets the current version without any request.
    void Start(const QString& address, TDone done);

    /// The latest version of a reply: the body when the status is 200 and the
    /// trimmed body is a version number, else the current version.
    static QString LatestFromReply(long status, const QByteArray& body, const QString& current);
    /// A newer version exists when the latest reads as a number other than 0
    /// and differs, as text, from the current one.
    static bool IsNewer(const QString& latest, const QString& current);
    /// The request address: the check address with "product" and "version".
    static QString RequestAddress(const QString& address);

private:
    /// The GET itself (worker thread); the latest version.
    QString Fetch(const QString& address) const;
    void Deliver(const QString& latest);

    std::thread m_thread;
    std::atomic<bool> m_abort{false};
    std::atomic<bool> m_finished{false};
    TDone m_done;
};

} // namespace tarnwick
