#pragma once

#include <QDialog>

namespace tarnwick {

/// The "Web Browser" window: the report service's answer. The answer comes
/// from the network, so it is shown as plain text: no markup is run and
/// nothing is loaded from anywhere.
class TWebBrowserForm : public QDialog {
    Q_OBJECT
public:
    TWebBrowserForm(const QString& answer, QWidget* parent);
};

} // namespace tarnwick
