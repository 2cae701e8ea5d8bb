#pragma once

#include "ui/wizards/UDataConvertView.h"

#include <QObject>
#include <QStringList>

#include <functional>

class QCheckBox;
class QTableWidget;
class QTableWidgetItem;

namespace tarnwick {

class TChoiceDelegate;
class TFieldMapUIPackage;

/// The column map grid: one row per source column with "Include", the
/// source name, the destination field chosen from the destination's
/// fields, a date/number format and a NULLIF text. Every setter writes
/// without raising the view's change; edits by the user raise it.
class TTableFieldMapView : public TDataConvertView {
public:
    static constexpr int kInclude = 0;
    static constexpr int kSource = 1;
    static constexpr int kDest = 2;
    static constexpr int kFormat = 3;
    static constexpr int kNullIf = 4;
    static constexpr int kColumnCount = 5;

    /// The controls stay the window's; the NULLIF column shows only when asked.
    TTableFieldMapView(TFieldMapUIPackage& package, bool showNullIf);
    ~TTableFieldMapView() override;

    /// One ticked row per source name, no field, no format, NULLIF "NULL".
    void FillRows(const QStringList& sourceNames);
    /// The destination's fields the "Table Field" list offers.
    void SetDestFields(const QStringList& fields);
    const QStringList& DestFields() const { return m_destFields; }
    /// The formats offered; without any, the format column is hidden and
    /// the two name columns take its room.
    void SetFormatChoices(const QStringList& formats);

    int RowCount() const;
    bool IsIncluded(int row) const;
    void SetIncluded(int row, bool included);
    QString SourceName(int row) const;
    QString DestField(int row) const;
    void SetDestField(int row, const QString& field);
    QString Format(int row) const;
    void SetFormat(int row, const QString& format);
    QString NullIf(int row) const;
    void SetNullIf(int row, const QString& nullIf);
    /// The map's per-column flag (kept with the row, not shown).
    bool Flag(int row) const;
    void SetFlag(int row, bool flag);
    /// No field, no format, NULLIF "NULL".
    void ClearRow(int row);
    void SetAllIncluded(bool included);

    /// Whether the map is kept: true when the window has no map check box
    /// or it is ticked.
    bool MapColumns() const;
    bool HasMapColumnsBox() const { return m_mapColumns != nullptr; }
    void SetMapColumns(bool value);

    /// The rows as one text: rows joined by "|", each "include;source;
    /// field;format;flag" with "-1"/"0" for the booleans.
    QString ToText() const;
    /// Applies the groups of such a text to the rows in order (rows beyond
    /// the text are left as they are); a group of three or four fields has
    /// no format and a false flag.
    void FromText(const QString& text);

    /// Selects the row and gives the grid the focus.
    void SelectRow(int row);
    QTableWidget& Grid() const { return *m_grid; }

    /// Ticked rows, each with a field, no field twice.
    bool Validate() override;

    /// The user chose a "Table Field" in the row (before the change is raised).
    std::function<void(int row)> OnDestFieldChosen;

private:
    QTableWidgetItem& Cell(int row, int column) const;
    void GridItemChanged(QTableWidgetItem* item);
    void SelectAll(bool included);

    QTableWidget* m_grid;              // owned by the window
    QCheckBox* m_mapColumns;           // owned by the window; may be null
    TChoiceDelegate* m_fieldDelegate;  // owned by the grid
    TChoiceDelegate* m_formatDelegate; // owned by the grid
    QStringList m_destFields;
    bool m_showNullIf;
    /// Context of the connections to the controls: they end with the view.
    QObject m_connections;
};

} // namespace tarnwick
