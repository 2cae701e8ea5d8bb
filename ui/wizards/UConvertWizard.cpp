/*
 * Builds and drives a conversion wizard. Create picks the one-to-one, many-to-one or many-to-many
 * subclass from the convert type's names, then Build adds the pages and wires their Next, Back and
 * close callbacks. It then creates the package, session and view configuration in that order, with
 * subclasses supplying source pages, step names and package binding through virtual hooks. A
 * file-wide counter, kept by a scope guard in RunConvert, lets AnyRunning report whether any
 * wizard is converting.
 */
#include "ui/wizards/UConvertWizard.h"

#include "app/globals/UGlobalStore.h"
#include "core/ULog.h"
#include "engine/UConvertSession.h"
#include "options/UConvertTypeOptions.h"
#include "options/USessionModels.h"
#include "options/USourceSetOptions.h"
#include "ui/wizards/U1To1Wizard.h"
#include "ui/wizards/UControllerRoles.h"
#include "ui/wizards/UConvertSessionViewConfiguration.h"
#include "ui/wizards/UConvertUIPackage.h"
#include "ui/wizards/UNTo1Wizard.h"
#include "ui/wizards/UNToNWizard.h"
#include "ui/wizards/UWizardDlg.h"
#include "ui/wizards/UWizardObjectFactory.h"

#include <QPushButton>

namespace tarnwick {

namespace {
// Shared by every wizard in the process; only TRunningScope changes it.
int g_running = 0;

// Counts a run for as long as it lasts, also when it fails.
class TRunningScope {
public:
    TRunningScope() { ++g_running; }
    ~TRunningScope() { --g_running; }
    TRunningScope(const TRunningScope&) = delete;
    TRunningScope& operator=(const TRunningScope&) = delete;
};
} // namespace

std::unique_ptr<TConvertWizard>
TConvertWizard::Create(const TDBToDBSessionObjectFactory& sessions,
                       std::unique_ptr<TConvertTypeOptions> convertType, QWidget* parent) {
    RegisterWizardClasses();
    std::unique_ptr<TConvertWizard> wizard;
    // The shape is decided from the convert type's names under the key NewSourceSetOptions;
    // convertType is moved into the wizard only inside the chosen case.
    switch (TConvertSessionObjectFactory::ShapeOf(QStringLiteral("NewSourceSetOptions"),
                                                  convertType->Names())) {
    case TConvertShape::OneToOne:
        wizard.reset(new T1To1Wizard(sessions, std::move(convertType), parent));
        break;
    case TConvertShape::ManyToOne:
        wizard.reset(new TNTo1Wizard(sessions, std::move(convertType), parent));
        break;
    case TConvertShape::ManyToMany:
        wizard.reset(new TNToNWizard(sessions, std::move(convertType), parent));
        break;
    }
    // Build runs here rather than in the constructor because it calls virtual hooks, which a base
    // constructor would not dispatch to the subclass.
    wizard->Build();
    return wizard;
}

// m_factory is initialised after m_convertType and takes a reference to it, so the member
// declaration order must stay as it is.
TConvertWizard::TConvertWizard(const TDBToDBSessionObjectFactory& sessions,
                               std::unique_ptr<TConvertTypeOptions> convertType, QWidget* parent)
    : m_convertType(std::move(convertType)),
      m_factory(std::make_unique<TWizardObjectFactory>(sessions, *m_convertType)),
      m_window(std::make_unique<TWizardWindow>(parent)) {
    // Publishes this wizard's convert-type options globally for as long as the wizard lives.
    TGlobalStore::SetCurrentConvertTypeOptions(m_convertType.get());
}

TConvertWizard::~TConvertWizard() {
    // Clears the global only while it still points at this wizard's options, so a newer wizard's
    // registration survives.
    if (TGlobalStore::CurrentConvertTypeOptions() == m_convertType.get()) {
        TGlobalStore::SetCurrentConvertTypeOptions(nullptr);
    }
}

bool TConvertWizard::AnyRunning() {
    return g_running > 0;
}

void TConvertWizard::Build() {
    const QString sourceType = m_convertType->SourceType();
    const QString destType = m_convertType->DestType();
    // Both ends being set types selects the DestSet target page and the batch package; a set
    // source with a single destination gets the plain Dest page.
    const bool setToSet =
        TConvertTypeOptions::IsSetType(sourceType) && TConvertTypeOptions::IsSetType(destType);

    // Page order is fixed: source pages, target, extra pages, summary, convert; PageAfter and Back
    // rely on this list order.
    CreateSourcePages();
    m_targetPage =
        &AddPage(destType, setToSet ? QStringLiteral("DestSet") : QStringLiteral("Dest"));
    CreateExtraPages();
    // qobject_cast yields null when the factory's dialog is not of the expected class, which the
    // check below turns into a setup error.
    m_summaryPage = qobject_cast<TSummaryDlg*>(&AddPage(destType, QStringLiteral("Summary")));
    m_convertPage = qobject_cast<TConvertDlg*>(&AddPage(sourceType, QStringLiteral("Convert")));
    if (m_summaryPage == nullptr || m_convertPage == nullptr) {
        throw TSetupError(QStringLiteral("The summary or convert page of ") +
                          m_convertType->ConvertType() + QStringLiteral(" has the wrong class"));
    }

    m_targetPage->OnNext = [this] { TargetNext(); };
    m_summaryPage->OnNext = [this] { SummaryNext(); };
    // Every page gets Back and close handlers; Back on the first page does nothing because its
    // index is 0.
    for (TWizardDlg* page : std::as_const(m_pages)) {
        page->OnBack = [this, page] { Back(*page); };
        page->OnPageClose = [this] { CloseAll(); };
    }
    m_convertPage->OnStop = [this] { m_configuration->Stop(); };
    m_convertPage->OnSave = [this] { m_configuration->Save(); };
    m_convertPage->OnCloseQuery = [this](bool& canClose) {
        canClose = m_configuration->CloseQuery();
    };
    m_convertPage->OnView = [this] { m_configuration->View(); };
    m_window->IsBusy = [this] { return m_convertPage->IsRunning(); };

    m_package = setToSet ? std::make_unique<TBatchConvertUIPackage>(*m_factory)
                         : std::make_unique<TConvertUIPackage>(*m_factory);
    PreparePackage();
    BindPackages();
    m_session = std::make_unique<TConvertSession>(
        m_factory->Sessions(), TConvertTypeOptions::CreateByName(m_convertType->ConvertType()));
    PrepareSession();
    // Created last because it takes the factory, session and package by reference.
    m_configuration =
        std::make_unique<TConvertSessionViewConfiguration>(*m_factory, *m_session, *m_package);

    m_stepNames = FillStepNames();
    // Each page shows the full step list with its own index as current; QList::value gives an
    // empty title when there are fewer steps than pages.
    for (int i = 0; i < m_pages.size(); ++i) {
        TWizardDlg& page = *m_pages[i];
        page.StepPanel().SetSteps(m_stepNames);
        page.StepPanel().SetCurrent(i);
        page.setWindowTitle(m_stepNames.value(i).first);
    }
    // The first page has no page before it.
    m_pages.first()->BackButton().hide();
}

TWizardDlg& TConvertWizard::AddPage(const QString& itemType, const QString& place) {
    return AddPage(m_factory->CreateDialog(itemType, place));
}

// The window takes ownership through release; the raw pointer kept in m_pages stays valid as long
// as the window does.
TWizardDlg& TConvertWizard::AddPage(std::unique_ptr<TWizardDlg> page) {
    TWizardDlg& added = *page;
    m_window->AddPage(*page.release());
    m_pages.append(&added);
    return added;
}

void TConvertWizard::ShowPage(TWizardDlg& page) {
    m_window->ShowPage(page);
}

// The page must be in the list and not the last one.
TWizardDlg& TConvertWizard::PageAfter(const TWizardDlg& page) const {
    const qsizetype at = m_pages.indexOf(const_cast<TWizardDlg*>(&page));
    return *m_pages.at(at + 1);
}

int TConvertWizard::ShowWindow(TWizardDlg& first) {
    ShowPage(first);
    return m_window->exec();
}

int TConvertWizard::ExecuteNew() {
    return ShowWindow(*m_pages.first());
}

int TConvertWizard::ExecuteSession(const QString& fileName) {
    TLog::Global().Debug(QStringLiteral("Load session file: ") + fileName);
    // Loading fills the session and pages first, so the summary shown next reflects the file.
    m_configuration->LoadSession(fileName);
    ShowFromSession();
    return m_window->exec();
}

void TConvertWizard::ShowFromSession() {
    ShowSummaryPage();
}

void TConvertWizard::ShowSummaryPage() {
    m_summaryPage->ShowSummary(*m_session);
    ShowPage(*m_summaryPage);
}

void TConvertWizard::SingleSourceNext() {
    TWizardDlg& source = *m_pages.first();
    if (m_configuration->SourceSetController().ValidateAll()) {
        ShowPage(PageAfter(source));
    }
}

// The choice is committed before validation so the chosen tables are what gets validated; the
// first item is made current before Commit saves and notifies.
void TConvertWizard::SetSourceNext() {
    TSourceSetController& controller = m_configuration->SourceSetController();
    controller.CommitChoice();
    if (!controller.ValidateAll()) {
        return;
    }
    m_session->Models().SourceSet().SelectItem(0);
    controller.Commit();
    ShowPage(PageAfter(*m_pages.first()));
}

void TConvertWizard::Back(TWizardDlg& page) {
    const qsizetype at = m_pages.indexOf(&page);
    if (at > 0) {
        ShowPage(*m_pages.at(at - 1));
    }
}

// The flag stops re-entry while done() closes the window, since a page close calls back here.
void TConvertWizard::CloseAll() {
    if (m_closingAll) {
        return;
    }
    m_closingAll = true;
    m_window->done(QDialog::Rejected);
    m_closingAll = false;
}

void TConvertWizard::SummaryNext() {
    ShowPage(*m_convertPage);
    RunConvert();
}

// Options are saved and the page set running before the counter rises; the counter falls when the
// scope ends, and EndRun runs on both the normal and the exception path before rethrowing.
void TConvertWizard::RunConvert() {
    m_configuration->SaveAll();
    m_convertPage->StartRun();
    TRunningScope running;
    try {
        m_configuration->Run();
    } catch (...) {
        EndRun();
        throw;
    }
    EndRun();
}

void TConvertWizard::EndRun() {
    // The page goes back to idle and the item map learns the run's tables
    // whatever the run did.
    m_convertPage->EndRun();
    m_configuration->ItemMapController().AfterRun();
}

} // namespace tarnwick
