#pragma once

#include <QDialog>

namespace tarnwick {

/// "About": the product, its version from the build and the maker's notice.
class TAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit TAboutDlg(QWidget* owner);

    /// "Version a.b (Release c Build d)" from the build's four numbers.
    static QString VersionLine();
};

} // namespace tarnwick
