#pragma once

#include "ui/wizards/UControllerRoles.h"

namespace tarnwick {

class TSourceOptions;
class TTableDestOptions;
class TTableFieldMapView;

/// The column map of a table destination: which source column goes into
/// which destination field, with a date format per row. It works on the
/// current source options of the source set and the current destination
/// options of the destination set, whichever item they hold at the time.
class TTableFieldMapController : public TFieldMapController {
public:
    /// showNullIf: whether the grid shows its "NULLIF" column.
    explicit TTableFieldMapController(bool showNullIf);

    QString ClassName() const override { return QStringLiteral("TTableFieldMapController"); }
    void InitUI() override;
    /// Rows from the source; a stored column choice unticks the other rows,
    /// the stored destination columns give the ticked rows their fields.
    void LoadOptions() override;
    /// The ticked rows become the source's column choice and the
    /// destination's columns (unless a map check box says not to keep them).
    void SaveOptions() override;
    /// The destination's update key must be one of the mapped fields.
    bool Validate() override;
    /// Rows anew from the source, mapped automatically; the options follow.
    void SourceChanged() override;
    /// Rows and fields anew from both sides, mapped automatically; the options follow.
    void DestChanged() override;

    /// Rows and fields anew from both sides, mapped automatically, without
    /// touching the options (the "Map Fields" dialog keeps its maps as text).
    void MapAutomatically();
    /// The map as one text (rows "include;source;field;format;flag" joined by "|").
    QString GetFieldsMapText() const;
    /// Rows and fields anew from both sides, then the rows as the text says.
    void SetFieldsMapText(const QString& text);

    TTableFieldMapView& MapView() const;

private:
    TSourceOptions& Source() const;
    TTableDestOptions& Dest() const;
    /// Rows from the source's columns, the destination's fields and formats.
    void Refill();
    /// For each row: the field of the same name, else of the cleaned name,
    /// else (as many fields as rows) the field at the row's position.
    void AutoMapRows();
    /// The row's format: detected from the source column's sample when the
    /// chosen field is a date field of the destination, else empty.
    void DetectFormat(int row);

    bool m_showNullIf;
};

} // namespace tarnwick
