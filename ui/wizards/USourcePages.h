#pragma once

#include "ui/wizards/UWizardDlg.h"

namespace tarnwick {

// The source and target pages of the single-table wizards. They only carry
// their controls, named as the packages find them.

/// "Source" of "Table To Table": schema, table, "Show Views" and a grid of
/// the table's first rows.
class TOpenTableDlg : public TWizardDlg {
    Q_OBJECT
public:
    explicit TOpenTableDlg(QWidget* parent = nullptr);
};

/// "Source" of "Query To Table": the statement editor, "Show Data" and a
/// grid of the query's first rows.
class TOpenQueryDlg : public TWizardDlg {
    Q_OBJECT
public:
    explicit TOpenQueryDlg(QWidget* parent = nullptr);
};

/// "Target": schema, table (with "Create New Table" and "Refresh Tables"),
/// load type and update key, the optional SQL file, and the column map.
class TSetTableDlg : public TWizardDlg {
    Q_OBJECT
public:
    explicit TSetTableDlg(QWidget* parent = nullptr);
};

} // namespace tarnwick
