/*
 * Builds the wizard window, a stacked dialog showing one page at a time. Each page has a shaded
 * step panel on the left, a work area, and Back/Next/Cancel buttons. Pages do nothing on a click
 * themselves: they call the OnBack, OnNext and OnPageClose callbacks, and an unset callback is
 * skipped. The summary and convert pages fill the work area. The convert page swaps Next and
 * Cancel for Stop, Close, Save Session and View and locks them during a run. The window refuses
 * Esc and closing while IsBusy reports a running conversion.
 */
#include "ui/wizards/UWizardDlg.h"

#include "engine/UConvertSession.h"
#include "ui/common/UGuardedSlot.h"

#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tarnwick {

TWizardStepPanel::TWizardStepPanel(QWidget* parent)
    : QWidget(parent), m_layout(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("wimg1"));
    setFixedWidth(kWidth);
    setAutoFillBackground(true);
    QPalette shade = palette();
    // The background is the palette's Mid colour lightened by 50%, so the panel follows the
    // style's colours.
    shade.setColor(QPalette::Window, shade.color(QPalette::Mid).lighter(150));
    setPalette(shade);
    m_layout->setContentsMargins(10, 14, 8, 10);
    m_layout->setSpacing(10);
    // The trailing stretch keeps the captions at the top; SetSteps inserts each label before it,
    // at count() - 1.
    m_layout->addStretch(1);
}

void TWizardStepPanel::SetSteps(const QList<std::pair<QString, QString>>& steps) {
    // The old caption labels are deleted outright, so each new step list replaces the previous
    // one.
    for (QLabel* label : std::as_const(m_captions)) {
        delete label;
    }
    m_captions.clear();
    for (const auto& [caption, comment] : steps) {
        auto* label = new QLabel(this);
        label->setWordWrap(true);
        label->setTextFormat(Qt::RichText);
        // Caption and comment are escaped because the label is rich text; newlines in the comment
        // become <br> in small type.
        QString html = caption.toHtmlEscaped();
        if (!comment.isEmpty()) {
            html += QStringLiteral("<br><small>") +
                    comment.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>")) +
                    QStringLiteral("</small>");
        }
        label->setText(html);
        // The plain caption is kept as a property, since the label's text holds the HTML.
        label->setProperty("caption", caption);
        m_layout->insertWidget(m_layout->count() - 1, label);
        m_captions << label;
    }
    // Reapplies the highlight to the new labels; an index beyond the list marks none of them.
    SetCurrent(m_current);
}

void TWizardStepPanel::SetCurrent(int index) {
    m_current = index;
    for (int i = 0; i < m_captions.size(); ++i) {
        QFont font = m_captions[i]->font();
        font.setBold(i == index);
        m_captions[i]->setFont(font);
        // Only the current step is bold and enabled, so the others show greyed out.
        m_captions[i]->setEnabled(i == index);
    }
}

QString TWizardStepPanel::CaptionAt(int index) const {
    // QList::value gives null for an index out of range, so CaptionAt returns an empty string
    // instead of reading past the end.
    return m_captions.value(index) ? m_captions[index]->property("caption").toString() : QString();
}

TWizardDlg::TWizardDlg(QWidget* parent)
    : QWidget(parent), m_steps(new TWizardStepPanel(this)), m_work(new QWidget(this)),
      m_buttons(new QHBoxLayout), m_back(new QPushButton(tr("Back"), this)),
      m_next(new QPushButton(tr("Next"), this)), m_cancel(new QPushButton(tr("Cancel"), this)) {
    setMinimumSize(kWidth, kHeight);
    m_work->setObjectName(QStringLiteral("pnlWork"));
    m_back->setObjectName(QStringLiteral("btnBack"));
    m_next->setObjectName(QStringLiteral("btnNext"));
    m_cancel->setObjectName(QStringLiteral("btnCancel"));
    // Next is the default button, so Enter advances the page.
    m_next->setDefault(true);
    m_next->setAutoDefault(true);

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    m_buttons->addStretch(1);
    m_buttons->addWidget(m_back);
    m_buttons->addWidget(m_next);
    m_buttons->addWidget(m_cancel);

    auto* right = new QVBoxLayout;
    right->addWidget(m_work, 1);
    right->addWidget(line);
    right->addLayout(m_buttons);
    auto* whole = new QHBoxLayout(this);
    whole->setContentsMargins(0, 0, 8, 8);
    whole->addWidget(m_steps);
    whole->addLayout(right, 1);

    ConnectGuarded(m_back, &QPushButton::clicked, this, [this] {
        if (OnBack) {
            OnBack();
        }
    });
    ConnectGuarded(m_next, &QPushButton::clicked, this, [this] {
        if (OnNext) {
            OnNext();
        }
    });
    // Cancel goes through ClosePage, the same path that Esc and the window's close button take.
    ConnectGuarded(m_cancel, &QPushButton::clicked, this, &TWizardDlg::ClosePage);
}

void TWizardDlg::ClosePage() {
    if (OnPageClose) {
        OnPageClose();
    }
}

TSummaryDlg::TSummaryDlg(QWidget* parent)
    : TWizardDlg(parent), m_summary(new QPlainTextEdit(&WorkArea())) {
    m_summary->setObjectName(QStringLiteral("memSummary"));
    m_summary->setReadOnly(true);
}

void TSummaryDlg::ShowSummary(TConvertSession& session) {
    m_summary->setPlainText(session.Describe());
}

TConvertDlg::TConvertDlg(QWidget* parent)
    : TWizardDlg(parent), m_progress(new QVBoxLayout), m_output(new QPlainTextEdit(&WorkArea())),
      m_stop(new QPushButton(tr("Stop"), this)), m_close(new QPushButton(tr("Close"), this)),
      m_save(new QPushButton(tr("Save Session"), this)), m_view(new QPushButton(tr("View"), this)) {
    m_stop->setObjectName(QStringLiteral("btnStop"));
    m_close->setObjectName(QStringLiteral("btnClose"));
    m_close->setToolTip(tr("Close wizard and see import results"));
    m_save->setObjectName(QStringLiteral("btnSaveConfig"));
    m_view->setObjectName(QStringLiteral("btnView"));
    m_output->setObjectName(QStringLiteral("memOutput"));
    m_output->setReadOnly(true);
    m_output->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_output->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Next and Cancel are hidden, which leaves the convert page with Back and its own four
    // buttons.
    NextButton().hide();
    CancelButton().hide();
    for (QPushButton* button : {m_stop, m_close, m_save, m_view}) {
        ButtonStrip().addWidget(button);
    }
    // Stop and View start disabled; StartRun and EndRun switch them later.
    m_stop->setEnabled(false);
    m_view->setEnabled(false);

    auto* outputLabel = new QLabel(tr("Output"), &WorkArea());
    auto* layout = new QVBoxLayout(&WorkArea());
    layout->setContentsMargins(0, 8, 0, 0);
    layout->addLayout(m_progress);
    layout->addWidget(outputLabel);
    layout->addWidget(m_output, 1);

    ConnectGuarded(m_stop, &QPushButton::clicked, this, &TConvertDlg::Stop);
    ConnectGuarded(m_close, &QPushButton::clicked, this, &TConvertDlg::CloseClicked);
    ConnectGuarded(m_save, &QPushButton::clicked, this, [this] {
        if (OnSave) {
            OnSave();
        }
    });
    ConnectGuarded(m_view, &QPushButton::clicked, this, [this] {
        if (OnView) {
            OnView();
        }
    });
}

void TConvertDlg::StartRun() {
    m_running = true;
    // During a run, Back, Close, Save and View are off and only Stop is usable; EndRun turns them
    // all back on.
    for (QPushButton* button : {&BackButton(), m_close, m_save, m_view}) {
        button->setEnabled(false);
    }
    m_stop->setEnabled(true);
    m_stop->setFocus();
}

void TConvertDlg::EndRun() {
    m_running = false;
    for (QPushButton* button : {&BackButton(), m_close, m_save, m_view}) {
        button->setEnabled(true);
    }
    m_stop->setEnabled(false);
}

void TConvertDlg::Stop() {
    if (OnStop) {
        OnStop();
    }
    // The run's own output may have said so already.
    if (!m_output->toPlainText().endsWith(QStringLiteral("Stopped"))) {
        m_output->appendPlainText(QStringLiteral("Stopped"));
    }
    // Close is enabled again at once, even though the run may still be winding down; CloseClicked
    // refuses while m_running is set.
    m_close->setEnabled(true);
}

void TConvertDlg::CloseClicked() {
    if (m_running) {
        // The run winds down first; the page closes when it has ended.
        QMessageBox::information(this, windowTitle(),
                                 tr("The conversion is still stopping. Close the wizard when it "
                                    "has ended."));
        return;
    }
    bool canClose = true;
    if (OnCloseQuery) {
        // OnCloseQuery may clear canClose to keep the page open; without a handler, the page
        // closes.
        OnCloseQuery(canClose);
    }
    if (canClose) {
        ClosePage();
    }
}

TWizardWindow::TWizardWindow(QWidget* parent) : QDialog(parent), m_pages(new QStackedWidget(this)) {
    setObjectName(QStringLiteral("WizardWindow"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pages);
    resize(TWizardDlg::kWidth, TWizardDlg::kHeight);
}

void TWizardWindow::AddPage(TWizardDlg& page) {
    m_pages->addWidget(&page);
}

void TWizardWindow::ShowPage(TWizardDlg& page) {
    m_pages->setCurrentWidget(&page);
    setWindowTitle(page.windowTitle());
    // Next is the default button only while it is visible, so the convert page, which hides it,
    // has no default from it.
    page.NextButton().setDefault(page.NextButton().isVisible());
}

TWizardDlg* TWizardWindow::CurrentPage() const {
    return qobject_cast<TWizardDlg*>(m_pages->currentWidget());
}

bool TWizardWindow::RefuseWhileBusy() {
    // An unset IsBusy counts as not busy.
    if (IsBusy && IsBusy()) {
        QMessageBox::information(this, windowTitle(),
                                 tr("A conversion is running. Stop it before closing the "
                                    "wizard."));
        return true;
    }
    return false;
}

void TWizardWindow::reject() {
    // Esc acts as Cancel of the shown page.
    if (RefuseWhileBusy()) {
        return;
    }
    // Without a page-close handler, Esc falls through to the dialog's usual reject.
    if (TWizardDlg* page = CurrentPage(); page != nullptr && page->OnPageClose) {
        // Esc comes through Qt's key handling: what the page raises stops here.
        RunGuarded([page] { page->ClosePage(); });
        return;
    }
    QDialog::reject();
}

void TWizardWindow::closeEvent(QCloseEvent* event) {
    if (RefuseWhileBusy()) {
        event->ignore();
        return;
    }
    // The event is accepted before the page's close handler runs, so the window closes whatever
    // that handler does.
    event->accept();
    if (TWizardDlg* page = CurrentPage(); page != nullptr && page->OnPageClose) {
        RunGuarded([page] { page->ClosePage(); });
    }
}

} // namespace tarnwick
