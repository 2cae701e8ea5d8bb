#pragma once

#include "ui/wizards/UControllerRoles.h"
#include "ui/wizards/UUIPackage.h"

#include <QStringList>

#include <memory>

class QPushButton;
class QTableWidget;

namespace tarnwick {

struct TWizardClassArgs;
class TSchemaChoiceOptions;
class TSourceItemsOptions;

/// The grid of a set's items ("grdTableList", or "grdCollectionList" on a
/// page without it) with "Select All" and "Select None".
class TSourceItemsUIPackage : public TPartUIPackage {
public:
    void Bind(TWizardDlg& page) override;
    QString ClassName() const override { return QStringLiteral("TSourceItemsUIPackage"); }

    QTableWidget* Grid() const { return m_grid; }
    QPushButton* SelectAllButton() const { return m_selectAll; }
    QPushButton* SelectNoneButton() const { return m_selectNone; }

private:
    QTableWidget* m_grid = nullptr;      // not owned
    QPushButton* m_selectAll = nullptr;  // not owned
    QPushButton* m_selectNone = nullptr; // not owned
};

/// The choice of a table set: its schema part and its items part.
class TSchemaChoiceUIPackage : public TPartUIPackage {
public:
    /// The schema part is the source schema package of the single-table pages.
    explicit TSchemaChoiceUIPackage(const TWizardClassArgs& args);
    ~TSchemaChoiceUIPackage() override;

    void Bind(TWizardDlg& page) override;
    QString ClassName() const override { return QStringLiteral("TSchemaChoiceUIPackage"); }

    TPartUIPackage& Schema() const { return *m_schema; }
    TSourceItemsUIPackage& Items() const { return *m_items; }

private:
    std::unique_ptr<TPartUIPackage> m_schema;
    std::unique_ptr<TSourceItemsUIPackage> m_items;
};

/// The source area of the multi-table wizards: the set-choice package of the source type.
class TNItemSourceSetUIPackage : public TPartUIPackage {
public:
    explicit TNItemSourceSetUIPackage(const TWizardClassArgs& args);
    ~TNItemSourceSetUIPackage() override;

    void Bind(TWizardDlg& page) override;
    QString ClassName() const override { return QStringLiteral("TNItemSourceSetUIPackage"); }

    TPartUIPackage& Choice() const { return *m_choice; }

private:
    std::unique_ptr<TPartUIPackage> m_choice;
};

/// The grid of a set's items: one row per name, each with its "Include" box.
class TSourceItemsView : public TDataConvertView {
public:
    explicit TSourceItemsView(TSourceItemsUIPackage& package);

    /// One row per name, in order, every row ticked.
    void Fill(const QStringList& names);
    /// Ticks the rows whose name is in the list (with case), clears the others.
    void TickNames(const QStringList& names);
    /// The ticked names, in grid order.
    QStringList TickedNames() const;
    QStringList Names() const;
    void SetAllTicked(bool ticked);

    /// "Please select items." when no row is ticked.
    bool Validate() override;

private:
    TSourceItemsUIPackage& m_package;
};

/// The chosen items of a set; ticks reach the options when they are saved (on Next).
class TSourceItemsController : public TDataConvertController {
public:
    QString ClassName() const override { return QStringLiteral("TSourceItemsController"); }
    void InitUI() override;
    void LoadOptions() override;
    void SaveOptions() override;

    TSourceItemsView& ItemsView() const;

private:
    TSourceItemsOptions& ItemsOptions() const;
};

/// The schema and the chosen tables of a table set. A change of the schema
/// or of "Show Views" refills the grid with the schema's items, all ticked.
class TSchemaChoiceController : public TDataConvertController {
public:
    explicit TSchemaChoiceController(const TWizardClassArgs& args);
    ~TSchemaChoiceController() override;

    QString ClassName() const override { return QStringLiteral("TSchemaChoiceController"); }
    void InitUI() override;
    void InitUIForSubControllers() override;
    /// Refills the grid with the loaded schema's items before the children
    /// load, so that the stored ticks find their rows.
    void LoadOptions() override;
    void SetOptions(TDataConvertModel* options) override;

private:
    TSchemaChoiceOptions& ChoiceOptions() const;
    void RefillItems();

    std::unique_ptr<TDataConvertController> m_schema;
    std::unique_ptr<TSourceItemsController> m_items;
};

/// The source side of the multi-table wizards.
class TNItemSourceSetController : public TSourceSetController {
public:
    explicit TNItemSourceSetController(const TWizardClassArgs& args);
    ~TNItemSourceSetController() override;

    QString ClassName() const override { return QStringLiteral("TNItemSourceSetController"); }
    void InitUI() override;
    void InitUIForSubControllers() override;
    void SetOptions(TDataConvertModel* options) override;
    /// Saves the chosen schema and items into the options.
    void CommitChoice() override;

    TDataConvertController& ChoiceController() const { return *m_choice; }

private:
    std::unique_ptr<TDataConvertController> m_choice;
};

} // namespace tarnwick
