/*
 * Builds the About dialog: the application icon, a bold product line with the build architecture,
 * the version line and the notice, above an OK button. Its size is fixed from the layout's size
 * hint, at least 380 by 180, and it is centred on the primary screen.
 */
#include "ui/main/UAboutDlg.h"

#include "ui/main/UUpdateCheck.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QSysInfo>
#include <QVBoxLayout>

namespace tarnwick {

TAboutDlg::TAboutDlg(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("AboutDlg"));
    setWindowTitle(tr("About"));

    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("imgIcon"));
    // Falls back to the style's computer icon when the application has set no window icon.
    const QIcon appIcon = QApplication::windowIcon().isNull()
                              ? style()->standardIcon(QStyle::SP_ComputerIcon)
                              : QApplication::windowIcon();
    icon->setPixmap(appIcon.pixmap(48, 48));
    icon->setAlignment(Qt::AlignTop);

    const auto label = [this](const QString& name, const QString& text) {
        auto* line = new QLabel(text, this);
        line->setObjectName(name);
        line->setTextFormat(Qt::PlainText);
        return line;
    };
    QLabel* product = label(QStringLiteral("lblProduct"), QStringLiteral("Tarnwick (") +
                                                              QSysInfo::buildCpuArchitecture() +
                                                              QStringLiteral(")"));
    QFont bold = product->font();
    bold.setBold(true);
    // The product line is 30 percent larger than the dialog's font; for example, 9 points become
    // 11.7.
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    product->setFont(bold);
    QLabel* version = label(QStringLiteral("lblVersion"), VersionLine());
    QLabel* notice =
        label(QStringLiteral("lblNotice"), tr("Copies Microsoft Access databases into SQLite.\n"
                                              "Copyright (c) Korvanta. All rights reserved."));

    auto* ok = new QPushButton(tr("OK"), this);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* texts = new QVBoxLayout;
    texts->addWidget(product);
    texts->addWidget(version);
    texts->addSpacing(8);
    texts->addWidget(notice);
    auto* top = new QHBoxLayout;
    top->addWidget(icon);
    top->addSpacing(12);
    top->addLayout(texts, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(ok);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addStretch();
    layout->addLayout(bottom);
    // Taking the larger of the size hint and 380 by 180 in each direction keeps short texts from
    // producing a tiny window.
    setFixedSize(sizeHint().expandedTo(QSize(380, 180)));
    if (QScreen* screen = QApplication::primaryScreen()) {
        // Moves the dialog so its centre lies on the centre of the screen's free area; with no
        // primary screen it stays where it was placed.
        move(screen->availableGeometry().center() - rect().center());
    }
}

QString TAboutDlg::VersionLine() {
    // Uses the first four build numbers; for example, 3, 1, 7 and 1204 give "Version 3.1 (Release
    // 7 Build 1204)".
    const QList<int> numbers = TBuildVersion::Numbers();
    return QStringLiteral("Version %1.%2 (Release %3 Build %4)")
        .arg(numbers.at(0))
        .arg(numbers.at(1))
        .arg(numbers.at(2))
        .arg(numbers.at(3));
}

} // namespace tarnwick
