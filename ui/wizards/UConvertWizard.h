#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <memory>
#include <utility>

namespace tarnwick {

class TConvertDlg;
class TConvertSession;
class TConvertSessionViewConfiguration;
class TConvertTypeOptions;
class TConvertUIPackage;
class TDBToDBSessionObjectFactory;
class TSummaryDlg;
class TWizardDlg;
class TWizardObjectFactory;
class TWizardWindow;

/// A conversion wizard: its pages, its session, the packages that find the
/// pages' controls and the controllers that tie them to the session's
/// options. Next and Back move between the pages; Next on the summary page
/// runs the conversion on the convert page.
class TConvertWizard {
public:
    /// The wizard of the convert type's kind, built whole; the session
    /// factory is not owned and outlives the wizard.
    static std::unique_ptr<TConvertWizard> Create(const TDBToDBSessionObjectFactory& sessions,
                                                  std::unique_ptr<TConvertTypeOptions> convertType,
                                                  QWidget* parent = nullptr);
    virtual ~TConvertWizard();
    TConvertWizard(const TConvertWizard&) = delete;
    TConvertWizard& operator=(const TConvertWizard&) = delete;

    /// Shows the first page; returns when the wizard has closed.
    int ExecuteNew();
    /// Loads the session file into the session and every page, then shows
    /// the summary page; returns when the wizard has closed.
    int ExecuteSession(const QString& fileName);

    /// Whether a conversion of any wizard is running now.
    static bool AnyRunning();

    TConvertSession& Session() const { return *m_session; }
    TConvertSessionViewConfiguration& Configuration() const { return *m_configuration; }
    TConvertUIPackage& Package() const { return *m_package; }
    TWizardWindow& Window() const { return *m_window; }
    const QList<TWizardDlg*>& Pages() const { return m_pages; }
    /// name=value per step.
    const QList<std::pair<QString, QString>>& StepNames() const { return m_stepNames; }
    TWizardDlg& TargetPage() const { return *m_targetPage; }
    TSummaryDlg& SummaryPage() const { return *m_summaryPage; }
    TConvertDlg& ConvertPage() const { return *m_convertPage; }

protected:
    TConvertWizard(const TDBToDBSessionObjectFactory& sessions,
                   std::unique_ptr<TConvertTypeOptions> convertType, QWidget* parent);

    virtual void CreateSourcePages() = 0;
    virtual void CreateExtraPages() {}
    virtual QList<std::pair<QString, QString>> FillStepNames() const = 0;
    virtual void BindPackages() = 0;
    virtual void PrepareSession() {}
    virtual void PreparePackage() {}
    /// Next on the target page.
    virtual void TargetNext() = 0;
    /// The summary page shows the session and is shown first.
    virtual void ShowFromSession();

    /// A page of the factory, appended to the pages.
    TWizardDlg& AddPage(const QString& itemType, const QString& place);
    TWizardDlg& AddPage(std::unique_ptr<TWizardDlg> page);
    /// Shows the page in place of the one shown now.
    void ShowPage(TWizardDlg& page);
    /// Next on a source page of a one-item wizard.
    void SingleSourceNext();
    /// Next on the source-set page: the chosen tables, the first of them made current.
    void SetSourceNext();
    /// The page after the given one.
    TWizardDlg& PageAfter(const TWizardDlg& page) const;
    /// The summary page shows the session and is shown.
    void ShowSummaryPage();

    const TWizardObjectFactory& Factory() const { return *m_factory; }
    const TConvertTypeOptions& ConvertType() const { return *m_convertType; }

private:
    void Build();
    void Back(TWizardDlg& page);
    void CloseAll();
    void SummaryNext();
    void RunConvert();
    void EndRun();
    int ShowWindow(TWizardDlg& first);

    std::unique_ptr<TConvertTypeOptions> m_convertType;
    std::unique_ptr<TWizardObjectFactory> m_factory;
    std::unique_ptr<TWizardWindow> m_window;
    QList<TWizardDlg*> m_pages; // owned by the window
    TWizardDlg* m_targetPage = nullptr;
    TSummaryDlg* m_summaryPage = nullptr;
    TConvertDlg* m_convertPage = nullptr;
    std::unique_ptr<TConvertSession> m_session;
    std::unique_ptr<TConvertUIPackage> m_package;
    std::unique_ptr<TConvertSessionViewConfiguration> m_configuration;
    QList<std::pair<QString, QString>> m_stepNames;
    bool m_closingAll = false;
};

} // namespace tarnwick
