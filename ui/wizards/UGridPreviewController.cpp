/*
 * Fills the summary page's preview grid from the current source and destination options. Row 0
 * holds the header (destination field names over the source columns they receive), column 0 holds
 * row numbers, and column c + 1 shows source column c. FillRows rebuilds the rows and widths but
 * keeps the header texts, FillHeader rewrites the header from the map, and HideUnchosen narrows
 * unselected columns to zero. LoadOptions runs all three in that order: the header is written
 * first so FillRows carries it over, and hiding comes last because FillRows resets the widths.
 */
#include "ui/wizards/UGridPreviewController.h"

#include "options/UDestOptions.h"
#include "options/UDestSetOptions.h"
#include "options/USourceOptions.h"
#include "options/USourceSetOptions.h"
#include "ui/wizards/UWizardDlg.h"

#include <QTableWidget>

namespace tarnwick {

namespace {
constexpr int kNarrowWidth = 200;

// QFont reports -1 for the point size when the font is sized in pixels, so the pixel size is used
// instead.
int FontSize(const QTableWidget& grid) {
    const QFont font = grid.font();
    return font.pointSize() > 0 ? font.pointSize() : font.pixelSize();
}

void SetCell(QTableWidget& grid, int row, int column, const QString& text) {
    if (row >= grid.rowCount() || column >= grid.columnCount()) {
        return; // the grid would neither show nor own an item out of its range
    }
    // An existing item keeps its other settings and only has its text replaced.
    if (QTableWidgetItem* item = grid.item(row, column)) {
        item->setText(text);
        return;
    }
    grid.setItem(row, column, new QTableWidgetItem(text));
}

QString CellText(const QTableWidget& grid, int row, int column) {
    const QTableWidgetItem* item = grid.item(row, column);
    return item != nullptr ? item->text() : QString();
}
} // namespace

// Takes the page's grid named "grdPreview"; the package does not own it.
void TGridPreviewUIPackage::Bind(TWizardDlg& page) {
    m_grid = Required<QTableWidget>(page, "grdPreview");
}

void TGridPreviewController::InitUI() {
    m_grid = PackageAs<TGridPreviewUIPackage>(UIPackage(), QStringLiteral("TGridPreviewUIPackage"))
                 .Grid();
}

// For example, with font size 9 and a 30-character text, wanted is 270; a 180-pixel column becomes
// 270, and the next call on that column sets it back to 200 whatever the text is.
void TGridPreviewController::ApplyWidthRule(QTableWidget& grid, int column, const QString& text) {
    const int width = grid.columnWidth(column);
    const int wanted = FontSize(grid) * static_cast<int>(text.size());
    if (width <= kNarrowWidth) {
        if (wanted > width) {
            grid.setColumnWidth(column, wanted);
        }
    } else {
        grid.setColumnWidth(column, kNarrowWidth);
    }
}

void TGridPreviewController::LoadOptions() {
    FillHeader();
    FillRows();
    HideUnchosen();
}

void TGridPreviewController::SourceChanged() {
    FillRows();
}

void TGridPreviewController::MapChanged() {
    FillHeader();
    HideUnchosen();
}

// Sample row k goes in grid row k, so grid row 1 is the first sample row; with no samples it stays
// as an empty row.
void TGridPreviewController::FillRows() {
    if (m_grid == nullptr || SourceSet() == nullptr) {
        return;
    }
    const TSourceOptions& source = SourceSet()->SourceOptions();
    QTableWidget& grid = *m_grid;
    // Widths start anew with every source; the header texts stay.
    const QStringList header = [&grid] {
        QStringList texts;
        for (int column = 0; column < grid.columnCount(); ++column) {
            texts << CellText(grid, 0, column);
        }
        return texts;
    }();
    grid.setColumnCount(2);
    grid.setRowCount(2);
    grid.setColumnWidth(1, 64);
    // A source with no columns is left as a bare 2 x 2 grid.
    if (source.OriginColumnCount() == 0) {
        return;
    }
    grid.setColumnCount(source.OriginColumnCount() + 1);
    for (int column = 0; column < grid.columnCount(); ++column) {
        const QString text = header.value(column);
        if (!text.isEmpty()) {
            SetCell(grid, 0, column, text);
            ApplyWidthRule(grid, column, text);
        }
        SetCell(grid, 1, column, QString());
    }
    const TSourceOptions::TSampleRows& rows = source.SampleRows();
    // Three origin columns and two samples give a 3 x 4 grid. Values beyond the grid's columns are
    // dropped.
    for (int r = 1; r <= rows.size(); ++r) {
        grid.setRowCount(r + 1);
        grid.setColumnWidth(0, 20);
        SetCell(grid, r, 0, QString::number(r));
        const QStringList& values = rows[r - 1];
        for (int i = 0; i < values.size() && i + 1 < grid.columnCount(); ++i) {
            SetCell(grid, r, i + 1, values[i]);
            ApplyWidthRule(grid, i + 1, values[i]);
        }
    }
}

// Only widens the grid, so columns that FillRows made stay as they are.
void TGridPreviewController::FillHeader() {
    if (m_grid == nullptr || SourceSet() == nullptr || DestSet() == nullptr) {
        return;
    }
    const TSourceOptions& source = SourceSet()->SourceOptions();
    const TDestOptions& dest = DestSet()->DestOptions();
    QTableWidget& grid = *m_grid;
    if (grid.columnCount() < source.OriginColumnCount() + 1) {
        grid.setColumnCount(source.OriginColumnCount() + 1);
    }
    if (dest.FieldCount() == 0 || source.OriginColumnCount() == 0) {
        return;
    }
    // When the counts match, the old names stay wherever no chosen column writes over them.
    if (dest.FieldCount() != source.OriginColumnCount()) {
        for (int column = 1; column < grid.columnCount(); ++column) {
            SetCell(grid, 0, column, QString());
        }
    }
    // The k-th chosen column goes to the k-th field of the map.
    const QList<int>& chosen = source.SelectedIndexes();
    for (int k = 0; k < chosen.size() && k < dest.FieldCount(); ++k) {
        // Negative or out-of-range selected indexes are skipped.
        if (chosen[k] >= 0 && chosen[k] + 1 < grid.columnCount()) {
            SetCell(grid, 0, chosen[k] + 1, dest.GetFieldName(k));
        }
    }
}

void TGridPreviewController::HideUnchosen() {
    if (m_grid == nullptr || SourceSet() == nullptr) {
        return;
    }
    const TSourceOptions& source = SourceSet()->SourceOptions();
    if (source.SelectedColumnCount() == 0) {
        return; // nothing chosen yet: every column goes
    }
    // Column 0, the row numbers, is never hidden; a hidden column gets width 0 and is not removed.
    for (int i = 0; i < source.OriginColumnCount() && i + 1 < m_grid->columnCount(); ++i) {
        if (!source.IsColumnSelected(i)) {
            m_grid->setColumnWidth(i + 1, 0);
        }
    }
}

} // namespace tarnwick
