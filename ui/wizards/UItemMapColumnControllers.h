#pragma once

#include "ui/wizards/UDataConvertController.h"
#include "ui/wizards/UNToNItemMapController.h"

#include <QStringList>

#include <functional>
#include <memory>

namespace tarnwick {

struct TWizardClassArgs;
class TFieldsMapper;
class TNameValueList;
class TNToNItemMapOptions;
class TTableCreator;
class TTableFieldMapController;
class TTableItemMapDestColumnOptions;

/// The text of the destination choice of a table that the run creates.
inline const QString kToBeCreated = QStringLiteral("To Be Created");

/// The source half of an item map grid: "Include", the source names and the two buttons.
class TItemMapSourceColumnView : public TDataConvertView {
public:
    explicit TItemMapSourceColumnView(TItemMapUIPackage& package);

    TItemMapGrid& Rows() { return m_rows; }
    /// The schema the source names belong to, for viewing their rows.
    void SetSchema(const QString& schema) { m_schema = schema; }
    QString Schema() const { return m_schema; }

    /// "please select items" when no row is ticked.
    bool Validate() override;
    /// Run last by the constructor of the concrete view.
    virtual void SetUp() {}

protected:
    TItemMapUIPackage& Package() const { return m_package; }

private:
    TItemMapUIPackage& m_package;
    TItemMapGrid m_rows;
    QString m_schema;
};

/// The source half for tables: "Include" and the buttons are hidden, and
/// the "..." of a source name shows that table's rows.
class TTableItemMapSourceColumnView : public TItemMapSourceColumnView {
public:
    explicit TTableItemMapSourceColumnView(TItemMapUIPackage& package);
    void SetUp() override;
    /// One row per name, each "Source Item" with its "..." button.
    void Fill(const QStringList& names);
    /// The data viewer on the source with all rows of the row's table.
    void ShowSourceData(int row);
};

/// The destination half of an item map grid: each row's destination list
/// and the choices it offers.
class TItemMapDestColumnView : public TDataConvertView {
public:
    explicit TItemMapDestColumnView(TItemMapUIPackage& package);

    TItemMapGrid& Rows() { return m_rows; }
    const QStringList& Choices() const { return m_choices; }
    /// The choices of every row: the names, then "To Be Created".
    void SetChoices(const QStringList& tableNames);
    /// Chooses the name in the row; a name the choices lack is added first.
    void SetDestName(int row, const QString& name);
    /// The choice equal to the name, ignoring case; empty when none.
    QString FindChoice(const QString& name) const;
    /// Gives every row its destination list (rows added since get one).
    void EnsureLists();

    /// "please config dest table #n" for the first ticked row without one.
    bool Validate() override;
    /// Run last by the constructor of the concrete view.
    virtual void SetUp() {}

    /// The user chose a destination in a row.
    std::function<void(int row)> OnRowChosen;

private:
    void FillList(QComboBox& box) const;

    TItemMapGrid m_rows;
    QStringList m_choices;
};

/// The destination half for tables: the choices are the target's tables,
/// and a source name is matched as the target kind would clean it.
class TTableItemMapDestColumnView : public TItemMapDestColumnView {
public:
    explicit TTableItemMapDestColumnView(TItemMapUIPackage& package);
    ~TTableItemMapDestColumnView() override;

    /// The target's tables of its default schema; the rows are assigned.
    void SetUp() override;
    /// Gives the row the destination its source name points to: the table
    /// of that name, or of its cleaned name (both ignoring case), else "To
    /// Be Created"; the row is ticked.
    void AssignRow(int row);
    void AssignRows();

private:
    std::unique_ptr<TTableCreator> m_creator;
};

/// The "Fields" column: a click asks for the row's column map; Next checks
/// that every included pair has a complete one.
class TItemMapFiledsConfigColumnView : public TDataConvertView {
public:
    explicit TItemMapFiledsConfigColumnView(TItemMapUIPackage& package);

    TItemMapGrid& Rows() { return m_rows; }
    /// Gives each row its "Fields" picture.
    void EnsureCells();
    /// The field maps the check reads (not owned).
    void SetFieldsMaps(const TNameValueList* fieldsMaps) { m_fieldsMaps = fieldsMaps; }
    /// "please config table #n s fields" or "... field #k f" for the first
    /// included pair with a missing or incomplete column map.
    bool Validate() override;

    std::function<void(int row)> OnFieldsClick;

private:
    TItemMapGrid m_rows;
    const TNameValueList* m_fieldsMaps = nullptr; // not owned
};

/// The source names of the item map: ticks in and out of the options.
class TTableItemMapSourceColumnController : public TDataConvertController {
public:
    QString ClassName() const override {
        return QStringLiteral("TTableItemMapSourceColumnController");
    }
    void InitUI() override;
    /// Fills an empty grid from the items, or ticks the rows the items name.
    void LoadOptions() override;
    /// The ticked names become the items; whether all are ticked is kept.
    void SaveOptions() override;

    TTableItemMapSourceColumnView& SourceView() const;

private:
    TNToNItemMapOptions& MapOptions() const;
};

/// The destinations of the item map.
class TTableItemMapDestColumnController : public TDataConvertController {
public:
    QString ClassName() const override {
        return QStringLiteral("TTableItemMapDestColumnController");
    }
    void InitUI() override;
    /// Each row takes the include flag and destination of its item.
    void LoadOptions() override;
    /// The items become the grid's rows, in order.
    void SaveOptions() override;

    TTableItemMapDestColumnView& DestView() const;

private:
    TNToNItemMapOptions& MapOptions() const;
};

/// The column map of each pair: automatic, or edited in "Map Fields".
class TTableItemMapFiledsConfigColumnController : public TDataConvertController {
public:
    /// Its column-map controller is the one the factory registers for tables.
    explicit TTableItemMapFiledsConfigColumnController(const TWizardClassArgs& args);
    ~TTableItemMapFiledsConfigColumnController() override;

    QString ClassName() const override {
        return QStringLiteral("TTableItemMapFiledsConfigColumnController");
    }
    void InitUI() override;
    void SetOptions(TDataConvertModel* options) override;
    /// Rows with an existing destination and no column map get the automatic one.
    void LoadOptions() override;

    /// The automatic column map of the row, when its destination exists.
    void AutoMapRow(int row);
    void AutoMapRows();
    /// A click on the row's "Fields" cell: "Map Fields" for the pair.
    void EditRow(int row);

    TItemMapFiledsConfigColumnView& FieldsView() const;
    TFieldsMapper& Mapper() const { return *m_mapper; }

private:
    TNToNItemMapOptions& MapOptions() const;
    TTableItemMapDestColumnOptions& DestColumnOptions() const;
    /// Both sides point at the row's pair.
    void ConfigPair(int row);
    bool HasDestination(int row) const;

    std::unique_ptr<TTableFieldMapController> m_fieldMap;
    std::unique_ptr<TFieldsMapper> m_mapper;
};

} // namespace tarnwick
