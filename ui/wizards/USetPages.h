#pragma once

#include "ui/wizards/UWizardDlg.h"

#include <QDialog>

namespace tarnwick {

/// The first page of the multi-table wizards: the source schema, "Show
/// Views", and the grid "grdTableList" of the schema's tables, each with its
/// "Include" box, with "Select All" and "Select None". It has no page before it.
class TSelectSourceDBSchemaDlg : public TWizardDlg {
    Q_OBJECT
public:
    static constexpr int kIncludeColumn = 0;
    static constexpr int kTableColumn = 1;

    explicit TSelectSourceDBSchemaDlg(QWidget* parent = nullptr);
};

/// The target page of "Tables To Tables": the target schema, the grid
/// "grdTableList" of its tables and the import type "rgConvertType".
class TSelectDestDBSchemaDlg : public TWizardDlg {
    Q_OBJECT
public:
    /// The import types, in the order of their buttons.
    static const QStringList& ImportTypes();

    explicit TSelectDestDBSchemaDlg(QWidget* parent = nullptr);
};

/// The item map page of "Tables To Tables": the grid "grdTables" pairing each
/// source table with its destination, and the column map of each pair.
class TItemMapDlg : public TWizardDlg {
    Q_OBJECT
public:
    static constexpr int kIncludeColumn = 0;
    static constexpr int kSourceColumn = 1;
    static constexpr int kDestColumn = 2;
    static constexpr int kFieldsColumn = 3;
    static constexpr int kResultColumn = 4;
    static constexpr int kRowsColumn = 5;

    explicit TItemMapDlg(QWidget* parent = nullptr);
};

/// "Map Fields": the column map of one pair of tables in the grid "grdFields"
/// ("Include", "Source Field", "Destination Field", "Date Format" and a hidden
/// fifth column), with "Select All", "Select None", "OK" and "Cancel".
class TMapFieldsDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kWidth = 444;
    static constexpr int kHeight = 422;

    explicit TMapFieldsDlg(QWidget* parent = nullptr);
};

} // namespace tarnwick
