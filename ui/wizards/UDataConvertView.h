#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

namespace tarnwick {

/// Wraps the controls of one concern. The view listens to their change
/// signals and raises OnChange; while values are written into the controls
/// (DisableEvents ... EnableEvents) the registered controls send nothing.
class TDataConvertView {
public:
    TDataConvertView() = default;
    virtual ~TDataConvertView() = default;
    TDataConvertView(const TDataConvertView&) = delete;
    TDataConvertView& operator=(const TDataConvertView&) = delete;

    /// Records that the view listens to the control's named change signal;
    /// the key is the control's name, a dot and the event name.
    void RegisterEvent(QObject& control, const QString& eventName);
    /// Suspends the signals of every registered control.
    void DisableEvents();
    /// Gives every registered control back the signal state it had.
    void EnableEvents();
    bool EventsDisabled() const { return m_eventsDisabled; }
    /// The keys of the registered events, in order.
    QStringList EventKeys() const;

    /// Raises OnChange when it is set.
    void Changed();
    std::function<void()> OnChange;

    /// True in the base; a view that rejects input tells the user and
    /// focuses the control.
    virtual bool Validate() { return true; }

private:
    struct TEvent {
        QString key;
        QPointer<QObject> control;
    };
    QList<TEvent> m_events;
    QHash<QObject*, bool> m_savedBlocked;
    bool m_eventsDisabled = false;
};

} // namespace tarnwick
