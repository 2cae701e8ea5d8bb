/*
 * Blocks the Qt signals of registered controls while events are disabled, remembering each
 * control's earlier blocked state so EnableEvents restores it instead of unblocking outright.
 */
#include "ui/wizards/UDataConvertView.h"

namespace tarnwick {

void TDataConvertView::RegisterEvent(QObject& control, const QString& eventName) {
    m_events.append({control.objectName() + QLatin1Char('.') + eventName, &control});
}

void TDataConvertView::DisableEvents() {
    // Repeated calls are ignored so saved states are not overwritten with already-blocked values.
    if (m_eventsDisabled) {
        return;
    }
    for (const TEvent& event : std::as_const(m_events)) {
        // A control registered under several events is saved once; a destroyed control's QPointer
        // is null and skipped.
        if (event.control != nullptr && !m_savedBlocked.contains(event.control)) {
            m_savedBlocked.insert(event.control, event.control->blockSignals(true));
        }
    }
    m_eventsDisabled = true;
}

void TDataConvertView::EnableEvents() {
    for (const TEvent& event : std::as_const(m_events)) {
        if (event.control != nullptr && m_savedBlocked.contains(event.control)) {
            event.control->blockSignals(m_savedBlocked.value(event.control));
        }
    }
    m_savedBlocked.clear();
    m_eventsDisabled = false;
}

QStringList TDataConvertView::EventKeys() const {
    QStringList keys;
    for (const TEvent& event : m_events) {
        keys << event.key;
    }
    return keys;
}

void TDataConvertView::Changed() {
    if (OnChange) {
        OnChange();
    }
}

} // namespace tarnwick
