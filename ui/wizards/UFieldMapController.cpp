/*
 * Maps source columns to destination table fields in a grid view. Refill loads the rows, field
 * list and date formats from the current source and destination; automatic mapping then picks a
 * field per row and a date format suggested from sample rows. LoadOptions and SaveOptions move the
 * selection and per-field settings between grid and options, and Validate checks that an update
 * key is among the included fields.
 */
#include "ui/wizards/UFieldMapController.h"

#include "core/UError.h"
#include "options/UDestSetOptions.h"
#include "options/USourceOptions.h"
#include "options/USourceSetOptions.h"
#include "options/UTableDestOptions.h"
#include "parsing/UDateFormatMatcher.h"
#include "ui/wizards/UFieldMapUIPackage.h"
#include "ui/wizards/UFieldMapView.h"
#include "ui/wizards/UPageMessages.h"

#include <QTableWidget>

namespace tarnwick {

namespace {
/// The field of that name in the list, compared without regard to case.
QString FindField(const QStringList& fields, const QString& name) {
    // Returns the list's own spelling, so a match for "id" may yield "ID"; empty when none
    // matches.
    for (const QString& field : fields) {
        if (field.compare(name, Qt::CaseInsensitive) == 0) {
            return field;
        }
    }
    return {};
}

/// A source column name as a destination field would spell it: full stops,
/// colons and both slashes become "_".
QString CleanedName(QString name) {
    // For example "a.b/c" becomes "a_b_c".
    for (const QChar c :
         {QLatin1Char('.'), QLatin1Char(':'), QLatin1Char('\\'), QLatin1Char('/')}) {
        name.replace(c, QLatin1Char('_'));
    }
    return name;
}

bool UsesUpdateKey(const QString& loadType) {
    return loadType == QLatin1String("Update") || loadType == QLatin1String("Upsert");
}
} // namespace

TTableFieldMapController::TTableFieldMapController(bool showNullIf) : m_showNullIf(showNullIf) {}

void TTableFieldMapController::InitUI() {
    auto& package =
        PackageAs<TFieldMapUIPackage>(UIPackage(), QStringLiteral("TFieldMapUIPackage"));
    auto view = std::make_unique<TTableFieldMapView>(package, m_showNullIf);
    // Choosing a destination field in the grid refreshes that row's suggested date format.
    view->OnDestFieldChosen = [this](int row) { DetectFormat(row); };
    SetView(std::move(view));
}

TTableFieldMapView& TTableFieldMapController::MapView() const {
    auto* view = dynamic_cast<TTableFieldMapView*>(View());
    if (view == nullptr) {
        throw TSetupError(QStringLiteral("TTableFieldMapController has no view"));
    }
    return *view;
}

TSourceOptions& TTableFieldMapController::Source() const {
    if (SourceSet() == nullptr) {
        throw TSetupError(QStringLiteral("TTableFieldMapController has no source set"));
    }
    return SourceSet()->SourceOptions();
}

TTableDestOptions& TTableFieldMapController::Dest() const {
    if (DestSet() == nullptr) {
        throw TSetupError(QStringLiteral("TTableFieldMapController has no destination set"));
    }
    TDestOptions& dest = DestSet()->DestOptions();
    if (auto* table = dynamic_cast<TTableDestOptions*>(&dest)) {
        return *table;
    }
    throw TSetupError(QStringLiteral("Cast Error: TDestOptions to TTableDestOptions, Real type: ") +
                      dest.ClassName());
}

void TTableFieldMapController::Refill() {
    TTableFieldMapView& view = MapView();
    view.FillRows(Source().OriginColumns());
    view.SetDestFields(Dest().GetAllFieldNames());
    view.SetFormatChoices(Dest().DateMatcher().GetFormatChoices());
}

void TTableFieldMapController::AutoMapRows() {
    TTableFieldMapView& view = MapView();
    const QStringList& fields = view.DestFields();
    const int rows = view.RowCount();
    // Returns without clearing anything when there are no fields or rows, or the source has fewer
    // columns than the grid has rows.
    if (fields.isEmpty() || rows == 0 || Source().OriginColumnCount() < rows) {
        return;
    }
    for (int row = 0; row < rows; ++row) {
        // Each row is cleared first, so a row that finds no field ends unmapped.
        view.ClearRow(row);
        const QString name = view.SourceName(row).trimmed();
        // Tries exact name ignoring case, then the cleaned name, then the field at the same
        // position when field and row counts match; "Order.Id" reaches "ORDER_ID" by the second
        // rule.
        QString field = FindField(fields, name);
        if (field.isEmpty()) {
            field = FindField(fields, CleanedName(name));
        }
        if (field.isEmpty() && fields.size() == rows) {
            field = fields.at(row);
        }
        if (!field.isEmpty()) {
            view.SetDestField(row, field);
            DetectFormat(row);
        }
    }
}

void TTableFieldMapController::DetectFormat(int row) {
    TTableFieldMapView& view = MapView();
    TDateFormatMatcher& matcher = Dest().DateMatcher();
    QString format;
    const QString field = view.DestField(row);
    // With no field or no format choices the format is set empty, clearing any earlier one.
    if (!field.isEmpty() && !matcher.GetFormatChoices().isEmpty()) {
        format = matcher.SuggestFormat(field, row, Source().SampleRows());
    }
    view.SetFormat(row, format);
}

void TTableFieldMapController::MapAutomatically() {
    Refill();
    AutoMapRows();
}

// With no view yet the change is ignored; otherwise the remap is saved and reported through
// ViewChanged.
void TTableFieldMapController::SourceChanged() {
    if (View() == nullptr) {
        return;
    }
    MapAutomatically();
    ViewChanged();
}

void TTableFieldMapController::DestChanged() {
    if (View() == nullptr) {
        return;
    }
    MapAutomatically();
    ViewChanged();
}

QString TTableFieldMapController::GetFieldsMapText() const {
    return MapView().ToText();
}

void TTableFieldMapController::SetFieldsMapText(const QString& text) {
    // Rows are rebuilt before the text is applied, so it maps onto the current source columns.
    Refill();
    MapView().FromText(text);
}

void TTableFieldMapController::LoadOptions() {
    TTableFieldMapView& view = MapView();
    // Events stay off while the grid fills so the writes neither raise OnChange nor save
    // half-loaded values.
    view.DisableEvents();
    Refill();
    TSourceOptions& source = Source();
    TTableDestOptions& dest = Dest();
    view.SetMapColumns(source.MapColumns());
    const QList<int>& chosen = source.SelectedIndexes();
    const int rows = view.RowCount();
    // Entries follow the running count of ticked rows when nothing is chosen or the destination
    // has fewer fields than rows; otherwise the row's place in the chosen list, so with chosen
    // {1,3} and four fields over four rows, row 3 takes entry 1.
    const bool byTickedPosition = chosen.isEmpty() || dest.FieldCount() < rows;
    int tickedPosition = 0;
    for (int row = 0; row < rows; ++row) {
        // Rows outside a selection are unticked and unmapped and do not advance the ticked count.
        if (!chosen.isEmpty() && !chosen.contains(row)) {
            view.SetIncluded(row, false);
            view.SetDestField(row, QString());
            continue;
        }
        view.SetIncluded(row, true);
        const int entry = byTickedPosition ? tickedPosition : static_cast<int>(chosen.indexOf(row));
        ++tickedPosition;
        if (entry >= 0 && entry < dest.FieldCount()) {
            view.SetDestField(row, dest.GetFieldName(entry));
            view.SetFormat(row, dest.GetDateFormat(entry));
            view.SetNullIf(row, dest.GetNullIf(entry));
            view.SetFlag(row, dest.IsFlagged(entry));
        }
    }
    view.EnableEvents();
}

void TTableFieldMapController::SaveOptions() {
    TTableFieldMapView& view = MapView();
    TSourceOptions& source = Source();
    if (view.HasMapColumnsBox()) {
        source.SetMapColumns(view.MapColumns());
    }
    // With column mapping off, only that setting is saved and the earlier selection and fields
    // stay.
    if (!view.MapColumns()) {
        return;
    }
    TDestOptions& dest = Dest();
    // Rebuilt from scratch, one field per ticked row in grid order, the order LoadOptions reads
    // back by position.
    source.ClearSelection();
    dest.ClearFields();
    for (int row = 0; row < view.RowCount(); ++row) {
        if (!view.IsIncluded(row)) {
            continue;
        }
        source.AddSelected(row, view.SourceName(row));
        dest.AddField({view.DestField(row), view.Format(row), view.NullIf(row), view.Flag(row)});
    }
}

bool TTableFieldMapController::Validate() {
    TTableDestOptions& dest = Dest();
    const QString key = dest.GetUpdateKey().trimmed();
    // A key left over from an earlier "Update" choice does not bind "Append" or "Replace".
    if (key.isEmpty() || !UsesUpdateKey(dest.GetLoadType())) {
        return true;
    }
    TTableFieldMapView& view = MapView();
    for (int row = 0; row < view.RowCount(); ++row) {
        // The key must be the destination field of some included row, ignoring case; otherwise
        // RefuseInput gets the grid and a message naming the key.
        if (view.IsIncluded(row) && view.DestField(row).compare(key, Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return RefuseInput(view.Grid(), QStringLiteral("Please check Update Key: ") + key);
}

} // namespace tarnwick
