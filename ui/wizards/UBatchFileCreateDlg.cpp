/*
 * Defines the dialog that collects session, log and batch file names, writes a batch file and can
 * hand it on for scheduling. Execute points the dialog at a TBatchOptions for the length of the
 * modal loop; OK and Schedule both write the names back and validate them before the file is
 * created. A process-wide handler, when one has been set, makes the schedule button visible and
 * receives the batch file name after the dialog closes. The logon subclass adds source and target
 * description labels above the name fields, and InstallBatchFileDialog registers it as the
 * factory's dialog.
 */
#include "ui/wizards/UBatchFileCreateDlg.h"

#include "ui/common/UFileNameEdit.h"
#include "ui/common/UGuardedSlot.h"
#include "ui/sql/UTextViewerForm.h"

#include <QApplication>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarnwick {

namespace {
// A function-local static that stays empty until SetScheduleTaskHandler stores a handler.
TScheduleTaskHandler& ScheduleTaskHandler() {
    static TScheduleTaskHandler handler;
    return handler;
}

void ShowMessage(QWidget* parent, const QString& text) {
    QMessageBox::information(parent, QStringLiteral("Tarnwick"), text);
}

QString ReadText(const QString& fileName) {
    QFile file(fileName);
    // A file that cannot be opened reads as an empty string. The contents are decoded as UTF-8.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}
} // namespace

void SetScheduleTaskHandler(TScheduleTaskHandler handler) {
    ScheduleTaskHandler() = std::move(handler);
}

TBatchFileCreateDlg::TBatchFileCreateDlg(QWidget* parent)
    : QDialog(parent), m_edtSessionFile(new TFileNameEdit(this)),
      m_edtLogFile(new TFileNameEdit(this)), m_edtBatchFile(new TFileNameEdit(this)),
      m_btnOK(new QPushButton(tr("OK"), this)),
      m_btnSchedule(new QPushButton(tr("Create && Schedule Task"), this)),
      m_btnCancel(new QPushButton(tr("Cancel"), this)) {
    m_edtSessionFile->setObjectName(QStringLiteral("edtSessionFile"));
    m_edtSessionFile->SetFilter(tr("Session files (*.uld *.ulq *.uls *.ula)"));
    m_edtLogFile->setObjectName(QStringLiteral("edtLogFile"));
    m_edtLogFile->SetFilter(tr("Log files (*.log)"));
    m_edtLogFile->SetDefaultExt(QStringLiteral("log"));
    m_edtBatchFile->setObjectName(QStringLiteral("edtBatchFile"));
    m_edtBatchFile->SetFilter(DialogNameFilter(QLatin1String(TBatchOptions::kFileFilter)));
    m_edtBatchFile->SetDefaultExt(QLatin1String(TBatchOptions::kDefaultExt));
    m_btnOK->setObjectName(QStringLiteral("btnOK"));
    m_btnOK->setDefault(true);
    m_btnSchedule->setObjectName(QStringLiteral("btnSchedule"));
    m_btnSchedule->setAutoDefault(false);
    m_btnCancel->setObjectName(QStringLiteral("btnCancel"));
    m_btnCancel->setAutoDefault(false);
    // A file that cannot be written goes to the exception report; the
    // dialog stays open for another name.
    ConnectGuarded(m_btnOK, &QPushButton::clicked, this, [this] { OKClick(); });
    ConnectGuarded(m_btnSchedule, &QPushButton::clicked, this, [this] { ScheduleClick(); });
    connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Subclasses call this with their own rows, which are placed above the three file-name rows and
// the button row.
void TBatchFileCreateDlg::BuildLayout(QGridLayout* rowsAbove) {
    auto* names = new QGridLayout;
    const std::pair<QString, TFileNameEdit*> rows[] = {
        {tr("Session File"), m_edtSessionFile},
        {tr("Log File"), m_edtLogFile},
        {tr("Batch File"), m_edtBatchFile},
    };
    int row = 0;
    for (const auto& [caption, edit] : rows) {
        auto* label = new QLabel(caption, this);
        label->setBuddy(edit);
        names->addWidget(label, row, 0);
        names->addWidget(edit, row, 1);
        ++row;
    }
    names->setColumnStretch(1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_btnOK);
    buttons->addWidget(m_btnSchedule);
    buttons->addWidget(m_btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(rowsAbove);
    layout->addSpacing(8);
    layout->addLayout(names);
    layout->addStretch();
    layout->addLayout(buttons);
}

void TBatchFileCreateDlg::Execute(TBatchOptions& options) {
    // m_options is valid only while exec runs, and TakeNames and both click handlers depend on it.
    m_options = &options;
    m_edtSessionFile->setText(options.SessionFile());
    m_edtLogFile->setText(options.LogFile());
    m_edtBatchFile->setText(options.BatchFile());
    // The schedule button is shown only when a handler has been installed.
    m_btnSchedule->setVisible(static_cast<bool>(ScheduleTaskHandler()));
    ShowOptions(options);
    exec();
    m_options = nullptr;
}

// Does nothing in the base dialog; subclasses override it to show parts of the options.
void TBatchFileCreateDlg::ShowOptions(TBatchOptions& /*options*/) {}

bool TBatchFileCreateDlg::TakeNames() {
    // The names are trimmed and stored before validation, so the options keep them even when
    // validation fails.
    m_options->SetSessionFile(m_edtSessionFile->text().trimmed());
    m_options->SetLogFile(m_edtLogFile->text().trimmed());
    m_options->SetBatchFile(m_edtBatchFile->text().trimmed());
    if (!m_options->Validate()) {
        ShowMessage(this, m_options->ErrorMessage());
        return false;
    }
    return true;
}

void TBatchFileCreateDlg::OKClick() {
    if (!TakeNames()) {
        return;
    }
    m_options->Create();
    const QString batchFile = m_options->BatchFile();
    ShowMessage(this, QStringLiteral("File ") + batchFile + QStringLiteral(" Created."));
    // The file is shown in the program's own viewer: nothing outside it runs.
    TTextViewerForm viewer(this);
    viewer.setWindowTitle(batchFile);
    viewer.ShowText(ReadText(batchFile));
    accept();
}

void TBatchFileCreateDlg::ScheduleClick() {
    if (TakeNames()) {
        m_options->Create();
    }
    const QString batchFile = m_options->BatchFile();
    accept();
    if (const TScheduleTaskHandler& handler = ScheduleTaskHandler()) {
        // The dialog has already been accepted, so the handler runs with the dialog's parent, not
        // the dialog, as its owner.
        handler(parentWidget(), batchFile);
    }
}

TLogonBatchFileCreateDlg::TLogonBatchFileCreateDlg(QWidget* parent)
    : TBatchFileCreateDlg(parent), m_lblSourceKind(new QLabel(this)),
      m_lblSourceParams(new QLabel(this)), m_lblTargetKind(new QLabel(this)),
      m_lblTargetParams(new QLabel(this)) {
    setObjectName(QStringLiteral("LogonBatchFileCreateDlg"));
    setWindowTitle(tr("Create Batch File"));
    m_lblSourceKind->setObjectName(QStringLiteral("lblSourceKind"));
    m_lblSourceParams->setObjectName(QStringLiteral("lblSourceParams"));
    m_lblTargetKind->setObjectName(QStringLiteral("lblTargetKind"));
    m_lblTargetParams->setObjectName(QStringLiteral("lblTargetParams"));
    auto* logons = new QGridLayout;
    int row = 0;
    for (QLabel* kind : {m_lblSourceKind, m_lblTargetKind}) {
        // Source labels and target labels are paired, and each kind label sits in bold on the row
        // above its parameters, filling rows 0 to 3.
        QLabel* params = kind == m_lblSourceKind ? m_lblSourceParams : m_lblTargetParams;
        QFont bold = kind->font();
        bold.setBold(true);
        kind->setFont(bold);
        params->setWordWrap(true);
        params->setTextInteractionFlags(Qt::TextSelectableByMouse);
        logons->addWidget(kind, row++, 0);
        logons->addWidget(params, row++, 0);
    }
    BuildLayout(logons);
    resize(640, 320);
}

void TLogonBatchFileCreateDlg::ShowOptions(TBatchOptions& options) {
    // Options that are not logon options give empty texts, so all four labels are hidden.
    auto* logon = dynamic_cast<TLogonBatchOptions*>(&options);
    const std::pair<QLabel*, QString> texts[] = {
        {m_lblSourceKind, logon != nullptr ? logon->GetSourceKind() : QString()},
        {m_lblSourceParams, logon != nullptr ? logon->GetSourceParams() : QString()},
        {m_lblTargetKind, logon != nullptr ? logon->GetTargetKind() : QString()},
        {m_lblTargetParams, logon != nullptr ? logon->GetTargetParams() : QString()},
    };
    for (const auto& [label, text] : texts) {
        label->setText(text);
        label->setVisible(!text.isEmpty());
    }
}

void InstallBatchFileDialog() {
    SetBatchFileDialogFactory([]() -> std::unique_ptr<TBatchFileDialog> {
        // The dialog's parent is whichever window is active when the factory is called.
        return std::make_unique<TLogonBatchFileCreateDlg>(QApplication::activeWindow());
    });
}

} // namespace tarnwick
